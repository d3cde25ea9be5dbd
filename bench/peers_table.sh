#!/usr/bin/env bash
# The README's table of lintwell-cli against its peers: readpe, objdump -p, winedump,
# llvm-readobj-22 and pefile, on the README's files (the generated DLLs, the mingw-w64 C++ and
# Ada runtimes, Wine's msvcp140.dll, both widths where they exist), interleaved, with callgrind
# instruction counts. Usage: bench/peers_table.sh [BUILD_DIR] [RUNS] [OLD_CLI]
# OLD_CLI, when given, is the build before: deps' instructions are set against it. LINTWELL_CLI
# names another program to measure than the build's.
# Missing peers are installed (pev, binutils, llvm-22, python3-pefile, valgrind); winedump is
# taken out of Debian's wine64-tools package into the build folder, not installed (the package
# puts import libraries into Wine's DLL folder, which the tests read).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
runs=${2:-11}
old=${3:-}

missing=()
for package in pev binutils llvm-22 python3-pefile valgrind time g++-mingw-w64-x86-64-posix \
  g++-mingw-w64-i686-posix wine64 wine32:i386; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
tools="$build/bench-tools"
winedump="$tools/usr/lib/wine/winedump"
if [ ! -x "$winedump" ]; then
  mkdir -p "$tools"
  (cd "$tools" && apt-get download wine64-tools >/dev/null && dpkg -x wine64-tools_*.deb .)
fi

files="$build/bench-files"
mkdir -p "$files"
maker="$build/bench/lintwell-make-bench-dll"
[ "$files/generated-65536.dll" -nt "$maker" ] || "$maker" "$files/generated-65536.dll" 65536 100000
[ "$files/generated-6554.dll" -nt "$maker" ] || "$maker" "$files/generated-6554.dll" 6554 10000
cp -f /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll "$files/libstdc++-6-x64.dll"
cp -f /usr/lib/gcc/i686-w64-mingw32/12-posix/libstdc++-6.dll "$files/libstdc++-6-x86.dll"
cp -f /usr/lib/gcc/x86_64-w64-mingw32/12-posix/adalib/libgnat-12.dll "$files/"
cp -f /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/msvcp140.dll "$files/msvcp140-x64.dll"
cp -f /usr/lib/i386-linux-gnu/wine/i386-windows/msvcp140.dll "$files/msvcp140-x86.dll"

exec python3 "$here/peers_table.py" "${LINTWELL_CLI:-$build/lintwell-cli}" "$runs" "$winedump" \
  ${old:+--baseline "$old"} \
  "$files/generated-65536.dll" "$files/generated-6554.dll" "$files/libstdc++-6-x64.dll" \
  "$files/libstdc++-6-x86.dll" "$files/libgnat-12.dll" "$files/msvcp140-x64.dll" \
  "$files/msvcp140-x86.dll"
