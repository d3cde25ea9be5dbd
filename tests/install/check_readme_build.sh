#!/usr/bin/env bash
# Runs the README's install build as a newcomer types it, in a copy of the sources (what a fresh
# clone holds): the configure-and-build line exactly (Ninja, no preset, no build type), the same
# line once more without "-G Ninja" (CMake's default generator), and the install line into a
# scratch prefix, which check_install.sh then checks. Leaves the Ninja build in
# SCRATCH/src/build/release for check_run_packages.py.
# Usage: check_readme_build.sh SOURCE_DIR SCRATCH VERSION
set -euo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$2
version=$3
rm -rf "$scratch"
mkdir -p "$scratch/src"

# The README's lines, found by their start: a changed README changes what is run.
build_line=$(grep -E '^    cmake -S \. -B build/release ' "$source_dir/README.md" | head -n 1 | sed 's/^    //')
install_line=$(grep -E '^    cmake --install build/release ' "$source_dir/README.md" | head -n 1 | sed 's/^    //')
expected='cmake -S . -B build/release -G Ninja -DBUILD_TESTING=OFF && cmake --build build/release'
if [ "$build_line" != "$expected" ]; then
  echo "FAILED: the README's build line is \"$build_line\"; this test runs \"$expected\""
  exit 1
fi
[ -n "$install_line" ] || {
  echo "FAILED: the README has no \"cmake --install build/release\" line"
  exit 1
}

# The repository's files as a clone has them (and any new file not yet committed), nothing built.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/src" 2>/dev/null || true)
  # The release date comes from the last commit, as in a clone.
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
else
  tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$scratch/src" -xf -
fi
cd "$scratch/src"
# Nothing from the caller's build settings: a newcomer's shell sets none of them. Without a
# parallel level, make builds one file at a time.
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_GENERATOR CMAKE_BUILD_TYPE CMAKE_TOOLCHAIN_FILE
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}

step() {
  local begun=$SECONDS
  echo "==> $1"
  if ! bash -c "$1" >"$scratch/step.log" 2>&1; then
    tail -n 40 "$scratch/step.log"
    echo "FAILED: $1"
    exit 1
  fi
  echo "    passed in $((SECONDS - begun)) s"
}
step "$build_line"
# Once more with CMake's default generator, in a folder of its own (a folder keeps its generator).
make_line=${build_line//-G Ninja /}
step "${make_line//build\/release/build/release-make}"
step "${install_line/--prefix \/usr\/local/--prefix $scratch/prefix}"
bash "$source_dir/tests/install/check_install.sh" "$scratch/src/build/release" "$scratch/prefix" "$version"
