#!/usr/bin/env bash
# Sets everything up, builds Lintwell and lists the exports of FILE (default: a mingw-w64
# runtime DLL that the set-up installs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target lintwell-cli
file=${1:-/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll}
echo "==> exports of $file"
exec build/default/lintwell-cli exports "$file"
