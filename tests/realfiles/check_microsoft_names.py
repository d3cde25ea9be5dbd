#!/usr/bin/env python3
"""Microsoft-decorated names on both systems: every name starting with "?" that the given folders'
PE files export or import, unmangled by lintwell-cli (Linux) and by the Windows build's
lintwell-cli64.exe under Wine (whose undecorator is the system's, as Wine implements it), in
both forms: the name only (`unmangle`) and the whole declaration (`unmangle --full`).

"The same" is the text shown: where the system's undecorator fails it hands the name back as
its text (its scheme then says microsoft where Linux says none), which shows the same.
Every name that reads differently must match one of KNOWN_DIFFERENCES for its form, which says
why, and of the names the system's undecorator reads (gives a text other than the name), at
least 99.5% must read the same on Linux in each form. Wine's undecorator hands back some
well-formed names that the Linux stand-in reads; those count as differences in the figures
printed, not in that share.

usage: check_microsoft_names.py LINUX_CLI WINDOWS_CLI WINE_RUN FOLDER...
"""
import concurrent.futures
import itertools
import json
import os
import re
import subprocess
import sys

NAME_ONLY = "name only"
FULL = "full"
# The forms compared: the words printed, and the unmangle options that ask for them.
FORMS = [(NAME_ONLY, []), (FULL, ["--full"])]

# Names that read differently, by pattern, in which forms, and why.
KNOWN_DIFFERENCES = [
    (r"^\?\?\$[a-z0-9]+@[MNO]@std@@YA\?AV\?\$complex@[MNO]@1@", {NAME_ONLY, FULL},
     "a function template whose signature refers back to the template's own name (name 0; "
     "newer compilers count it, as the x64 msvcp exports show): Wine's undecorator does not "
     "and hands the name back; Linux reads it (std::conj<float>)"),
    (r"^\?\?\$getline@[A-Z_]+U\?\$char_traits@.*@1@AEAV21@", {FULL},
     "the same count of the template's own name in std::getline's signature: Wine's "
     "undecorator reads the back-references after it one name off (\"class basic_istream<...>"
     "::char_traits<char> &\"); Linux reads the signature as the compiler meant it"),
    (r"<CrtImplementationDetails>", {NAME_ONLY, FULL},
     "Wine's undecorator refuses \"<\" in a name and hands it back; Linux reads it"),
    (r"^\?\?4\?\$CDynamicArray@.*@QAEAAV@ABV@@Z$", {NAME_ONLY, FULL},
     "\"V@\", a class without a name, in the signature (written by Wine's own build): LLVM's "
     "parser refuses it, Wine's undecorator reads past it"),
]

REQUIRED_SHARE = 0.995
# Windows limits a command line to 32,767 characters; stay well below it.
WINDOWS_BATCH_CHARS = 24000


def collect_names(cli, folder):
    names = set()
    for mode in ("exports", "imports"):
        run = subprocess.run([cli, mode, "--json-lines", "--no-unmangle", "-r", folder],
                             capture_output=True, check=False)
        for line in run.stdout.decode("utf-8").splitlines():
            for entry in json.loads(line).get("entries", []):
                name = entry.get("name")
                if name and name.startswith("?"):
                    names.add(name)
    return sorted(names)


def batches(names, limit):
    batch, size = [], 0
    for name in names:
        if batch and size + len(name) + 3 > limit:
            yield batch
            batch, size = [], 0
        batch.append(name)
        size += len(name) + 3
    if batch:
        yield batch


def unmangle(command, options, names, limit):
    """The text each name reads as (the scheme left out)."""
    texts = []
    for batch in batches(names, limit):
        run = subprocess.run(command + ["unmangle"] + options + batch, capture_output=True)
        if run.returncode != 0:
            # A Wine process now and then fails to start on a loaded machine: a batch is run
            # once more, and a second failure (the same names failing again) fails the check.
            print(f"{command[-1]}: exit status {run.returncode}, run again: "
                  f"{run.stderr.decode(errors='replace')[-2000:]}", file=sys.stderr)
            run = subprocess.run(command + ["unmangle"] + options + batch, capture_output=True)
        if run.returncode != 0:
            sys.exit(f"{command[-1]}: exit status {run.returncode}: "
                     f"{run.stderr.decode(errors='replace')[-2000:]}")
        lines = run.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")[:-1]
        if len(lines) != len(batch):
            sys.exit(f"{command[-1]}: {len(lines)} lines for {len(batch)} names")
        texts += [line.split("\t", 1)[1] for line in lines]
    return texts


def keep_wineserver(wine_run):
    """Keeps the prefix's Wine server running between the batches (it ends by itself after)."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(wine_run)))
    prefix = os.environ.get("LINTWELL_WINEPREFIX", os.path.join(root, "build", "wine64-prefix"))
    subprocess.run(["/usr/lib/wine/wineserver64", "-p30"], env=dict(os.environ, WINEPREFIX=prefix),
                   check=False, stderr=subprocess.DEVNULL)


def compare(form, names, linux, windows):
    """Prints the figures of one folder in one form and each difference; False when a
    difference is not known or too few names read the same."""
    total = len(names)
    differ = [name for name in names if linux[name] != windows[name]]
    read = [name for name in names if windows[name] != name]
    read_same = sum(1 for name in read if linux[name] == windows[name])
    share = read_same / len(read) if read else 0.0
    print(f"  {form}: {total - len(differ)} of {total} names read the same "
          f"({100 * (total - len(differ)) / max(total, 1):.2f}%); of the {len(read)} the "
          f"system's undecorator reads, {read_same} ({100 * share:.2f}%)")
    passed = share >= REQUIRED_SHARE
    for name in differ:
        known = next((why for pattern, forms, why in KNOWN_DIFFERENCES
                      if form in forms and re.search(pattern, name)), None)
        print(f"    {'known' if known else 'NEW  '} {name}\n      linux:   {linux[name]!r}\n"
              f"      windows: {windows[name]!r}")
        passed &= known is not None
    return passed


def main():
    linux_cli, windows_cli, wine_run = sys.argv[1:4]
    folders = sys.argv[4:]
    names = {folder: collect_names(linux_cli, folder) for folder in folders}
    every = sorted(set().union(*names.values()))
    # The system's undecorator under Wine takes about 10 ms a name: two Wine processes at a
    # time, in batches, with one Wine server kept for all of them.
    keep_wineserver(wine_run)
    parts = list(batches(every, WINDOWS_BATCH_CHARS))
    texts = {}
    for form, options in FORMS:
        linux = dict(zip(every, unmangle([linux_cli], options, every, 1 << 20)))
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            runs = pool.map(
                lambda part, options=options: unmangle([wine_run, "64", windows_cli], options,
                                                       part, 1 << 20), parts)
            windows = dict(zip(every, itertools.chain.from_iterable(runs)))
        texts[form] = (linux, windows)
    passed = True
    for folder in folders:
        print(f"{folder}:")
        for form, _ in FORMS:
            passed &= compare(form, names[folder], *texts[form])
    sys.exit(0 if passed else 1)


if __name__ == "__main__":
    main()
