#!/usr/bin/env bash
# Sets everything up, then builds and runs every test in the normal and the sanitizer build,
# cross-builds the Windows programs and runs their tests under Wine, and gives each fuzz
# target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
for preset in default asan; do
  echo "==> $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j2
done
echo "==> tsan build: the viewer core's threads"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j2
scripts/windows-tests.sh
echo "==> fuzz smoke run"
scripts/fuzz-smoke.sh 20
