#!/usr/bin/env python3
"""Checks that scripts/packages-run.txt holds everything the run command needs on a fresh machine.

Every file outside the repository that a build read (the headers in Ninja's dependency log; the
compilers, libraries and tools its commands name; the packages' CMake configuration files) must
belong to a Debian package that the run set installs, directly or as a dependency, or to one that
every Debian system has (Essential, or Priority required). And each file that scripts/run.sh lists
when no FILE is given must be one of the repository's own.

Usage: check_run_packages.py SOURCE_DIR BUILD_DIR [OTHER_BUILD_DIR...]   (BUILD_DIR: a Ninja build
made with the run set's configuration, the tests left out; of the others, a build made with another
generator, only the build tool and compilers are checked)
"""

import os
import re
import subprocess
import sys


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


def files_read(build):
    """Absolute paths of the files the build read, as the build named them."""
    paths = set()
    for line in run("ninja", "-C", build, "-t", "deps").splitlines():
        if line.startswith("    "):
            paths.add(os.path.normpath(os.path.join(build, line.strip())))
    for token in re.split(r"[\s;:=]+", run("ninja", "-C", build, "-t", "commands")):
        if token.startswith("/"):
            paths.add(os.path.normpath(token))
    # The packages' CMake configuration that CMake read while configuring. (Libraries that a
    # find module looked up and found, but that nothing links, are not read: only what the
    # build's commands name counts.)
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            found = re.match(r"^[^#/][^:=]*_DIR:PATH=(/.*)$", line.rstrip("\n"))
            if found and os.path.isdir(found.group(1)):
                for name in os.listdir(found.group(1)):
                    if name.endswith(("Config.cmake", "-config.cmake")):
                        paths.add(os.path.join(found.group(1), name))
    return {path for path in paths if os.path.isfile(path)}


def build_programs(build):
    """The build tool and compilers a build's configuration chose (CMake runs them itself)."""
    paths = set()
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            found = re.match(r"^CMAKE_(MAKE_PROGRAM|C_COMPILER|CXX_COMPILER):[A-Z]+=(/.*)$",
                             line.rstrip("\n"))
            if found and os.path.isfile(found.group(2)):
                paths.add(found.group(2))
    return paths


def owning_packages(paths):
    """{path: package} for each path that a package installed (looked up as named and resolved)."""
    candidates = {}
    for path in paths:
        forms = [path, os.path.realpath(path)]
        # Debian 12 merges /lib into /usr/lib, but dpkg's database may know either name.
        for form in list(forms):
            if form.startswith("/usr/"):
                forms.append(form[4:])
            else:
                forms.append("/usr" + form)
        candidates[path] = list(dict.fromkeys(forms))
    every_form = sorted({form for forms in candidates.values() for form in forms})
    result = subprocess.run(["dpkg-query", "-S", *every_form], capture_output=True, text=True)
    owner = {}
    for line in result.stdout.splitlines():
        packages, _, form = line.partition(": ")
        if ", " not in packages and not packages.startswith("diversion"):
            owner[form] = packages.split(":")[0]
    return {path: next((owner[form] for form in forms if form in owner), None)
            for path, forms in candidates.items()}


def installed_packages():
    fields = "${Package}\t${Status}\t${Depends}\t${Pre-Depends}\t${Provides}\t${Essential}\t${Priority}\n"
    packages, providers = {}, {}
    for line in run("dpkg-query", "-W", "-f", fields).splitlines():
        name, status, depends, pre_depends, provides, essential, priority = line.split("\t")
        if not status.endswith(" installed"):
            continue
        packages[name] = {
            "depends": [d for d in (depends, pre_depends) if d],
            "base": essential == "yes" or priority == "required",
        }
        for provided in filter(None, (p.strip() for p in provides.split(","))):
            providers.setdefault(re.split(r"[\s(]", provided)[0], []).append(name)
    return packages, providers


def dependency_closure(roots, packages, providers):
    """The packages apt installs for roots: Depends and Pre-Depends followed, the first choice of
    each alternative (a virtual package through the providers installed here)."""
    seen = set()
    todo = list(roots)
    while todo:
        name = todo.pop().split(":")[0]
        if name in seen:
            continue
        seen.add(name)
        if name not in packages:
            todo.extend(providers.get(name, []))
            continue
        for field in packages[name]["depends"]:
            for clause in field.split(","):
                first = clause.split("|")[0].strip()
                todo.append(re.split(r"[\s(]", first)[0])
    return seen


def main():
    source, build = (os.path.realpath(folder) for folder in sys.argv[1:3])
    others = [os.path.realpath(folder) for folder in sys.argv[3:]]
    failures = []

    with open(os.path.join(source, "scripts", "packages-run.txt"), encoding="utf-8") as listed:
        run_set = [line.strip() for line in listed if line.strip() and not line.startswith("#")]
    packages, providers = installed_packages()
    base = [name for name, package in packages.items() if package["base"]]
    available = dependency_closure(run_set + base, packages, providers)

    read = files_read(build)
    for folder in [build] + others:
        read |= build_programs(folder)
    outside = sorted(path for path in read
                     if not inside(os.path.realpath(path), source)
                     and not inside(os.path.realpath(path), build))
    owners = owning_packages(outside)
    needed = {}
    for path, package in owners.items():
        if package is None:
            failures.append(f"{path}: read by the build, but no Debian package installed it")
        elif package not in available:
            needed.setdefault(package, []).append(path)
    for package, paths in sorted(needed.items()):
        more = f" and {len(paths) - 1} more" if len(paths) > 1 else ""
        failures.append(f"{package}: not in the run set or its dependencies, yet the build read "
                        f"{paths[0]}{more}")

    # The files the run command lists when no FILE is given come with the repository.
    with open(os.path.join(source, "scripts", "run.sh"), encoding="utf-8") as script:
        defaults = sorted(set(re.findall(r"\bsamples/[\w-]+\.(?:dll|exe)\b", script.read())))
    if not defaults:
        failures.append("scripts/run.sh names no sample under samples/ to list by default")
    tracked = None
    if os.path.isdir(os.path.join(source, ".git")) or os.path.isfile(os.path.join(source, ".git")):
        tracked = set(run("git", "-C", source, "ls-files", "samples").split())
    for path in defaults:
        if not os.path.isfile(os.path.join(source, path)):
            failures.append(f"{path}: listed by scripts/run.sh by default, but not in the repository")
        elif tracked is not None and path not in tracked:
            failures.append(f"{path}: listed by scripts/run.sh by default, but not committed")

    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(outside)} files from outside the repository read by the build, "
          f"from {len(set(owners.values()))} packages; defaults: {', '.join(defaults)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
