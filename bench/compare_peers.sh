#!/usr/bin/env bash
# Times lintwell-cli against its peers from Debian's packages on the bench files and prints a
# table of medians and ratios. Usage: bench/compare_peers.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
runs=${2:-9}

missing=()
for package in pev llvm-14 binutils time python3 g++-mingw-w64-x86-64-posix; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

files="$build/bench-files"
mkdir -p "$files"
# Made again whenever the generator is newer than the file.
maker="$build/bench/lintwell-make-bench-dll"
[ "$files/generated-65536.dll" -nt "$maker" ] || "$maker" "$files/generated-65536.dll" 65536 100000
[ "$files/generated-6554.dll" -nt "$maker" ] || "$maker" "$files/generated-6554.dll" 6554 10000
cp -f /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll "$files/"
cp -f /usr/lib/gcc/x86_64-w64-mingw32/12-posix/adalib/libgnat-12.dll "$files/"

exec python3 "$here/compare_peers.py" "$build/lintwell-cli" "$runs" \
  "$files/generated-65536.dll" "$files/generated-6554.dll" "$files/libstdc++-6.dll" "$files/libgnat-12.dll"
