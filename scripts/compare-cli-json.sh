#!/usr/bin/env bash
# Checks that the Windows command-line tools print what the Linux one prints, for both modes
# with --json and --json-lines, on a set of fixtures (with a missing file and a folder among
# them), and for an image read from standard input:
# compare-cli-json.sh LINUX_BUILD_DIR WIN_BUILD_DIR BITS...
# Each tool runs in the fixture's own folder with bare file names, so that the paths they
# print are the same.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_build=$(realpath "$1")
win_build=$(realpath "$2")
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fixtures="$linux_build/tests/fixtures"
mkdir -p "$work/dlls"
cp "$fixtures"/exports64.dll "$fixtures"/exports32.dll "$work/dlls/"
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$work/dlls/"
cp "$root"/fuzz/corpus/pe/* "$work/dlls/"
"$linux_build/bench/lintwell-make-bench-dll" "$work/dlls/generated-2048.dll" 2048 3125
for bits in 64 32; do
  mkdir -p "$work/win$bits"
  cp "$fixtures/win$bits/importer.exe" "$fixtures/win$bits/ordlib.dll" "$work/win$bits/"
done

failed=0
for bits in "$@"; do
  cli="$win_build/lintwell-cli$bits.exe"
  for folder in "$work"/dlls "$work"/win64 "$work"/win32; do
    files=()
    for file in "$folder"/*; do files+=("$(basename "$file")"); done
    for mode in exports imports; do
      for form in --json --json-lines --stdin; do
        if [ "$form" = --stdin ]; then
          arguments=(--json-lines -)
          input="$folder/${files[0]}"
        else
          arguments=("$form" "${files[@]}" missing.dll .)
          input=/dev/null
        fi
        (cd "$folder" && "$linux_build/lintwell-cli" "$mode" "${arguments[@]}" <"$input" \
           >"$work/linux.json" 2>/dev/null) || true
        (cd "$folder" && "$root/scripts/wine-run.sh" "$bits" "$cli" "$mode" "${arguments[@]}" \
           <"$input" >"$work/windows.json" 2>/dev/null) || true
        if [ ! -s "$work/linux.json" ] || [ ! -s "$work/windows.json" ]; then
          echo "lintwell-cli$bits.exe $mode $form: no JSON in $(basename "$folder")"
          failed=1
        elif ! cmp -s "$work/linux.json" "$work/windows.json"; then
          echo "lintwell-cli$bits.exe $mode $form differs from lintwell-cli in $(basename "$folder"):"
          diff "$work/linux.json" "$work/windows.json" | head -40
          failed=1
        fi
      done
    done
  done
done
exit $failed
