#!/usr/bin/python3
"""Compares what lintwell-cli reads from PE files of every machine with llvm-readobj's reading.

Usage: check_against_readobj.py LINTWELL_CLI LLVM_READOBJ FILE...

For each file, `llvm-readobj --file-headers --coff-exports --coff-imports` gives the machine,
the exports and the imports of the file as stored, and, for an ARM64X file, those of its EC view
(its HybridObject part). lintwell-cli's JSON (names as stored) must give the same, view by view,
field by field, as multisets:
- the machine ("arm64x" where llvm-readobj says ARM64X, "arm64ec" for ARM64EC, ...);
- exports: (ordinal, name, RVA or forwarder) of every slot, listed, left out as data or a gap;
- imports and delay imports: (kind, library, name, ordinal of an import by ordinal, hint of an
  import by name).

Prints one line per differing file and table; exits 1 on any difference.
"""

import collections
import json
import subprocess
import sys

MACHINES = {
    "IMAGE_FILE_MACHINE_I386": "x86",
    "IMAGE_FILE_MACHINE_AMD64": "x64",
    "IMAGE_FILE_MACHINE_ARM64": "arm64",
    "IMAGE_FILE_MACHINE_ARM64EC": "arm64ec",
    "IMAGE_FILE_MACHINE_ARM64X": "arm64x",
    "IMAGE_FILE_MACHINE_ARMNT": "arm",
}


def parse(text):
    """llvm-readobj's text as nested (name, fields, children) blocks; fields maps each key to
    its values in order (an Import block repeats Symbol)."""
    root = ("", collections.defaultdict(list), [])
    stack = [root]
    for line in text.splitlines():
        line = line.strip()
        opener = line.rstrip().endswith("{") or (
            "[" in line and not line.endswith("]") and ":" not in line)
        if opener:
            block = (line.split("{")[0].split("[")[0].strip(), collections.defaultdict(list), [])
            stack[-1][2].append(block)
            stack.append(block)
        elif line in ("}", "]"):
            if len(stack) > 1:
                stack.pop()
        elif ":" in line:
            key, _, value = line.partition(":")
            stack[-1][1][key.strip()].append(value.strip())
    return root


def symbol(value):
    """'Name (N)' as (name, N)."""
    name, _, number = value.rpartition("(")
    return name.strip(), int(number.rstrip(")"))


def reading(block):
    """(machine, exports, imports) of one view's block."""
    machine = None
    exports = collections.Counter()
    imports = collections.Counter()
    for name, fields, children in block[2]:
        if name == "ImageFileHeader":
            machine = MACHINES.get(fields["Machine"][0].split(" ")[0], "?")
        elif name == "Export":
            forwarder = fields.get("ForwardedTo")
            target = forwarder[0] if forwarder else int(fields.get("RVA", ["0"])[0], 16)
            exports[(int(fields["Ordinal"][0]), fields.get("Name", [""])[0], target)] += 1
        elif name in ("Import", "DelayImport"):
            kind = "import" if name == "Import" else "delay"
            if name == "Import":
                symbols = fields.get("Symbol", [])
            else:
                symbols = [f["Symbol"][0] for n, f, _ in children if n == "Import"]
            for value in symbols:
                entry_name, number = symbol(value)
                imports[(kind, fields["Name"][0], entry_name or None,
                         None if entry_name else number, number if entry_name else None)] += 1
    return machine, exports, imports


def readobj(tool, path):
    text = subprocess.run([tool, "--file-headers", "--coff-exports", "--coff-imports", path],
                          capture_output=True, text=True, check=True).stdout
    root = parse(text)
    views = {"native": reading(root)}
    for name, _, children in root[2]:
        if name == "HybridObject":
            views["ec"] = reading((name, {}, children))
    return views


def cli_json(cli, mode, path):
    run = subprocess.run([cli, mode, "--json", "--no-unmangle", "--no-forwarders", path],
                         capture_output=True, text=True)
    return json.loads(run.stdout)["files"][0]


def ours(cli, path):
    exports_file = cli_json(cli, "exports", path)
    imports_file = cli_json(cli, "imports", path)
    views = {}
    for view, exports_part, imports_part in (
            ("native", exports_file, imports_file),
            ("ec", exports_file.get("ecView"), imports_file.get("ecView"))):
        if not exports_part:
            continue
        exports = collections.Counter()
        for entry in exports_part["entries"] + exports_part["unlisted"]:
            target = entry["forwarder"] or entry["rva"] or 0
            exports[(entry["ordinal"], entry["name"], target)] += 1
        imports = collections.Counter()
        for entry in imports_part["entries"] + imports_part["unlisted"]:
            by_ordinal = entry["ordinal"] is not None
            name = None if by_ordinal else entry["name"]
            imports[(entry["kind"], entry["library"], name, entry["ordinal"],
                     None if by_ordinal else entry["hint"])] += 1
        machine = exports_file["machine"] if view == "native" else exports_part["machine"]
        views[view] = (machine, exports, imports)
    return views


def main():
    cli, tool, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = 0
    for path in files:
        theirs = readobj(tool, path)
        mine = ours(cli, path)
        if set(theirs) != set(mine):
            print(f"{path}: views {sorted(mine)}, llvm-readobj {sorted(theirs)}")
            failures += 1
            continue
        for view in theirs:
            for index, what in enumerate(("machine", "exports", "imports")):
                if theirs[view][index] != mine[view][index]:
                    print(f"{path} ({view} view) {what}: lintwell-cli {mine[view][index]}, "
                          f"llvm-readobj {theirs[view][index]}")
                    failures += 1
    print(f"{len(files)} files compared with llvm-readobj, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
