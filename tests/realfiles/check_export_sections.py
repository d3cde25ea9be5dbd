#!/usr/bin/python3
"""Compares lintwell-cli's export listing of real 32-bit DLLs with a section-flag reading by pefile.

Usage: check_export_sections.py LINTWELL_CLI FOLDER...

Every PE32 DLL (i386) found under the folders is read twice: by pefile, which gives the
export address table and the section headers, and by `lintwell-cli exports --json`.
A slot whose RVA lies in a section that is neither code nor executable is data and is
left out of a 32-bit listing and reported among its "unlisted" entries, flagged as a
variable, with the reason "data"; every other slot (forwarders, unnamed slots, RVA-0 gaps,
RVAs outside all sections) is listed once. The multisets of listed and of unlisted ordinals
must match, and no listed entry may be flagged as a variable.

Prints one line per mismatching file, then `N passed, M failed`; exits 1 on any mismatch
or when no file could be compared.
"""

import collections
import json
import os
import struct
import subprocess
import sys
import time

import pefile

IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_DLL = 0x2000
PE32_MAGIC = 0x10B
SCN_CNT_CODE = 0x20
SCN_MEM_EXECUTE = 0x20000000
EXPORT_DIRECTORY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]
BATCH = 150  # files per lintwell-cli run: few processes, short command lines
SHOWN = 4  # ordinals shown per side of a diff


def is_pe32_dll(path):
    """Reads only the headers: PE signature, i386 machine, the DLL flag and the PE32 magic."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError:
        return False
    if len(head) < 0x40 or head[:2] != b"MZ":
        return False
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    if pe + 26 > len(head) or head[pe:pe + 4] != b"PE\0\0":
        return False
    machine, = struct.unpack_from("<H", head, pe + 4)
    characteristics, = struct.unpack_from("<H", head, pe + 22)
    magic, = struct.unpack_from("<H", head, pe + 24)
    return (machine == IMAGE_FILE_MACHINE_I386 and characteristics & IMAGE_FILE_DLL
            and magic == PE32_MAGIC)


def find_dlls(folders):
    found = []
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                if os.path.isfile(path) and is_pe32_dll(path):
                    found.append(path)
    return found


def section_of(sections, rva):
    """The first section in table order whose span holds the RVA; the span is the larger of
    the virtual and the raw size, unrounded. None when no section holds it."""
    for s in sections:
        span = max(s.Misc_VirtualSize, s.SizeOfRawData)
        if s.VirtualAddress <= rva < s.VirtualAddress + span:
            return s
    return None


def expected_slots(path):
    """The slots a 32-bit listing shows as {ordinal: [(rva, names), ...]} (an ordinal wraps
    at 65536, so one may stand for several slots) and the ordinals of the data slots it leaves
    out (a Counter), or None and a reason to skip the file."""
    try:
        pe = pefile.PE(path, fast_load=True)
    except Exception as error:  # pefile raises several kinds on damaged files
        return None, f"pefile: {error}"
    try:
        pe.parse_data_directories(directories=[EXPORT_DIRECTORY])
        return slots_of(pe)
    except Exception as error:
        return None, f"pefile: {error}"
    finally:
        pe.close()


def slots_of(pe):
    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    if exports is None:
        return None, "no export table"
    table = exports.struct
    raw = pe.get_data(table.AddressOfFunctions, 4 * table.NumberOfFunctions)
    if len(raw) != 4 * table.NumberOfFunctions:
        return None, "pefile: export address table cut short"
    names = collections.defaultdict(list)  # by slot index
    for symbol in exports.symbols:
        if symbol.name is not None:
            names[symbol.ordinal - table.Base].append(symbol.name.decode("latin-1"))
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[EXPORT_DIRECTORY]
    forwarders_from = directory.VirtualAddress
    forwarders_to = directory.VirtualAddress + directory.Size
    slots = collections.defaultdict(list)
    data = collections.Counter()
    for index, (rva,) in enumerate(struct.iter_unpack("<I", raw)):
        if not forwarders_from <= rva <= forwarders_to:
            section = section_of(pe.sections, rva)
            if section is not None and not section.Characteristics & (SCN_CNT_CODE | SCN_MEM_EXECUTE):
                data[(table.Base + index) & 0xFFFF] += 1
                continue
        slots[(table.Base + index) & 0xFFFF].append((rva, names.get(index, [])))
    return (slots, data), None


def run_lintwell(cli, paths):
    """{path: file report} from one lintwell-cli run; a run whose output is not a readable
    report is split into single-file runs, so one bad file does not hide the others."""
    command = [cli, "exports", "--json", "--no-unmangle", "--no-forwarders", *paths]
    result = subprocess.run(command, capture_output=True, timeout=120)
    try:
        document = json.loads(result.stdout)
        reports = {f.get("path"): f for f in document.get("files", [])}
    except (ValueError, AttributeError):
        reports = None
    if reports is not None and all(p in reports for p in paths):
        return reports
    if len(paths) > 1:
        reports = {}
        for path in paths:
            reports.update(run_lintwell(cli, [path]))
        return reports
    stderr = result.stderr.decode(errors="replace").strip().splitlines()
    return {paths[0]: {"status": f"exit {result.returncode}", "error": stderr[-1] if stderr else None}}


def describe(ordinals, slots):
    shown = []
    for ordinal in sorted(ordinals, key=lambda o: (o is None, o))[:SHOWN]:
        slot_names = slots[ordinal][0][1] if ordinal in slots else []
        shown.append(f"{ordinal}" + (f" {slot_names[0]}" if slot_names else ""))
    more = len(ordinals) - len(shown)
    return ", ".join(shown) + (f" (+{more} more)" if more > 0 else "")


def compare(path, expected, report):
    """A one-line complaint, or None when the listing is as expected."""
    slots, data = expected
    if report.get("status") != "ok":
        return f"{report.get('status')}: {report.get('error')}"
    entries = report.get("entries") or []
    listed = collections.Counter(e.get("ordinal") for e in entries)
    wanted = collections.Counter({ordinal: len(s) for ordinal, s in slots.items()})
    problems = []
    missing = wanted - listed
    extra = listed - wanted
    if missing:
        problems.append(f"missing {sum(missing.values())} [{describe(list(missing.elements()), slots)}]")
    if extra:
        problems.append(f"extra {sum(extra.values())} [{describe(list(extra.elements()), slots)}]")
    variables = [e.get("ordinal") for e in entries if e.get("variable") is not False]
    if variables:
        problems.append(f"variable flag on {len(variables)} [{describe(variables, slots)}]")
    unlisted = report.get("unlisted") or []
    left_out = collections.Counter(e.get("ordinal") for e in unlisted
                                   if e.get("reason") == "data" and e.get("variable") is True)
    if sum(left_out.values()) != len(unlisted) or left_out != data:
        problems.append(f"unlisted {sum(left_out.values())} of {len(unlisted)} as data, "
                        f"expected {sum(data.values())}")
    if not problems:
        return None
    return f"expected {sum(wanted.values())}, listed {len(entries)}: " + "; ".join(problems)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    cli, folders = argv[1], argv[2:]
    started = time.monotonic()
    dlls = find_dlls(folders)
    expected = {}
    skipped = collections.Counter()
    for path in dlls:
        slots, reason = expected_slots(path)
        if slots is None:
            skipped[reason if reason == "no export table" else "unreadable by pefile"] += 1
        else:
            expected[path] = slots
    paths = sorted(expected)
    reports = {}
    for start in range(0, len(paths), BATCH):
        reports.update(run_lintwell(cli, paths[start:start + BATCH]))
    passed = failed = 0
    for path in paths:
        complaint = compare(path, expected[path], reports[path])
        if complaint is None:
            passed += 1
        else:
            failed += 1
            print(f"MISMATCH {path}: {complaint}")
    skips = ", ".join(f"{count} {reason}" for reason, count in sorted(skipped.items()))
    print(f"{len(dlls)} PE32 DLLs found, {len(paths)} compared"
          + (f", skipped: {skips}" if skips else "")
          + f"; {time.monotonic() - started:.1f} s")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
