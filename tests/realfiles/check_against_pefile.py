#!/usr/bin/python3
"""Compares what lintwell-cli reads from real PE files of both widths with pefile's reading.

Usage: check_against_pefile.py LINTWELL_CLI FOLDER...

Every file directly in the folders that pefile reads as a PE image is compared, entry by
entry, as multisets:
- exports: (ordinal, name, forwarder) of every slot, listed or left out as data; slots with
  RVA 0 and neither name nor forwarder are gaps that pefile does not report, so they are not
  compared;
- imports and delay imports: (kind, library in lower case, name, ordinal), where an import by
  ordinal counts as such even when lintwell-cli found its name in the imported library.

Prints one line per differing file and table, then a summary; exits 1 on any difference or
when no file could be compared.
"""

import collections
import json
import os
import subprocess
import sys

import pefile

BATCH = 100  # files per lintwell-cli run
SHOWN = 3  # entries shown per side of a difference
DIRECTORIES = [pefile.DIRECTORY_ENTRY[name] for name in (
    "IMAGE_DIRECTORY_ENTRY_EXPORT", "IMAGE_DIRECTORY_ENTRY_IMPORT",
    "IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT")]


def text(raw):
    return raw.decode("latin-1") if raw is not None else None


def pefile_reading(path):
    """(exports, imports) as Counters, or None when pefile cannot read the file."""
    try:
        pe = pefile.PE(path, fast_load=True)
    except Exception:  # not a PE image, or one pefile refuses
        return None
    try:
        pe.parse_data_directories(directories=DIRECTORIES)
        exports = collections.Counter()
        if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
            for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols:
                exports[(symbol.ordinal & 0xFFFF, text(symbol.name) or "",
                         text(symbol.forwarder))] += 1
        imports = collections.Counter()
        for kind, attribute in (("import", "DIRECTORY_ENTRY_IMPORT"),
                                ("delay", "DIRECTORY_ENTRY_DELAY_IMPORT")):
            for descriptor in getattr(pe, attribute, []):
                library = text(descriptor.dll).lower()
                for entry in descriptor.imports:
                    name = text(entry.name)
                    imports[(kind, library, name, None if name else entry.ordinal)] += 1
        return exports, imports
    except Exception:
        return None
    finally:
        pe.close()


def lintwell_reading(cli, mode, paths):
    command = [cli, mode, "--json", "--no-unmangle", "--no-forwarders", *paths]
    result = subprocess.run(command, capture_output=True, timeout=300, check=False)
    return {f["path"]: f for f in json.loads(result.stdout)["files"]}


def our_exports(report):
    exports = collections.Counter()
    for entry in (report.get("entries") or []) + (report.get("unlisted") or []):
        if not entry["rva"] and not entry["name"] and not entry["forwarder"]:
            continue
        exports[(entry["ordinal"], entry["name"], entry["forwarder"])] += 1
    return exports


def our_imports(report):
    imports = collections.Counter()
    for entry in (report.get("entries") or []) + (report.get("unlisted") or []):
        if entry["kind"] == "bound":
            continue
        name = None if entry["nameFromLibrary"] else entry["name"]
        ordinal = entry["ordinal"] if name is None else None
        imports[(entry["kind"], entry["library"].lower(), name, ordinal)] += 1
    return imports


def difference(what, path, wanted, got):
    missing, extra = wanted - got, got - wanted
    if not missing and not extra:
        return None
    return (f"{path}: {what}: missing {list(missing.elements())[:SHOWN]}, "
            f"extra {list(extra.elements())[:SHOWN]}")


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    cli, folders = argv[1], argv[2:]
    paths = sorted(os.path.join(folder, name) for folder in folders if os.path.isdir(folder)
                   for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name)))
    compared, entries, differences = 0, 0, 0
    for start in range(0, len(paths), BATCH):
        batch = paths[start:start + BATCH]
        exports = lintwell_reading(cli, "exports", batch)
        imports = lintwell_reading(cli, "imports", batch)
        for path in batch:
            reading = pefile_reading(path)
            if reading is None:
                continue
            compared += 1
            entries += sum(reading[0].values()) + sum(reading[1].values())
            for what, wanted, report, ours in (("exports", reading[0], exports[path], our_exports),
                                               ("imports", reading[1], imports[path], our_imports)):
                if report["status"] != "ok":
                    complaint = f"{path}: {what}: {report['status']}: {report['error']}"
                else:
                    complaint = difference(what, path, wanted, ours(report))
                if complaint:
                    differences += 1
                    print(complaint)
    print(f"{compared} files, {entries} entries compared with pefile, {differences} differences")
    return 0 if compared and not differences else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
