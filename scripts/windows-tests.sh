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
echo "==> Lintwell64.exe driven under Wine and Xvfb"
windows_path() { echo "Z:$(realpath "$1" | tr / '\\')"; }
xvfb-run -a -s "-screen 0 1024x768x24" scripts/wine-run.sh 64 build/win64/tests/lintwell-viewer-check.exe \
  "$(windows_path build/win64/Lintwell64.exe)" "$(windows_path build/default/tests/fixtures/exports64.dll)"
echo "==> Windows and Linux command-line tools print the same JSON"
scripts/compare-cli-json.sh build/default build/win64 64
