#!/usr/bin/python3
"""Faults planted in copies of real programs and DLLs, which `lintwell-cli deps` must find
exactly, and nothing else.

  check_planted_faults.py make FIXTURES WINE64 WINE32 OUT
      Makes one folder per case under OUT (copies of Wine's programs and DLLs, patched, and the
      load-tree fixtures built by the tests) and prints each case's program, one a line.
  check_planted_faults.py check CLI SCHEMA FIXTURES WINE64 WINE32 OUT
      Makes the cases and checks, for each, what `CLI deps` finds: the unresolved imports
      exactly (importer's file name, library as written, name or ordinal, reason), the modules
      named in the case (where found, how, through which API set), the exit status, --missing's
      lines and --json-lines against --json; every document against SCHEMA.

  check_planted_faults.py wine PREFIX FIXTURES WINE64 WINE32 OUT
      Makes the cases and runs, under 64-bit Wine (its loader run directly, with the Wine prefix
      PREFIX, as scripts/wine-run.sh runs it, but with the loader's errors shown), the programs
      that Wine can show a fault with: the mingw-built ones. A program with a library missing
      must fail to start with Wine's "not found" for that library, a forwarder cycle must not
      run to its end, and a program whose imports all resolve must start and end with 0.
      Wine cannot show the faults planted in copies of its own files: it runs its own builtin
      program and DLLs in their place, whatever lies beside the program.

Both also run LOADER_NAME_CASES: tiny programs (tiny_pe.py) whose library names the loader
reads in its own way (no extension, trailing dots, a backslash, ordinal 0), which must load or
not, in the check and under Wine alike; and LOADER_ZERO_CASES, whose import tables end in the
zeros the loader maps past a section's raw data, which load.

FIXTURES is the tests' deps/ fixture folder; WINE64 and WINE32 are Wine's PE DLL folders.
"""
import json
import os
import shutil
import struct
import subprocess
import sys

import jsonschema

import tiny_pe


def replace_once(path, old, new):
    """Replaces the one place in the file that holds old (as a whole zero-ended text)."""
    assert len(old) == len(new)
    data = open(path, "rb").read()
    needle = b"\0" + old + b"\0"
    count = data.count(needle)
    if count != 1:
        raise SystemExit(f"{path}: {old!r} found {count} times, expected once")
    open(path, "wb").write(data.replace(needle, b"\0" + new + b"\0"))


class Exports:
    """A PE file's export tables, read with the file's bytes for patching."""

    def __init__(self, path):
        self.path = path
        self.data = bytearray(open(path, "rb").read())
        data = self.data
        nt = struct.unpack_from("<I", data, 0x3C)[0]
        self.sections = struct.unpack_from("<H", data, nt + 6)[0]
        optional = nt + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.section_table = optional + struct.unpack_from("<H", data, nt + 20)[0]
        export = self.offset(struct.unpack_from("<I", data, directories)[0])
        self.base, _, self.name_count, functions, names = struct.unpack_from("<5I", data,
                                                                            export + 16)
        self.functions = self.offset(functions)
        self.names = self.offset(names)

    def offset(self, rva):
        for index in range(self.sections):
            header = self.section_table + index * 40
            size, address, raw_size, raw = struct.unpack_from("<IIII", self.data, header + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise SystemExit(f"{self.path}: RVA {rva:#x} in no section")

    def name_offset(self, name):
        for index in range(self.name_count):
            at = self.offset(struct.unpack_from("<I", self.data, self.names + index * 4)[0])
            if self.data[at:at + len(name) + 1] == name + b"\0":
                return at
        raise SystemExit(f"{self.path}: no export named {name!r}")

    def save(self):
        open(self.path, "wb").write(bytes(self.data))


def rename_export(path, old, new):
    """Renames an export in the name table's own string (same length, same sort place)."""
    exports = Exports(path)
    at = exports.name_offset(old)
    exports.data[at:at + len(new)] = new
    exports.save()


def empty_export_slot(path, ordinal):
    """Writes RVA 0 into the export address table's slot of ordinal: no export any more."""
    exports = Exports(path)
    struct.pack_into("<I", exports.data, exports.functions + (ordinal - exports.base) * 4, 0)
    exports.save()


def copy(source, folder, name=None):
    target = os.path.join(folder, name or os.path.basename(source))
    shutil.copyfile(source, target)
    return target


# Each case: the program checked, what goes beside it, the unresolved imports expected
# ("importer file|library|name or #ordinal|reason") and modules expected (library: path, via,
# apiSet).
def cases(fixtures, wine64, wine32):
    notepad = os.path.join(wine64, "notepad.exe")
    # Wine's DLLs in notepad's tree that import HeapAlloc from kernel32, as notepad does.
    heap_importers = ["notepad.exe", "comdlg32.dll", "gdi32.dll", "shell32.dll", "ucrtbase.dll",
                      "msvcrt.dll", "imm32.dll", "winspool.drv", "shcore.dll", "compstui.dll"]
    return [
        {"name": "export-renamed", "program": notepad,
         "plant": lambda d: rename_export(copy(os.path.join(wine64, "comdlg32.dll"), d),
                                          b"ChooseFontW", b"ChooseFontX"),
         "missing": ["notepad.exe|comdlg32.dll|ChooseFontW|exportNotFound"],
         "modules": {"comdlg32.dll": ("beside", "application", None)}},
        {"name": "ordinal-emptied", "program": notepad,
         "plant": lambda d: empty_export_slot(copy(os.path.join(wine64, "comctl32.dll"), d), 410),
         "missing": ["notepad.exe|comctl32.dll|#410|exportNotFound"]},
        {"name": "library-renamed", "program": notepad,
         "plant": lambda d: replace_once(os.path.join(d, "notepad.exe"), b"comdlg32.dll",
                                         b"comdlgxx.dll"),
         "missing": ["notepad.exe|comdlgxx.dll||libraryNotFound"],
         "modules": {"comdlgxx.dll": (None, None, None)}},
        {"name": "forwarder-target-renamed", "program": notepad,
         "plant": lambda d: replace_once(copy(os.path.join(wine64, "kernel32.dll"), d),
                                         b"NTDLL.RtlAllocateHeap", b"NTDLL.RtlAllocateHeaX"),
         "missing": [f"{name}|kernel32.dll|HeapAlloc|forwarderBroken" for name in heap_importers]},
        {"name": "other-width-passed-over", "program": notepad,
         "plant": lambda d: copy(os.path.join(wine32, "comdlg32.dll"), d),
         "missing": [],
         "modules": {"comdlg32.dll": (os.path.join(wine64, "comdlg32.dll"), "system", None)}},
        {"name": "api-set", "program": os.path.join(fixtures, "apiset.exe"),
         "plant": lambda d: None,
         "missing": [],
         "modules": {"api-ms-win-crt-runtime-l1-1-0.dll": (
             os.path.join(wine64, "ucrtbase.dll"), "system", "api-ms-win-crt-runtime-l1-1-0")}},
        {"name": "api-set-unknown", "program": os.path.join(fixtures, "apiset.exe"),
         "plant": lambda d: replace_once(os.path.join(d, "apiset.exe"),
                                         b"api-ms-win-crt-runtime-l1-1-0.dll",
                                         b"api-ms-win-crt-rantime-l1-1-0.dll"),
         "missing": ["apiset.exe|api-ms-win-crt-rantime-l1-1-0.dll||libraryNotFound"]},
        {"name": "forwarder-cycle", "program": os.path.join(fixtures, "cycle.exe"),
         "plant": lambda d: [copy(os.path.join(fixtures, n), d) for n in ("cyc_a.dll", "cyc_b.dll")],
         "missing": ["cycle.exe|cyc_a.dll|CycleF|forwarderBroken"]},
        {"name": "dlls-importing-each-other", "program": os.path.join(fixtures, "mutual.exe"),
         "plant": lambda d: [copy(os.path.join(fixtures, n), d) for n in ("mut_a.dll", "mut_b.dll")],
         "missing": [],
         "modules": {"mut_a.dll": ("beside", "application", None),
                     "mut_b.dll": ("beside", "application", None)}},
    ]


# Library names as the loader reads them, in tiny programs whose entry point returns at once:
# (case, the name the program imports, the DLL files beside it, whether it loads). Each DLL
# exports F; the program imports F (or ordinal, for an int).
LOADER_NAME_CASES = [
    ("name-without-extension", b"good", ["good.dll"], True),
    ("name-ending-in-a-dot", b"good.", ["good.dll"], False),  # the dot is its extension
    ("name-ending-in-a-dot-file", b"good.", ["good"], True),
    ("name-with-trailing-dots", b"good.dll..", ["good.dll"], True),
    ("name-with-trailing-spaces", b"good.dll  ", ["good.dll"], True),
    ("name-with-a-backslash", b"sub\\good.dll", ["sub/good.dll"], True),
    ("ordinal-zero-base-zero", (b"good.dll", 0, 0), ["good.dll"], True),
    # Bytes in the ANSI code page (CP-1252), matched without regard to case beyond ASCII.
    ("name-in-the-ansi-code-page", b"\xc4BC.DLL", ["\u00e4bc.dll"], True),
    ("name-in-utf-8", "\u00e4bc.dll".encode(), ["\u00e4bc.dll"], False),
    ("name-with-an-overlong-slash", b"evil\xc0\xafevil.dll", ["evil/evil.dll"], False),
]


# Tiny programs whose import descriptors end in the zeros the loader maps past the section's
# raw data: they load, and are listed whole.
LOADER_ZERO_CASES = [
    ("imports-ending-in-zeros-past-the-file", "sector"),
    ("imports-ending-in-zeros-of-the-virtual-size", "virtual"),
]


def loader_cases(out):
    """Makes the loader's cases; gives (name, program, whether it loads) for each."""
    for name, imported, files, loads in LOADER_NAME_CASES:
        yield name, make_loader_name_case(out, name, imported, files), loads
    for name, zeros in LOADER_ZERO_CASES:
        yield name, make_loader_name_case(out, name, b"good.dll", ["good.dll"], zeros), True


def make_loader_name_case(out, name, imported, files, zeros=None):
    folder = os.path.join(out, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    library, function, base = imported if isinstance(imported, tuple) else (imported, b"F", 1)
    for file in files:
        path = os.path.join(folder, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tiny_pe.write(path, exports=(base, [b"F"]), dll=True, image_base=0x10000000)
    program = os.path.join(folder, "prog.exe")
    tiny_pe.write(program, imports=[(library, [function])], zeros=zeros)
    return program


def make(fixtures, wine64, wine32, out):
    made = []
    for case in cases(fixtures, wine64, wine32):
        folder = os.path.join(out, case["name"])
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        program = copy(case["program"], folder)
        case["plant"](folder)
        made.append((case, program))
    return made


def missing_key(entry):
    where = entry["name"] if entry["name"] is not None else (
        f"#{entry['ordinal']}" if entry["ordinal"] is not None else "")
    return f"{os.path.basename(entry['importer'])}|{entry['library']}|{where}|{entry['reason']}"


def run(command):
    result = subprocess.run(command, capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def check(cli, schema_path, fixtures, wine64, wine32, out):
    with open(schema_path, encoding="utf-8") as handle:
        validator = jsonschema.Draft202012Validator(json.load(handle))
    errors = []
    for case, program in make(fixtures, wine64, wine32, out):
        name = case["name"]
        status, text, _ = run([cli, "deps", "--json", program])
        document = json.loads(text)
        errors += [f"{name}: schema: {e.message[:200]}" for e in validator.iter_errors(document)]
        file = document["files"][0]
        found = sorted(missing_key(entry) for entry in file["missing"])
        if found != sorted(case["missing"]):
            errors.append(f"{name}: missing {found}, expected {sorted(case['missing'])}")
        if file["count"] != len(file["missing"]):
            errors.append(f"{name}: count {file['count']} for {len(file['missing'])} misses")
        expected_status = 2 if case["missing"] else 0
        if status != expected_status:
            errors.append(f"{name}: exit status {status}, expected {expected_status}")
        libraries = {}
        for module in file["modules"]:
            libraries.setdefault(module["library"].lower(), module)
        for library, (path, via, api_set) in case.get("modules", {}).items():
            module = libraries.get(library)
            if module is None:
                errors.append(f"{name}: no module {library}")
                continue
            expected_path = os.path.join(os.path.dirname(program), library) if path == "beside" else path
            if (module["path"], module["via"], module["apiSet"]) != (expected_path, via, api_set):
                errors.append(f"{name}: {library} is {module['path']}, {module['via']}, "
                              f"{module['apiSet']}; expected {expected_path}, {via}, {api_set}")
        # Every module once.
        paths = [module["path"] for module in file["modules"] if module["path"]]
        if len(paths) != len(set(paths)):
            errors.append(f"{name}: a module is listed twice")
        status_lines, lines, _ = run([cli, "deps", "--json-lines", program])
        line = json.loads(lines)
        if status_lines != status or line.pop("mode") != "deps" or line != file:
            errors.append(f"{name}: --json-lines differs from --json")
        status_missing, missing, _ = run([cli, "deps", "--missing", program])
        if status_missing != status or len(missing.splitlines()) != len(case["missing"]):
            errors.append(f"{name}: --missing printed {missing!r}")
        print(f"{name}: {len(found)} unresolved, exit status {status}")
    for name, program, loads in loader_cases(out):
        status, text, _ = run([cli, "deps", "--missing", program])
        if status != (0 if loads else 2):
            errors.append(f"{name}: exit status {status}, {text!r}; it {'loads' if loads else 'does not load'}")
        print(f"{name}: exit status {status}")
    for error in errors:
        print("FAIL", error)
    return 1 if errors else 0


def wine(prefix, fixtures, wine64, wine32, out):
    errors = []
    environment = dict(os.environ, WINEDEBUG="err+module", WINEPREFIX=prefix, WINEARCH="win64",
                       WINELOADER="/usr/lib/wine/wine64", WINEDLLOVERRIDES="mscoree,mshtml=")
    for case, program in make(fixtures, wine64, wine32, out):
        if os.path.dirname(case["program"]) == wine64:
            print(f"{case['name']}: not run (Wine runs its own files in place of the copies)")
            continue
        result = subprocess.run(["/usr/lib/wine/wine64", os.path.basename(program)],
                                cwd=os.path.dirname(program), capture_output=True, timeout=300,
                                env=environment)
        messages = result.stderr.decode("utf-8", "replace")
        missing_libraries = [entry.split("|")[1] for entry in case["missing"]
                             if entry.endswith("|libraryNotFound")]
        if not case["missing"]:
            ok = result.returncode == 0
        elif missing_libraries:
            ok = result.returncode != 0 and all(
                f"Library {library} (which is needed by" in messages for library in missing_libraries)
        else:
            ok = result.returncode != 0
        print(f"{case['name']}: Wine's exit status {result.returncode}"
              f"{'' if ok else ' (not what the check found)'}")
        if not ok:
            errors.append(f"{case['name']}: under Wine, exit status {result.returncode}:\n"
                          + "\n".join(line for line in messages.splitlines() if ":module:" in line))
    # The loader's reading of names: Wine's loader agrees with the check (the check's own
    # answers are held by "check").
    for name, program, loads in loader_cases(out):
        result = subprocess.run(["/usr/lib/wine/wine64", "prog.exe"], cwd=os.path.dirname(program),
                                capture_output=True, timeout=300, env=environment)
        print(f"{name}: Wine's exit status {result.returncode}")
        if (result.returncode == 0) != loads:
            errors.append(f"{name}: under Wine, exit status {result.returncode}; the check says "
                          f"it {'loads' if loads else 'does not load'}")
    for error in errors:
        print("FAIL", error)
    return 1 if errors else 0


def main(argv):
    if len(argv) == 6 and argv[1] == "make":
        for _, program in make(*argv[2:]):
            print(program)
        return 0
    if len(argv) == 8 and argv[1] == "check":
        return check(*argv[2:])
    if len(argv) == 7 and argv[1] == "wine":
        return wine(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
