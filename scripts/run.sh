#!/usr/bin/env bash
# Sets everything up, builds Lintwell and starts the viewer. Without a display it says so and
# lists the exports of FILE (default: a mingw-w64 runtime DLL the set-up installs) with
# lintwell-cli instead, so that the program is seen at work either way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
# Without the tests, whose packages the run set leaves out (scripts/test.sh turns them on again).
cmake --preset default -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset default --target lintwell lintwell-cli
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/lintwell
fi
file=${1:-/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll}
echo "lintwell: the viewer needs a display and there is none; here is lintwell-cli exports $file instead."
exec build/default/lintwell-cli exports "$file"
