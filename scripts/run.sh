#!/usr/bin/env bash
# Sets everything up, builds Lintwell and starts the viewer on FILE. Without a display it says so
# and lists FILE's exports with lintwell-cli instead, so that the program is seen at work either
# way. Without FILE it shows the samples that come with the repository (samples/: a DLL whose
# exports and a program whose imports show what Lintwell reads), so that nothing else is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
# Without the tests, whose packages the run set leaves out (scripts/test.sh turns them on again).
cmake --preset default -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset default --target lintwell lintwell-cli
sample_dll=samples/shapes.dll
sample_exe=samples/shapes-demo.exe
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/lintwell "${1:-$sample_dll}"
fi
if [ $# -gt 0 ]; then
  echo "lintwell: the viewer needs a display and there is none; here is lintwell-cli exports $1 instead."
  exec build/default/lintwell-cli exports "$1"
fi
echo "lintwell: the viewer needs a display and there is none; here is what lintwell-cli lists of the"
echo "samples instead (samples/README.md says what they hold)."
echo
echo "==> lintwell-cli exports $sample_dll <=="
build/default/lintwell-cli exports "$sample_dll"
echo
echo "==> lintwell-cli imports $sample_exe <=="
exec build/default/lintwell-cli imports "$sample_exe"
