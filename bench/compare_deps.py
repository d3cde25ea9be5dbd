#!/usr/bin/env python3
"""Whole-process timings of `lintwell-cli deps` against `objdump -p`, interleaved run by run.

Usage: compare_deps.py LINTWELL_CLI RUNS WINE64_FOLDER
Rows: the load tree of Wine's explorer.exe and of winecfg.exe (objdump -p reads each file of
the tree, which is all it can do: it prints each file's import tables and resolves nothing),
every file of the folder in one call (objdump -p given them all in one call, and once per
file), and every mingw-w64 runtime DLL checked against the import-library system (`deps
--system import-libraries`: every import library of both widths read and indexed) in one call. Prints a Markdown table of median wall times and the peer's time divided by ours (above
1: we are faster), then our peak memory for the whole folder.
"""
import glob
import json
import os
import statistics
import subprocess
import sys

from process_timing import peak_kb, wall


def tree_files(cli, program):
    """The files of program's load tree, as lintwell-cli finds them."""
    document = json.loads(subprocess.run([cli, "deps", "--json", program], capture_output=True,
                                         text=True, check=False).stdout)
    return [module["path"] for module in document["files"][0]["modules"] if module["path"]]


def time_row(name, commands, runs):
    times = {label: [] for label in commands}
    for _ in range(runs):
        for label, command in commands.items():
            times[label].append(sum(wall(part) for part in command))
    medians = {label: statistics.median(values) for label, values in times.items()}
    ours = medians["lintwell-cli deps"]
    cells = [f"{ours * 1000:.1f}"]
    for label in commands:
        if label != "lintwell-cli deps":
            cells.append(f"{medians[label] * 1000:.1f} ({medians[label] / ours:.2f}x)")
    return [name] + cells


def main():
    cli, runs, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rows = []
    for program in ("explorer.exe", "winecfg.exe"):
        path = os.path.join(folder, program)
        files = tree_files(cli, path)
        rows.append(time_row(f"tree of {program} ({len(files)} files)", {
            "lintwell-cli deps": [[cli, "deps", path]],
            "objdump -p, one call": [["objdump", "-p"] + files],
            "objdump -p, a call per file": [["objdump", "-p", f] for f in files],
        }, runs))
    everything = sorted(glob.glob(os.path.join(folder, "*")))
    rows.append(time_row(f"all of {os.path.basename(folder)} ({len(everything)} files)", {
        "lintwell-cli deps": [[cli, "deps", "--missing"] + everything],
        "objdump -p, one call": [["objdump", "-p"] + everything],
        "objdump -p, a call per file": [["objdump", "-p", f] for f in everything],
    }, max(3, runs // 3)))
    runtimes = sorted(glob.glob("/usr/lib/gcc/*-w64-mingw32/12-*/*.dll") +
                      glob.glob("/usr/lib/gcc/*-w64-mingw32/12-*/adalib/*.dll") +
                      glob.glob("/usr/*-w64-mingw32/lib/*.dll"))
    if runtimes:
        rows.append(time_row(f"mingw-w64 runtimes against the import libraries ({len(runtimes)} files)", {
            "lintwell-cli deps": [[cli, "deps", "--missing", "--system", "import-libraries"] + runtimes],
            "objdump -p, one call": [["objdump", "-p"] + runtimes],
            "objdump -p, a call per file": [["objdump", "-p", f] for f in runtimes],
        }, runs))
    print(f"Median wall time in ms over interleaved runs; in brackets the peer's time / ours.\n")
    print("| what | lintwell-cli deps | objdump -p, one call | objdump -p, a call per file |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    kb = peak_kb([cli, "deps", "--missing"] + everything)
    print(f"\nPeak memory, lintwell-cli deps on all {len(everything)} files: {kb / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
