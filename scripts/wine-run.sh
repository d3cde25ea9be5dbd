#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh BITS PROGRAM [ARGUMENTS...]
# 64-bit programs run under Wine's 64-bit loader directly. 32-bit programs run under 32-bit
# Wine emulated by qemu-i386, in a session of scripts/wine32-session.sh (a new one unless
# called inside one). Each bitness has its own Wine prefix under build/ (made on first use).
# Wine's messages are silenced.
set -euo pipefail
bits=$1
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEPREFIX="${LINTWELL_WINEPREFIX:-$root/build/wine$bits-prefix}"
case "$bits" in
  64)
    export WINEARCH=win64
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@"
    ;;
  32)
    export WINEARCH=win32
    unset WINELOADER
    exec "$root/scripts/wine32-session.sh" /usr/lib/wine/wine "$@"
    ;;
  *)
    echo "wine-run.sh: unsupported bitness $bits" >&2
    exit 2
    ;;
esac
