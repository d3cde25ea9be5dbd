#!/usr/bin/env bash
# Shows how time and memory grow with the file's size on hostile tables: makes each kind of file
# at two sizes, ten times apart, lists it with `lintwell-cli` (imports, or exports for the export
# table) and prints the wall time, the peak memory, its ratio to the file's size and that of what
# the file adds to the program's own peak, and the time's growth.
# Usage: bench/hostile_bounds.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
files="$build/bench-files"
mkdir -p "$files"
make_file() {
  [ -f "$files/$1" ] || "$build/bench/lintwell-make-hostile-file" "$files/$1" "$2" "$3"
}
make_file descriptors-100k.dll descriptors 100000
make_file descriptors-1m.dll descriptors 1000000
make_file thunks-10mb.dll thunks 10000000
make_file thunks-100mb.dll thunks 100000000
make_file exports-250k.dll exports 250000
make_file exports-2500k.dll exports 2500000
make_file overlapping-5k.exe overlapping 5000
make_file overlapping-50k.exe overlapping 50000

# The program's own peak with no file, to tell what a file adds.
base=$(/usr/bin/time -f '%M' "$build/lintwell-cli" --version 2>&1 >/dev/null | tail -1)
printf 'lintwell-cli alone: %d KiB\n' "$base"
printf '%-22s %12s %10s %12s %10s %12s\n' file bytes seconds "peak KiB" "peak/size" "added/size"
declare -A seconds
for name in descriptors-100k descriptors-1m thunks-10mb thunks-100mb exports-250k exports-2500k \
  overlapping-5k overlapping-50k; do
  file=$(ls "$files/$name".*)
  mode=imports
  [[ $name == exports-* ]] && mode=exports
  bytes=$(stat -c %s "$file")
  # A file whose tables cannot be listed fails with a message: the cost of saying so counts.
  read -r wall peak < <( (/usr/bin/time -f '%e %M' "$build/lintwell-cli" "$mode" "$file" \
    2>&1 >/dev/null || true) | tail -1)
  seconds[$name]=$wall
  printf '%-22s %12d %10s %12d %10.1f %12.1f\n' "$name" "$bytes" "$wall" "$peak" \
    "$(awk -v p="$peak" -v b="$bytes" 'BEGIN { print p * 1024 / b }')" \
    "$(awk -v p="$peak" -v a="$base" -v b="$bytes" 'BEGIN { print (p - a) * 1024 / b }')"
done
for pair in "descriptors-100k descriptors-1m" "thunks-10mb thunks-100mb" \
  "exports-250k exports-2500k" "overlapping-5k overlapping-50k"; do
  set -- $pair
  printf 'time growth %s -> %s: %.1fx for 10x the size\n' "$1" "$2" \
    "$(awk -v a="${seconds[$1]}" -v b="${seconds[$2]}" 'BEGIN { print b / a }')"
done
