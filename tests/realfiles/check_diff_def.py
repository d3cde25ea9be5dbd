#!/usr/bin/python3
"""lintwell-cli def and diff on real DLLs no one here made.

  check_diff_def.py roundtrip CLI WINE_SAMPLE DLL_OR_FOLDER...
      For every DLL given (a folder: every *.dll in it; Wine's two DLL folders: every
      WINE_SAMPLE-th DLL by name, plus the ones with the most ordinal-only slots and forwarders),
      the .def that `lintwell-cli def` writes goes through the mingw-w64 dlltool of the DLL's width
      into an import library; a generated C file refers to every named export the .def holds and
      to a few slots without a name, and is linked against it (no C runtime: only that library);
      `lintwell-cli imports --json` then reads the program. Its imports from the DLL's name must
      be exactly the named exports, by name, and the chosen slots, by ordinal, as the original
      export table says (read by lintwell-cli exports --json): not one missing, extra or bound
      another way.
  check_diff_def.py versions CLI OLD_FOLDER NEW_FOLDER...
      Pairs the DLLs of one name in OLD_FOLDER and NEW_FOLDER (pairs of folders given in turn) and
      checks `lintwell-cli diff --json` against the two export tables as python3-pefile reads
      them: every name gone, come or moved is reported once, in a change of a kind that fits,
      forwarder and data changes of the names both have likewise, nothing else; the exit status
      matches the outcome. Each file against itself reports nothing and exits with 0.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

import pefile


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                          **kwargs)


def exports_of(cli, path):
    """The export table as lintwell-cli lists it: named exports and slots without a name."""
    result = run([cli, "exports", "--json", "--no-unmangle", "--no-forwarders", path])
    file = json.loads(result.stdout)["files"][0]
    named, nameless = {}, set()
    for entry in file["entries"] + file["unlisted"]:
        if entry["name"]:
            named[entry["name"]] = entry["ordinal"]
        elif entry["rva"] is not None:
            nameless.add(entry["ordinal"])
    return file["target"], named, nameless


def gas_string(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def c_string(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def roundtrip_one(cli, dll, work):
    base = os.path.basename(dll)
    target, named, nameless = exports_of(cli, dll)
    where = os.path.join(work, f"{target}-{base}")
    os.makedirs(where, exist_ok=True)
    definition = run([cli, "def", dll])
    if definition.returncode != 0:
        return [f"{dll}: def exited with {definition.returncode}: {definition.stderr!r}"]
    text = definition.stdout.decode("utf-8")
    if "; cannot be written" in text:
        return [f"{dll}: the .def could not write every export"]
    def_path = os.path.join(where, "exports.def")
    with open(def_path, "w", encoding="utf-8") as handle:
        handle.write(text)
    prefix = "x86_64" if target == "win64" else "i686"
    library = os.path.join(where, "libimports.a")
    result = run([f"{prefix}-w64-mingw32-dlltool", "-d", def_path, "-l", library])
    if result.returncode != 0:
        return [f"{dll}: dlltool failed: {result.stderr.decode()[:500]}"]

    # The symbols the import library defines: dlltool adds the 32-bit leading underscore to
    # names that do not start with "?" or "@".
    def symbol(name):
        if target == "win32" and not name.startswith(("?", "@")):
            name = "_" + name
        return "__imp_" + name

    made_up = {}
    for line in text.splitlines():
        if " NONAME" in line:
            fields = line.split()
            ordinal = next(int(field[1:]) for field in reversed(fields)
                           if field.startswith("@") and field[1:].isdigit())
            made_up[ordinal] = fields[0]
    chosen = sorted(nameless)
    chosen = sorted(set(chosen[:2] + chosen[len(chosen) // 2:len(chosen) // 2 + 1] + chosen[-2:]))
    references = [symbol(name) for name in sorted(named)]
    references += [symbol(made_up[ordinal]) for ordinal in chosen]
    word = ".quad" if target == "win64" else ".long"
    entry = "lw_entry" if target == "win64" else "_lw_entry"
    source = os.path.join(where, "importer.c")
    with open(source, "w", encoding="utf-8") as handle:
        handle.write("/* Refers to every import the library offers, by the symbols dlltool made. */\n")
        handle.write('__asm__(".section .rdata,\\"dr\\"\\n.globl lw_refs\\nlw_refs:\\n"\n')
        for reference in references:
            handle.write(f'        " {word} \\"{c_string(gas_string(reference))}\\"\\n"\n')
        handle.write('        ".text\\n");\n')
        handle.write("extern void* const lw_refs[] __asm__(\"lw_refs\");\n")
        handle.write("int lw_entry(void) { return lw_refs[0] != 0; }\n")
    program = os.path.join(where, "importer.exe")
    result = run([f"{prefix}-w64-mingw32-gcc-posix", "-O0", "-nostdlib", "-nostartfiles",
                  f"-Wl,--entry={entry}", "-o", program, source, library])
    if result.returncode != 0:
        return [f"{dll}: the importer did not link: {result.stderr.decode()[:800]}"]

    imports = json.loads(run([cli, "imports", "--json", "--no-unmangle", program]).stdout)
    file = imports["files"][0]
    got_names, got_ordinals, errors = [], [], []
    for entry in file["entries"] + file["unlisted"]:
        if entry["library"] != base:
            errors.append(f"{dll}: an import from {entry['library']!r}, not {base!r}")
        elif entry["ordinal"] is not None:
            got_ordinals.append(entry["ordinal"])
        else:
            got_names.append(entry["name"])
    if sorted(got_names) != sorted(named):
        missing = sorted(set(named) - set(got_names))[:5]
        extra = sorted(set(got_names) - set(named))[:5]
        errors.append(f"{dll}: names imported differ: missing {missing}, extra {extra}, "
                      f"{len(got_names)} of {len(named)}")
    if sorted(got_ordinals) != chosen:
        errors.append(f"{dll}: ordinals imported {sorted(got_ordinals)[:10]}, expected {chosen[:10]}")
    return errors or [None, f"{target} {base}: {len(named)} names, {len(chosen)} of "
                            f"{len(nameless)} ordinal-only slots"]


def wine_sample(cli, folder, every):
    """Every EVERY-th DLL by name, and those with the most ordinal-only slots and forwarders."""
    names = sorted(name for name in os.listdir(folder) if name.endswith(".dll"))
    picked = set(names[::every])
    picked |= {"comctl32.dll", "shell32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll",
               "shlwapi.dll", "ole32.dll", "user32.dll"} & set(names)
    return [os.path.join(folder, name) for name in sorted(picked)]


def roundtrip(cli, every, paths):
    dlls = []
    for path in paths:
        if "wine" in path and os.path.isdir(path):
            dlls += wine_sample(cli, path, every)
        elif os.path.isdir(path):
            dlls += [os.path.join(path, name) for name in sorted(os.listdir(path))
                     if name.endswith(".dll")]
        else:
            dlls.append(path)
    errors = []
    with tempfile.TemporaryDirectory(prefix="lintwell-def-") as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for result in pool.map(lambda dll: roundtrip_one(cli, dll, work), dlls):
                if result[0] is None:
                    print(result[1])
                else:
                    errors += result
    print(f"{len(dlls)} DLLs through def, dlltool and the linker")
    for error in errors[:40]:
        print(error)
    return 1 if errors else 0


def pefile_exports(path):
    """name -> (ordinal, forwarder, data) and ordinal -> (forwarder, data) for slots without one,
    read by pefile; data by the section rule (first section holding the RVA, neither code nor
    executable)."""
    image = pefile.PE(path, fast_load=True)
    image.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]])

    def is_data(rva):
        for section in image.sections:
            size = max(section.Misc_VirtualSize, section.SizeOfRawData)
            if section.VirtualAddress <= rva < section.VirtualAddress + size:
                return not (section.Characteristics & 0x20 or section.Characteristics & 0x20000000)
        return False

    named, nameless = {}, {}
    if hasattr(image, "DIRECTORY_ENTRY_EXPORT"):
        for symbol in image.DIRECTORY_ENTRY_EXPORT.symbols:
            forwarder = symbol.forwarder.decode("latin-1") if symbol.forwarder else None
            data = forwarder is None and is_data(symbol.address)
            if symbol.name:
                named[symbol.name.decode("latin-1")] = (symbol.ordinal, forwarder, data)
            elif symbol.address:
                nameless[symbol.ordinal] = (forwarder, data)
    return named, nameless


BREAKING = {"removed", "ordinalMoved", "madeOrdinalOnly", "functionToData", "dataToFunction"}


def check_pair(cli, old, new):
    where = f"{old} -> {new}"
    errors = []
    result = run([cli, "diff", "--json", old, new])
    document = json.loads(result.stdout)
    old_named, old_nameless = pefile_exports(old)
    new_named, new_nameless = pefile_exports(new)
    gone = set(old_named) - set(new_named)
    came = set(new_named) - set(old_named)
    both = set(old_named) & set(new_named)
    expected = {("moved", name) for name in both if old_named[name][0] != new_named[name][0]}
    for name in both:
        (_, old_forwarder, old_data), (_, new_forwarder, new_data) = old_named[name], new_named[name]
        if old_forwarder != new_forwarder:
            expected.add(("forwarder", name))
        elif old_forwarder is None and old_data != new_data:
            expected.add(("data", name))
    expected |= {("gone", name) for name in gone} | {("came", name) for name in came}
    reported = []
    for change in document["changes"]:
        kind, old_side, new_side = change["kind"], change["old"], change["new"]
        if kind == "signatureChanged":
            reported += [("gone", side["name"]) for side in change["oldNames"]]
            reported += [("came", side["name"]) for side in change["newNames"]]
        elif kind in ("removed", "madeOrdinalOnly") and old_side["name"]:
            reported.append(("gone", old_side["name"]))
        elif kind in ("added", "nameGiven") and new_side["name"]:
            reported.append(("came", new_side["name"]))
        elif kind == "ordinalMoved":
            reported.append(("moved", old_side["name"]))
        elif kind in ("nowForwarder", "noLongerForwarder", "forwarderRetargeted") and old_side["name"]:
            reported.append(("forwarder", old_side["name"]))
        elif kind in ("functionToData", "dataToFunction") and old_side["name"]:
            reported.append(("data", old_side["name"]))
        elif kind == "removed" and old_side["ordinal"] not in old_nameless:
            errors.append(f"{where}: {change['text']}: no such slot without a name")
        elif kind == "added" and new_side["ordinal"] not in new_nameless:
            errors.append(f"{where}: {change['text']}: no such slot without a name")
        if kind in ("madeOrdinalOnly", "nameGiven") and old_side["ordinal"] != new_side["ordinal"]:
            errors.append(f"{where}: {change['text']}: ordinals differ")
        should_break = kind in BREAKING or (kind == "signatureChanged" and bool(change["oldNames"]))
        if change["breaking"] != should_break:
            errors.append(f"{where}: {change['text']}: breaking is {change['breaking']}")
    if len(reported) != len(set(reported)):
        errors.append(f"{where}: a name reported twice")
    if set(reported) != expected:
        errors.append(f"{where}: not reported {sorted(expected - set(reported))[:5]}, "
                      f"reported wrongly {sorted(set(reported) - expected)[:5]}")
    exit_for = {"identical": 0, "compatible": 2, "breaking": 4}
    if result.returncode != exit_for.get(document["outcome"], 1):
        errors.append(f"{where}: exit status {result.returncode} for {document['outcome']}")
    kinds = {}
    for change in document["changes"]:
        kinds[change["kind"]] = kinds.get(change["kind"], 0) + 1
    print(f"{where}: {document['outcome']}, {kinds}")
    for path in (old, new):
        itself = run([cli, "diff", path, path])
        if itself.returncode != 0 or itself.stdout or itself.stderr:
            errors.append(f"{path} against itself: exit {itself.returncode}, {itself.stdout[:200]!r}")
    return errors


def versions(cli, folders):
    errors = []
    pairs = 0
    for old_folder, new_folder in zip(folders[::2], folders[1::2]):
        for name in sorted(os.listdir(old_folder)):
            new = os.path.join(new_folder, name)
            if name.endswith(".dll") and os.path.exists(new):
                errors += check_pair(cli, os.path.join(old_folder, name), new)
                pairs += 1
    print(f"{pairs} pairs of versions compared")
    if pairs == 0:
        errors.append("no pairs of versions found")
    for error in errors[:40]:
        print(error)
    return 1 if errors else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "roundtrip":
        return roundtrip(argv[2], int(argv[3]), argv[4:])
    if len(argv) >= 5 and argv[1] == "versions":
        return versions(argv[2], argv[3:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
