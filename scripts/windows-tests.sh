#!/usr/bin/env bash
# Cross-builds the Windows programs, 64- and 32-bit, with their tests; runs the reader's and
# core's tests and drives the viewer under Wine for each width (the 32-bit programs under
# emulated Wine, in one session of scripts/wine32-session.sh); checks that the Windows
# command-line tools of both widths print the Linux one's JSON. Needs the default build
# (scripts/test.sh makes it first). Every Wine step has a time limit; a failed step fails the
# script with its own output. Leaves no wineserver, X server or namespace behind.
set -euo pipefail
cd "$(dirname "$0")/.."
windows_path() { echo "Z:$(realpath "$1" | tr / '\\')"; }
xvfb=(xvfb-run -a -s "-screen 0 1024x768x24")

# step LIMIT COMMAND...: runs COMMAND for at most LIMIT seconds and, when it fails, says so
# after its output. timeout runs it in a process group of its own, which an interrupt of this
# script is passed on to.
running=
trap 'if [ -n "$running" ]; then kill -TERM "$running" 2>/dev/null || true; fi; exit 130' INT TERM
step() {
  local limit=$1 status=0
  shift
  timeout -k 10 "$limit" "$@" &
  running=$!
  wait "$running" || status=$?
  running=
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "windows-tests.sh: stopped after $limit s: $*" >&2
  elif [ "$status" -ne 0 ]; then
    echo "windows-tests.sh: failed with status $status: $*" >&2
  fi
  return "$status"
}

# The 32-bit steps, run inside the session (see the end of this script).
if [ "${1:-}" = --win32-steps ]; then
  echo "==> win32 tests under emulated Wine"
  # Once in a while a program under the emulator dies on a signal of qemu's own just after a
  # new prefix is made ("wine client error", then qemu's "uncaught target signal 11"): a test
  # that fails is run once more, and fails the step if it fails again.
  step 900 ctest --test-dir build/win32 --output-on-failure --timeout 600 --repeat until-pass:2
  echo "==> Lintwell32.exe driven under emulated Wine and Xvfb"
  step 300 "${xvfb[@]}" scripts/wine-run.sh 32 build/win32/tests/lintwell-viewer-check.exe \
    "$(windows_path build/win32/Lintwell32.exe)" "$(windows_path build/default/tests/fixtures/exports32.dll)"
  echo "==> Windows (64- and 32-bit) and Linux command-line tools print the same JSON"
  step 900 scripts/compare-cli-json.sh build/default build/win64 build/win32
  exit 0
fi

for preset in win64 win32; do
  echo "==> $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
wineserver64() { WINEPREFIX="$PWD/build/wine64-prefix" /usr/lib/wine/wineserver64 "$@"; }
trap 'wineserver64 -k 2>/dev/null || true' EXIT
echo "==> win64 tests under Wine"
step 900 ctest --test-dir build/win64 --output-on-failure --timeout 600
echo "==> Lintwell64.exe driven under Wine and Xvfb"
step 300 "${xvfb[@]}" scripts/wine-run.sh 64 build/win64/tests/lintwell-viewer-check.exe \
  "$(windows_path build/win64/Lintwell64.exe)" "$(windows_path build/default/tests/fixtures/exports64.dll)"
# The 64-bit tool runs again inside the session, with a wineserver of its own there.
wineserver64 -k 2>/dev/null || true
wineserver64 -w 2>/dev/null || true
start=$SECONDS
step 2400 scripts/wine32-session.sh "$0" --win32-steps
echo "==> 32-bit steps passed in $((SECONDS - start)) s"
