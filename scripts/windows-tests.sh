#!/usr/bin/env bash
# Cross-builds the Windows programs, 64- and 32-bit, with their tests; runs the reader's and
# core's tests under 64-bit Wine; checks that the Windows command-line tool prints the Linux
# one's JSON. Needs the default build (scripts/test.sh makes it first). Leaves no wineserver.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in win64 win32; do
  echo "==> $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
export WINEPREFIX="$PWD/build/wine64-prefix"
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
echo "==> win64 tests under Wine"
ctest --test-dir build/win64 --output-on-failure
echo "==> Windows and Linux command-line tools print the same JSON"
scripts/compare-cli-json.sh build/default build/win64 64
