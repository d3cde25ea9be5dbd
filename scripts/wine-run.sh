#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh BITS PROGRAM [ARGUMENTS...]
# 64-bit programs run under Wine's 64-bit loader directly. Each bitness has its own Wine
# prefix under build/ (made on first use). Wine's messages are silenced.
set -euo pipefail
bits=$1
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEPREFIX="${LINTWELL_WINEPREFIX:-$root/build/wine$bits-prefix}"
case "$bits" in
  64)
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@"
    ;;
  *)
    echo "wine-run.sh: unsupported bitness $bits" >&2
    exit 2
    ;;
esac
