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
# Starting Wine: the lasting wineserver first, then a first program, which makes the prefix
# when there is none and starts Wine's service processes (they live as long as the wineserver
# and keep the output handles they were started with: started here, they hold none of COMMAND's
# pipes open). The wineserver comes first because one that Wine starts by itself (-p0) ends the
# moment no program is connected to it, while the prefix's set-up under emulation starts and
# ends programs for a minute or more. Even so a set-up now and then never finishes, every
# program of it waiting on a pipe. So a start that stops making progress (less than a second of
# processor time used by Wine's programs, and no file of the prefix written, in
# LINTWELL_WINE_STALL_LIMIT seconds), that loses its wineserver, or that is not done in
# LINTWELL_WINE_START_LIMIT seconds is stopped, said with what was running, and tried once more
# with a fresh prefix.
wine=${LINTWELL_WINE:-/usr/lib/wine/wine}
wineserver=${LINTWELL_WINESERVER:-/usr/lib/wine/wineserver64}
stall_limit=${LINTWELL_WINE_STALL_LIMIT:-60}
start_limit=${LINTWELL_WINE_START_LIMIT:-300}
ticks_per_second=$(getconf CLK_TCK)
# Written when the first program of a new prefix has ended well: a prefix without it is unfinished.
ready="$WINEPREFIX/.lintwell-prefix-ready"

# This namespace's /proc shows only its own processes.
server_running() {
  local comm name=${wineserver##*/} running
  for comm in /proc/[0-9]*/comm; do
    read -r running <"$comm" 2>/dev/null || continue
    [ "$running" = "${name:0:15}" ] && return 0
  done
  return 1
}
# The processor time (in clock ticks) that Wine's programs have used since the last call, added
# up per process so that one that ends takes none away; the wineserver and this script are left
# out, as they wake now and then even when every program waits. Kept in used_ticks.
declare -A seen_ticks=()
used_ticks=0
count_ticks() {
  local stat pid fields ticks server=${wineserver##*/}
  used_ticks=0
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    [ "$pid" = $$ ] && continue
    read -r fields 2>/dev/null <"$stat" || continue
    [[ $fields == *"(${server:0:15})"* ]] && continue
    read -r -a fields <<<"${fields##*) }"
    ticks=$((fields[11] + fields[12]))
    used_ticks=$((used_ticks + ticks - ${seen_ticks[$pid]:-0}))
    seen_ticks[$pid]=$ticks
  done
}
# The prefix's files and their sizes: a text that changes as the set-up writes them.
prefix_state() {
  find "$WINEPREFIX" -printf '%s\n' 2>/dev/null | awk '{n++; s+=$1} END {print n, s}'
}
# Says why the start failed and what was running, then ends every process here but this one.
give_up() {
  echo "wine32-session.sh: Wine did not start: $1" >&2
  echo "wine32-session.sh: the prefix holds $(find "$WINEPREFIX" 2>/dev/null | wc -l) files; running:" >&2
  ps -eo pid,stat,wchan:16,etimes,args 2>/dev/null | grep -v ' ps -eo ' | sed 's/^/    /' >&2 || true
  "$wineserver" -k 2>/dev/null || true
  kill -KILL -1 2>/dev/null || true
  for _ in {1..20}; do
    kill -0 -1 2>/dev/null || break
    sleep 0.25
  done
}
start_wine() {
  if [ ! -e "$ready" ]; then
    rm -rf "$WINEPREFIX"
    echo "wine32-session.sh: making the Wine prefix $WINEPREFIX" >&2
  fi
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 &
  local first=$! begun=$SECONDS changed=$SECONDS files="" now ticks_since=0 status=0
  seen_ticks=()
  while kill -0 "$first" 2>/dev/null; do
    sleep 1
    if ! kill -0 "$first" 2>/dev/null; then break; fi
    if ! server_running; then
      give_up "the wineserver ended while the first program ran"
      return 1
    fi
    # Progress: a file of the prefix written, or a second of processor time used by the programs
    # since the last progress (a hung start uses next to none: every program waits on a pipe).
    count_ticks
    ticks_since=$((ticks_since + used_ticks))
    now=$(prefix_state)
    if [ "$now" != "$files" ] || ((ticks_since >= ticks_per_second)); then
      files=$now
      ticks_since=0
      changed=$SECONDS
    elif ((SECONDS - changed >= stall_limit)); then
      give_up "nothing progressed for $stall_limit s ($((SECONDS - begun)) s after the start)"
      return 1
    fi
    if ((SECONDS - begun >= start_limit)); then
      give_up "not started after $start_limit s"
      return 1
    fi
  done
  wait "$first" || status=$?
  if [ ! -e "$ready" ]; then
    # The lasting wineserver keeps the registry in memory and writes system.reg only now and
    # then: a fast start ends before it is written, so the prefix's Windows folder is the sign.
    if [ "$status" -ne 0 ] || [ ! -d "$WINEPREFIX/drive_c/windows/system32" ]; then
      give_up "the first program in the new prefix ended with status $status"
      return 1
    fi
    touch "$ready"
    made=1
    echo "wine32-session.sh: the prefix was made in $((SECONDS - begun)) s" >&2
  fi
}
made=
if ! start_wine; then
  echo "wine32-session.sh: trying once more with a fresh prefix" >&2
  rm -rf "$WINEPREFIX"
  if ! start_wine; then
    echo "wine32-session.sh: Wine did not start twice; giving up" >&2
    exit 1
  fi
fi
# A prefix just made is used by a Wine started afresh, as one made earlier is: under the Wine
# that had made it, the first test program to open a window found no desktop to open it on.
if [ -n "$made" ]; then
  # The registry first, which the lasting server writes every 30 s: a Wine started on a prefix
  # without it sets the prefix up again.
  for _ in {1..45}; do
    [ -e "$WINEPREFIX/system.reg" ] && break
    sleep 1
  done
  "$wineserver" -k 2>/dev/null || true
  for _ in {1..40}; do
    server_running || break
    sleep 0.25
  done
  if ! start_wine; then
    echo "wine32-session.sh: Wine did not start again in the new prefix; giving up" >&2
    exit 1
  fi
fi
status=0
"$@" <&0 &
wait $! || status=$?
"$wineserver" -k 2>/dev/null || true
exit $status
