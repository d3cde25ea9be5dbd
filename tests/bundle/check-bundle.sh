#!/usr/bin/env bash
# The cross-compiling user's two lines, for each width: build a program that uses libstdc++,
# winpthread threads and zlib1.dll with the mingw-w64 compiler, then bundle it with --dll-path
# to the mingw folders into an empty folder. The bundle must hold exactly the program and the
# DLLs it needs, and the 64-bit one must start under Wine in a fresh prefix, with no WINEPATH,
# and print what it should (the program alone, without its DLLs, must not).
# Usage: check-bundle.sh LINTWELL_CLI SOURCE_DIR [32]  (32: the 32-bit bundle is also run, in
# an emulated session of scripts/wine32-session.sh)
set -euo pipefail
cli=$1
source_dir=$2
run32=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-bundle: $*" >&2; exit 1; }

for bits in 64 32; do
  if [ "$bits" = 64 ]; then triple=x86_64-w64-mingw32; gcc_s=libgcc_s_seh-1.dll
  else triple=i686-w64-mingw32; gcc_s=libgcc_s_dw2-1.dll; fi
  mkdir -p "$scratch/build$bits"
  "$triple-g++-posix" -O2 -o "$scratch/build$bits/shipped.exe" \
    "$source_dir/tests/bundle/shipped.cpp" -lz
  "$cli" bundle --dll-path "/usr/lib/gcc/$triple/12-posix" --dll-path "/usr/$triple/lib" \
    "$scratch/build$bits/shipped.exe" --to "$scratch/bundle$bits" >"$scratch/copied$bits.txt"
  got=$(cd "$scratch/bundle$bits" && ls | sort | tr '\n' ' ')
  want=$(printf '%s\n' shipped.exe zlib1.dll "$gcc_s" libstdc++-6.dll libwinpthread-1.dll |
    sort | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "the $bits-bit bundle holds $got, not $want"
  grep -q "^copied libstdc++-6.dll (mingw-w64 runtime) from /usr/lib/gcc/$triple/12-posix/" \
    "$scratch/copied$bits.txt" || fail "the $bits-bit copy list: $(cat "$scratch/copied$bits.txt")"
done

run() {
  local bits=$1 program=$2
  env -u WINEPATH LINTWELL_WINEPREFIX="$scratch/prefix$bits" \
    "$source_dir/scripts/wine-run.sh" "$bits" "$program" 2>>"$scratch/wine$bits.log"
}
# A start that fails is tried once more, as the Windows tests do: Wine (under emulation above
# all) has been seen to crash once just after making a fresh prefix.
starts() {
  local bits=$1 program=$2 out
  for attempt in 1 2; do
    if out=$(run "$bits" "$program" | tr -d '\r') && [[ "$out" == *"bundled and loaded with zlib "* ]]; then
      return 0
    fi
    echo "check-bundle: the $bits-bit bundle, attempt $attempt, printed: $out" >&2
    tail -n 20 "$scratch/wine$bits.log" >&2 || true
  done
  return 1
}
mkdir -p "$scratch/prefix64" "$scratch/alone"
cp "$scratch/build64/shipped.exe" "$scratch/alone/"
starts 64 "Z:${scratch//\//\\}\\bundle64\\shipped.exe" || fail "the 64-bit bundle did not start"
if run 64 "Z:${scratch//\//\\}\\alone\\shipped.exe" >/dev/null; then
  fail "the 64-bit program started without its DLLs: the check proves nothing"
fi
if [ "$run32" = 32 ]; then
  mkdir -p "$scratch/prefix32"
  starts 32 "Z:${scratch//\//\\}\\bundle32\\shipped.exe" || fail "the 32-bit bundle did not start"
fi
echo "check-bundle: the bundles hold what they need and start"
