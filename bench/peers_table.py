#!/usr/bin/env python3
"""lintwell-cli side by side with its peers, interleaved run by run, as the README's table.

Usage: peers_table.py LINTWELL_CLI RUNS WINEDUMP [--baseline OLD_CLI] [--no-callgrind] FILE...
For each file and mode (exports, imports) every tool runs once in turn, RUNS times; the table
gives each tool's median wall time in ms and ours divided by it (below 1: we are faster), with
the instructions callgrind counts for one run beside the native tools' times (the figure that
does not move with the machine's load). Then --json against readpe's -f json, the peak memory of
ours and readpe's on the first file, and deps over every file of Wine's 64-bit folder (against
OLD_CLI, the build before, when given).
"""
import os
import statistics
import subprocess
import sys
import tempfile

from process_timing import peak_kb, wall, wall_and_cpu

PEFILE_SCRIPT = r"""
import sys, pefile
pe = pefile.PE(sys.argv[2], fast_load=True)
if sys.argv[1] == "exports":
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"]])
    for s in getattr(pe, "DIRECTORY_ENTRY_EXPORT", None).symbols if hasattr(pe, "DIRECTORY_ENTRY_EXPORT") else []:
        print(s.ordinal, s.name)
else:
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    for d in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        for i in d.imports:
            print(d.dll, i.name, i.ordinal)
"""


def text_peers(mode, path, winedump):
    exports = mode == "exports"
    return {
        "readpe": ["readpe", "--exports" if exports else "--imports", path],
        "objdump -p": ["objdump", "-p", path],
        "winedump": [winedump, "-j", "export" if exports else "import", path],
        "llvm-readobj-22": ["llvm-readobj-22", "--coff-exports" if exports else "--coff-imports", path],
        "pefile": ["/usr/bin/python3", "-c", PEFILE_SCRIPT, mode, path],
    }


# The peers a goal row is held against (the text listing's fastest of these).
GOAL_PEERS = ("readpe", "objdump -p", "winedump")
# Peers whose instructions are counted: native programs that finish in reasonable time under
# callgrind.
COUNTED = ("lintwell-cli", "readpe", "objdump -p", "winedump")


def instructions(command):
    """Instructions one run executes, as callgrind counts them (child processes included)."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(out, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return int(line.split()[1])
    return None


def interleaved(commands, runs):
    return interleaved_with_cpu(commands, runs)[0]


def interleaved_with_cpu(commands, runs):
    """Median wall and median processor time of each command, run in turn RUNS times."""
    times = {name: [] for name in commands}
    cpus = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            elapsed, used = wall_and_cpu(command)
            times[name].append(elapsed)
            cpus[name].append(used)
    return ({name: statistics.median(values) for name, values in times.items()},
            {name: statistics.median(values) for name, values in cpus.items()})


def fmt_ir(count):
    return "" if count is None else f" [{count / 1e6:.1f} M]"


def table(rows, names, title):
    print(title + "\n")
    print("| file | mode | " + " | ".join(names) + " | ours / fastest goal peer | "
          "the same in processor time |")
    print("|---|---|" + "---|" * (len(names) + 2))
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()


def main():
    args = sys.argv[1:]
    cli, runs, winedump = args[0], int(args[1]), args[2]
    args = args[3:]
    baseline = None
    counting = True
    files = []
    while args:
        arg = args.pop(0)
        if arg == "--baseline":
            baseline = args.pop(0)
        elif arg == "--no-callgrind":
            counting = False
        else:
            files.append(arg)
    names = ["lintwell-cli"] + list(text_peers("exports", "x", winedump))
    rows = []
    missed = []
    for path in files:
        for mode in ("exports", "imports"):
            commands = {"lintwell-cli": [cli, mode, path], **text_peers(mode, path, winedump)}
            medians, cpus = interleaved_with_cpu(commands, runs)
            counts = {n: instructions(c) if counting and n in COUNTED else None
                      for n, c in commands.items()}
            ours = medians["lintwell-cli"]
            cells = [f"{ours * 1000:.1f}{fmt_ir(counts['lintwell-cli'])}"]
            for name in commands:
                if name != "lintwell-cli":
                    cells.append(f"{medians[name] * 1000:.1f}{fmt_ir(counts[name])} "
                                 f"({ours / medians[name]:.2f})")
            fastest = min(GOAL_PEERS, key=lambda n: medians[n])
            ratio = ours / medians[fastest]
            cells.append(f"{ratio:.2f} ({fastest})")
            # Processor time moves less than wall time on a machine other work shares.
            fastest_cpu = min(GOAL_PEERS, key=lambda n: cpus[n])
            cells.append(f"{cpus['lintwell-cli'] / cpus[fastest_cpu]:.2f} ({fastest_cpu})")
            if ratio >= 0.8:
                missed.append(f"text {os.path.basename(path)} {mode}: {ratio:.2f} of {fastest}")
            rows.append([os.path.basename(path), mode] + cells)
    table(rows, names, f"Text listings: median wall time in ms over {runs} interleaved runs, "
          "[callgrind instructions, millions], (ours / peer's time); last, ours against the "
          "fastest goal peer in median processor time (user and system).")

    print(f"JSON: `lintwell-cli MODE --json` against `readpe -f json`, ms, median of {runs} "
          "[instructions]:\n")
    print("| file | mode | lintwell-cli --json | readpe -f json | ours / readpe | "
          "the same in processor time |")
    print("|---|---|---|---|---|---|")
    for path in files:
        for mode in ("exports", "imports"):
            commands = {"ours": [cli, mode, "--json", path],
                        "readpe": ["readpe", "-f", "json",
                                   "--exports" if mode == "exports" else "--imports", path]}
            medians, cpus = interleaved_with_cpu(commands, runs)
            counts = {n: instructions(c) if counting else None for n, c in commands.items()}
            ratio = medians["ours"] / medians["readpe"]
            if ratio > 1:
                missed.append(f"json {os.path.basename(path)} {mode}: {ratio:.2f} of readpe")
            print(f"| {os.path.basename(path)} | {mode} | {medians['ours'] * 1000:.1f}"
                  f"{fmt_ir(counts['ours'])} | {medians['readpe'] * 1000:.1f}"
                  f"{fmt_ir(counts['readpe'])} | {ratio:.2f} | "
                  f"{cpus['ours'] / cpus['readpe']:.2f} |")
    print()
    largest = files[0]
    for mode in ("exports", "imports"):
        ours = peak_kb([cli, mode, largest])
        peer = peak_kb(["readpe", "--exports" if mode == "exports" else "--imports", largest])
        print(f"Peak memory, {mode} {os.path.basename(largest)}: lintwell-cli {ours / 1024:.1f} "
              f"MiB, readpe {peer / 1024:.1f} MiB ({ours / peer:.2f})")
        if mode == "exports" and ours > peer:
            missed.append(f"memory {os.path.basename(largest)}: {ours / peer:.2f} of readpe")
    if counting:
        # What every run pays before it reads a file: the command's parser built, the
        # arguments read (no file).
        startup = instructions([cli, "exports", "--version"])
        print(f"Start-up, `lintwell-cli exports --version`:{fmt_ir(startup)} instructions")
    wine64 = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
    every = sorted(os.path.join(wine64, n) for n in os.listdir(wine64)
                   if os.path.isfile(os.path.join(wine64, n)) and not n.endswith(".a"))
    deps = {"ours": [cli, "deps", "--missing"] + every}
    if baseline:
        deps["before"] = [baseline, "deps", "--missing"] + every
    medians = interleaved(deps, max(3, runs // 3))
    counts = {n: instructions(c) if counting else None for n, c in deps.items()}
    line = (f"\ndeps over every file of Wine's 64-bit folder ({len(every)} files): "
            f"{medians['ours'] * 1000:.0f} ms{fmt_ir(counts['ours'])}")
    if baseline:
        line += (f"; the build before: {medians['before'] * 1000:.0f} ms"
                 f"{fmt_ir(counts['before'])}")
        if counts["ours"] and counts["before"]:
            share = counts["ours"] / counts["before"]
            line += f"; instructions {share:.2f} of before"
            if share >= 0.5:
                missed.append(f"deps instructions: {share:.2f} of the build before")
    print(line)
    print("\nGoal rows not met:" + ("" if missed else " none"))
    for item in missed:
        print(f"- {item}")


if __name__ == "__main__":
    main()
