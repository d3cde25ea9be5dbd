#!/usr/bin/env python3
"""Whole-process timings of two builds of lintwell-cli, interleaved run by run.

Usage: compare_builds.py OLD_CLI NEW_CLI RUNS FILE...
Prints a Markdown table: per file and mode, the median wall time and peak memory of each build
and the new time divided by the old (below 1: the new build is faster). For telling whether a
change of structure cost time, on a machine where single runs vary by a fifth.
"""
import os
import statistics
import sys

from process_timing import peak_kb, wall


def main():
    old, new, runs, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    print(f"Median wall time in ms over {runs} interleaved runs; peak memory in MiB.\n")
    print("| file | mode | old ms | new ms | new/old | old MiB | new MiB |")
    print("|---|---|---|---|---|---|---|")
    for path in files:
        for mode in ("exports", "imports"):
            times = {"old": [], "new": []}
            for _ in range(runs):
                for name, cli in (("old", old), ("new", new)):
                    times[name].append(wall([cli, mode, path]))
            o, n = statistics.median(times["old"]), statistics.median(times["new"])
            po, pn = peak_kb([old, mode, path]) / 1024, peak_kb([new, mode, path]) / 1024
            print(f"| {os.path.basename(path)} | {mode} | {o * 1000:.1f} | {n * 1000:.1f} | "
                  f"{n / o:.2f} | {po:.1f} | {pn:.1f} |")


if __name__ == "__main__":
    main()
