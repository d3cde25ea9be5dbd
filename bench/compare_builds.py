#!/usr/bin/env python3
"""Whole-process timings of two builds of lintwell-cli, interleaved run by run.

Usage: compare_builds.py [--OPTION]... OLD_CLI NEW_CLI RUNS FILE...
Prints a Markdown table: per file and mode, the median wall time, processor time and peak memory
of each build and the new time divided by the old (below 1: the new build is faster). For telling whether a
change of structure cost time, on a machine where single runs vary by a fifth. Options given
first (--json, --no-unmangle, ...) go to every run of both builds.
"""
import os
import statistics
import sys

from process_timing import cpu, peak_kb, wall


def main():
    arguments = sys.argv[1:]
    options = []
    while arguments and arguments[0].startswith("--"):
        options.append(arguments.pop(0))
    old, new, runs, files = arguments[0], arguments[1], int(arguments[2]), arguments[3:]
    shown = f" with {' '.join(options)}" if options else ""
    print(f"Median wall and processor (CPU) time in ms over {runs} interleaved runs{shown}; "
          "peak memory in MiB.\n")
    print("| file | mode | old ms | new ms | new/old | old CPU ms | new CPU ms | CPU new/old "
          "| old MiB | new MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for path in files:
        for mode in ("exports", "imports"):
            times = {"old": [], "new": []}
            cpus = {"old": [], "new": []}
            for _ in range(runs):
                for name, cli in (("old", old), ("new", new)):
                    times[name].append(wall([cli, mode, *options, path]))
                    cpus[name].append(cpu([cli, mode, *options, path]))
            o, n = statistics.median(times["old"]), statistics.median(times["new"])
            co, cn = statistics.median(cpus["old"]), statistics.median(cpus["new"])
            po, pn = (peak_kb([cli, mode, *options, path]) / 1024 for cli in (old, new))
            print(f"| {os.path.basename(path)} | {mode} | {o * 1000:.1f} | {n * 1000:.1f} | "
                  f"{n / o:.2f} | {co * 1000:.1f} | {cn * 1000:.1f} | {cn / co:.2f} | {po:.1f} | "
                  f"{pn:.1f} |")


if __name__ == "__main__":
    main()
