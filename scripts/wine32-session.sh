#!/usr/bin/env bash
# Runs COMMAND where 32-bit Windows programs can run: wine32-session.sh COMMAND [ARGUMENTS...]
# This kernel cannot run 32-bit x86 code itself, so COMMAND runs in a private user, mount and
# PID namespace whose own binfmt_misc hands i386 ELF programs to qemu-i386; the host's
# binfmt_misc is never touched. One wineserver serves the 32-bit prefix for the whole command,
# since starting it costs most of a short program's time. When COMMAND ends, or the session is
# killed, every process started inside ends with it: Wine's helpers, the wineserver, an X server.
# Inside a session already, COMMAND simply runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
entry=/proc/sys/fs/binfmt_misc/lintwell-i386

if [ "${1:-}" != --inside ]; then
  if [ -n "${LINTWELL_WINE32_SESSION:-}" ] && [ -e "$entry" ]; then exec "$@"; fi
  # The namespace's first process is the inner part below; --kill-child ends it, and with it the
  # whole PID namespace, when unshare is killed (for instance by a time limit).
  exec unshare --user --map-root-user --mount --pid --fork --mount-proc --kill-child \
    "$0" --inside "$@"
fi
shift

mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
# F: the kernel opens qemu-i386 now, so it is found whatever root a program later sees.
printf '%s' ':lintwell-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' \
  >/proc/sys/fs/binfmt_misc/register
export LINTWELL_WINE32_SESSION=1
export WINEARCH=win32
export WINEPREFIX="${LINTWELL_WINEPREFIX:-$root/build/wine32-prefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
unset WINELOADER

# Some of Wine's helper processes crash under qemu ("uncaught target signal 11"), which is
# harmless to the programs run here; no core file of them is written into the current folder.
ulimit -c 0

# This process is the namespace's init: it gets only the signals it handles, and when it ends
# the kernel kills every other process in the namespace. Stopped, it first asks them all to
# end and gives them a few seconds to tidy up (an X server removes its lock file). COMMAND
# runs in the background so that a signal is handled at once.
stop() {
  kill -TERM -1 2>/dev/null || true
  for _ in {1..20}; do
    kill -0 -1 2>/dev/null || break
    sleep 0.25
  done
  exit "$1"
}
trap 'stop 143' TERM
trap 'stop 130' INT
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  # The first program run makes the prefix; its wineserver ends before the lasting one starts.
  echo "wine32-session.sh: making the Wine prefix $WINEPREFIX" >&2
  /usr/lib/wine/wine cmd /c exit >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver64 -w
fi
/usr/lib/wine/wineserver64 -p
# Wine's service processes start with the first program and live as long as the wineserver;
# they keep the output handles they were started with. Started here, they hold none of
# COMMAND's pipes open.
/usr/lib/wine/wine cmd /c exit </dev/null >/dev/null 2>&1 || true
status=0
"$@" <&0 &
wait $! || status=$?
/usr/lib/wine/wineserver64 -k 2>/dev/null || true
exit $status
