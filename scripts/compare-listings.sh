#!/usr/bin/env bash
# Lists every PE file of Wine's DLL folders (both widths) and of the installed mingw-w64
# packages with two builds of lintwell-cli, in both modes as JSON, and tells whether the two
# outputs are byte-identical: the check that a change of structure changed no listing.
# Usage: scripts/compare-listings.sh OLD_CLI NEW_CLI
set -euo pipefail
old=$1
new=$2
list=$(mktemp)
out=$(mktemp -d)
trap 'rm -rf "$list" "$out"' EXIT
{
  find /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows \
    -maxdepth 1 -type f 2>/dev/null
  dpkg -l | awk '$1 == "ii" && /mingw/ { print $2 }' | xargs -r dpkg -L 2>/dev/null |
    while read -r path; do [ -f "$path" ] && echo "$path"; done
} | sort -u | while read -r path; do
  # PE files only: "MZ" at the start.
  [ "$(head -c 2 "$path" 2>/dev/null)" = "MZ" ] && echo "$path"
done >"$list"
count=$(wc -l <"$list")
status=0
for mode in exports imports; do
  for side in old new; do
    cli=$old
    [ "$side" = new ] && cli=$new
    xargs -a "$list" -d '\n' "$cli" "$mode" --json >"$out/$mode-$side.json" 2>/dev/null || true
  done
  if cmp -s "$out/$mode-old.json" "$out/$mode-new.json"; then
    echo "$mode: $count files, byte-identical ($(wc -c <"$out/$mode-new.json") bytes)"
  else
    echo "$mode: $count files, DIFFERENT:"
    diff "$out/$mode-old.json" "$out/$mode-new.json" | head -20
    status=1
  fi
done
exit $status
