#!/usr/bin/env bash
# Shows how time and memory grow with the file's size on hostile tables: makes each kind of file
# at two sizes, ten times apart, lists it with `lintwell-cli` (imports, exports, or the JSON the
# row names) and prints the wall time, the peak memory, its ratio to the file's size and that of
# what the file adds to the program's own peak, the bytes written, and the time's growth. Last,
# standard input that never ends is read up to its limit and refused.
# Usage: bench/hostile_bounds.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
files="$build/bench-files"
mkdir -p "$files"
make_file() {
  [ -f "$files/$1" ] || "$build/bench/lintwell-make-hostile-file" "$files/$1" "$2" "$3"
}
# name, kind, N, listing arguments
rows=(
  "descriptors-100k descriptors 100000 imports"
  "descriptors-1m descriptors 1000000 imports"
  "thunks-10mb thunks 10000000 imports"
  "thunks-100mb thunks 100000000 imports"
  "exports-250k exports 250000 exports"
  "exports-2500k exports 2500000 exports"
  "overlapping-5k overlapping 5000 imports"
  "overlapping-50k overlapping 50000 imports"
  # Bound-import names: a run of 0x01 bytes to the end of the file, and 8,000 descriptors
  # naming one long string.
  "boundrun-400k boundrun 400000 imports"
  "boundrun-4mb boundrun 4000000 imports"
  "boundshared-400k boundshared 400000 imports"
  "boundshared-4mb boundshared 4000000 imports"
  # Many entries sharing one 64 KB string: forwarder notes of exports and of imports, and names
  # in JSON and in text.
  "forwarders-1600 forwarders 1600 exports"
  "forwarders-16k forwarders 16384 exports"
  "fwdimports-1600 forwarders 1600 imports"
  "fwdimports-16k forwarders 16384 imports"
  "jsonnames-50 sharednames 50 exports --json"
  "jsonnames-4096 sharednames 4096 exports --json"
  "jsonlines-50 sharednames 50 exports --json-lines"
  "jsonlines-4096 sharednames 4096 exports --json-lines"
  "textnames-6500 sharednames 6553 exports"
  "textnames-65k sharednames 65535 exports"
)
for row in "${rows[@]}"; do
  read -r name kind n _ <<<"$row"
  make_file "$name.dll" "$kind" "$n"
done

# The program's own peak with no file, to tell what a file adds.
base=$(/usr/bin/time -f '%M' "$build/lintwell-cli" --version 2>&1 >/dev/null | tail -1)
printf 'lintwell-cli alone: %d KiB\n' "$base"
printf '%-20s %11s %8s %10s %9s %10s %12s\n' file bytes seconds "peak KiB" peak/size \
  added/size "bytes out"
declare -A seconds
for row in "${rows[@]}"; do
  read -r name _ _ args <<<"$row"
  file="$files/$name.dll"
  bytes=$(stat -c %s "$file")
  # A file whose tables cannot be listed fails with a message: the cost of saying so counts.
  # shellcheck disable=SC2086
  read -r wall peak < <( (/usr/bin/time -f '%e %M' "$build/lintwell-cli" $args "$file" \
    2>&1 >/dev/null || true) | tail -1)
  # shellcheck disable=SC2086
  out=$( ("$build/lintwell-cli" $args "$file" 2>/dev/null || true) | wc -c)
  seconds[$name]=$wall
  printf '%-20s %11d %8s %10d %9.1f %10.1f %12d\n' "$name" "$bytes" "$wall" "$peak" \
    "$(awk -v p="$peak" -v b="$bytes" 'BEGIN { print p * 1024 / b }')" \
    "$(awk -v p="$peak" -v a="$base" -v b="$bytes" 'BEGIN { print (p - a) * 1024 / b }')" "$out"
done
for ((i = 0; i < ${#rows[@]}; i += 2)); do
  read -r a _ <<<"${rows[i]}"
  read -r b _ <<<"${rows[i + 1]}"
  printf 'time growth %s -> %s: %.1fx for about 10x the size\n' "$a" "$b" \
    "$(awk -v a="${seconds[$a]}" -v b="${seconds[$b]}" 'BEGIN { print (a > 0 ? b / a : 0) }')"
done

# Standard input without end: an image's headers, then zeros. Refused after 4 GiB and one byte
# (the limit), holding at most that much; the time is that of reading it.
stream() { head -c 4096 "$files/exports-250k.dll"; cat /dev/zero; }
read -r wall peak < <( (stream | /usr/bin/time -f '%e %M' "$build/lintwell-cli" exports - \
  2>&1 >/dev/null || true) | tail -1)
printf 'endless standard input: %s s, peak %d KiB\n' "$wall" "$peak"
