#!/usr/bin/env bash
# Makes shapes.dll and shapes-demo.exe, the samples that `scripts/run.sh` lists, from the
# sources beside this script with Debian's mingw-w64 compilers (g++-mingw-w64-x86-64-posix,
# and python3, from scripts/packages-test.txt). They are committed: the run command needs no cross compiler.
# Without the C and C++ runtimes (-nostdlib, no exceptions or RTTI) each file is a few KB, and
# with no time stamp and a fixed image base (the linker would derive one from the output path)
# the same compilers make the same bytes again.
# Usage: samples/build.sh [OUTPUT_FOLDER]   (default: this folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mkdir -p "${1:-$here}" && cd "${1:-$here}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cxx=x86_64-w64-mingw32-g++-posix
dlltool=x86_64-w64-mingw32-dlltool
flags=(-O2 -Wall -Wextra -Werror -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -nostdlib
  -Wl,--no-insert-timestamp)

"$cxx" "${flags[@]}" -s -shared -Wl,-e,DllMain -Wl,--image-base,0x180000000 -o "$out/shapes.dll" "$here/shapes.cpp" "$here/shapes.def" \
  -Wl,--out-implib,"$work/libshapes.a" -lkernel32
"$dlltool" -d "$here/shapes-ordinals.def" -l "$work/libshapes-ordinals.a"
"$dlltool" -d "$here/user32-delay.def" -y "$work/libuser32-delay.a"
# libmingwex holds the delay-load helper that loads USER32.dll at the first call.
"$cxx" "${flags[@]}" -Wl,-e,start -o "$work/shapes-demo.exe" "$here/shapes-demo.cpp" \
  "$work/libshapes.a" "$work/libshapes-ordinals.a" "$work/libuser32-delay.a" -lmingwex -lkernel32
# The linker (binutils 2.40) places dlltool's delay-import descriptor but leaves the header's
# delay-import directory empty: point it at the descriptor, which shapes-demo.cpp's terminator
# follows, then strip the program.
symbols=$(x86_64-w64-mingw32-nm "$work/shapes-demo.exe")
python3 - "$work/shapes-demo.exe" "$(awk '/ __DELAY_IMPORT_DESCRIPTOR_/ {print $1}' <<<"$symbols")" \
  "$(awk '/ DelayImportTableEnd$/ {print $1}' <<<"$symbols")" <<'PATCH'
import struct, sys
path, address, end = sys.argv[1], int(sys.argv[2], 16), int(sys.argv[3], 16)
assert end == address + 32, "the terminator does not follow the descriptor"
data = bytearray(open(path, "rb").read())
pe = struct.unpack_from("<I", data, 0x3C)[0]
optional = pe + 24
assert struct.unpack_from("<H", data, optional)[0] == 0x20B  # PE32+
image_base = struct.unpack_from("<Q", data, optional + 24)[0]
# Data directory 13 (delay imports): the descriptor and the all-zero one that ends the table.
struct.pack_into("<II", data, optional + 112 + 13 * 8, address - image_base, 64)
open(path, "wb").write(data)
PATCH
# Without SOURCE_DATE_EPOCH strip would write the time of day into the header.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$out/shapes-demo.exe" "$work/shapes-demo.exe"
