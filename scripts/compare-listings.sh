#!/usr/bin/env bash
# Lists every PE file of Wine's DLL folders (both widths), of the installed mingw-w64 packages
# and the tests' fixtures (those of the default build, when it has made them) with two builds of
# lintwell-cli, in both modes, as JSON with and without unmangling, as JSON lines and as text,
# and tells whether the two outputs (standard output and standard error) are byte-identical: the
# check that a change of structure changed no listing.
# Usage: scripts/compare-listings.sh OLD_CLI NEW_CLI
set -euo pipefail
old=$1
new=$2
root=$(cd "$(dirname "$0")/.." && pwd)
list=$(mktemp)
out=$(mktemp -d)
trap 'rm -rf "$list" "$out"' EXIT
{
  {
    find /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows \
      -maxdepth 1 -type f 2>/dev/null
    dpkg -l | awk '$1 == "ii" && /mingw/ { print $2 }' | xargs -r dpkg -L 2>/dev/null |
      while read -r path; do [ -f "$path" ] && echo "$path"; done
  } | sort -u | while read -r path; do
    # PE files only: "MZ" at the start.
    [ "$(head -c 2 "$path" 2>/dev/null)" = "MZ" ] && echo "$path"
  done
  # The fixtures whole, files that are no PE image among them: their failures are compared too.
  for fixtures in "$root/build/default/tests/fixtures" "$root/tests/fixtures"; do
    [ -d "$fixtures" ] && find "$fixtures" -type f | sort
  done | grep -v '/fixtures/arm' # the ARM machines' fixtures: theirs is not an x86/x64 listing
} >"$list"
count=$(wc -l <"$list")
status=0
for mode in exports imports; do
  for form in "--json" "--json --no-unmangle" "--json-lines" "--count" "--count --no-unmangle"; do
    name="$mode ${form}"
    for side in old new; do
      cli=$old
      [ "$side" = new ] && cli=$new
      # shellcheck disable=SC2086 # the form is two options at most, split on purpose
      xargs -a "$list" -d '\n' "$cli" "$mode" $form >"$out/$side.out" 2>"$out/$side.err" || true
    done
    if cmp -s "$out/old.out" "$out/new.out" && cmp -s "$out/old.err" "$out/new.err"; then
      echo "$name: $count files, byte-identical ($(wc -c <"$out/new.out") bytes)"
    else
      echo "$name: $count files, DIFFERENT:"
      diff "$out/old.out" "$out/new.out" | head -20 || true
      diff "$out/old.err" "$out/new.err" | head -20 || true
      status=1
    fi
  done
done
exit $status
