#!/usr/bin/env python3
"""Whole-process timings of lintwell-cli and its peers, interleaved run by run.

Usage: compare_peers.py LINTWELL_CLI RUNS FILE...
Prints a Markdown table: the median wall time of each tool per file and mode, and the peer's
time divided by ours (above 1: we are faster); then our peak memory and how the largest
generated DLL scales against the one a tenth of its size.
"""
import os
import statistics
import sys

from process_timing import peak_kb, wall


def peers(mode, path):
    exports = mode == "exports"
    return {
        "llvm-readobj-14": ["llvm-readobj-14", "--coff-exports" if exports else "--coff-imports", path],
        "objdump -p": ["objdump", "-p", path],
        "readpe": ["readpe", "--exports" if exports else "--imports", path],
    }


def main():
    cli, runs, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    rows = []
    ours_by_file = {}
    for path in files:
        for mode in ("exports", "imports"):
            commands = {"lintwell-cli": [cli, mode, path], **peers(mode, path)}
            times = {name: [] for name in commands}
            for _ in range(runs):
                for name, command in commands.items():
                    times[name].append(wall(command))
            medians = {name: statistics.median(values) for name, values in times.items()}
            ours = medians["lintwell-cli"]
            ours_by_file[(os.path.basename(path), mode)] = ours
            cells = [f"{ours * 1000:.1f}"]
            for name in commands:
                if name != "lintwell-cli":
                    cells.append(f"{medians[name] * 1000:.1f} ({medians[name] / ours:.2f}x)")
            rows.append([os.path.basename(path), mode] + cells)
    names = ["lintwell-cli"] + list(peers("exports", "x"))
    print(f"Median wall time in ms over {runs} interleaved runs; in brackets the peer's time / ours.\n")
    print("| file | mode | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    for row in rows:
        print("| " + " | ".join(row) + " |")
    largest = files[0]
    print()
    for mode in ("exports", "imports"):
        kb = peak_kb([cli, mode, largest])
        print(f"Peak memory, lintwell-cli {mode} {os.path.basename(largest)}: {kb / 1024:.1f} MiB")
    if len(files) > 1:
        big, small = os.path.basename(files[0]), os.path.basename(files[1])
        for mode in ("exports", "imports"):
            ratio = ours_by_file[(big, mode)] / ours_by_file[(small, mode)]
            print(f"Scaling, {mode}: {big} costs {ratio:.1f} times {small}")


if __name__ == "__main__":
    main()
