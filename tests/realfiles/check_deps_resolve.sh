#!/bin/bash
# Every PE file of Wine's DLL folders, both widths, checked by `lintwell-cli deps` against those
# folders (Wine loads its own DLLs: nothing may be missing), and the mingw-w64 runtimes with
# --dll-path to the mingw folders. Usage: check_deps_resolve.sh CLI
set -u
cli=$1
wine64=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
wine32=/usr/lib/i386-linux-gnu/wine/i386-windows
failed=0

# check NAME ARGS...: lintwell-cli deps --missing ARGS... must print nothing and exit 0.
check() {
  local name=$1
  shift
  local out status
  out=$("$cli" deps --missing "$@" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    echo "FAIL $name: exit status $status"
    printf '%s\n' "$out" | head -20
    failed=1
  else
    echo "$name: every import resolves"
  fi
}

# PE files only ("MZ" first, as deps -r picks them): a folder may hold other files too (Debian's
# wine64-tools puts import libraries, lib*.a, beside the DLLs).
pe_files() {
  local file
  for file in "$1"/*; do
    [ -f "$file" ] && [ "$(head -c 2 "$file" 2>/dev/null)" = MZ ] && printf '%s\n' "$file"
  done
}

for folder in "$wine64" "$wine32"; do
  mapfile -t files < <(pe_files "$folder")
  echo "$folder: ${#files[@]} PE files"
  check "$folder" "${files[@]}"
done
for bits in x86_64 i686; do
  check "mingw-w64 $bits runtimes" --dll-path "/usr/$bits-w64-mingw32/lib" \
    --dll-path "/usr/lib/gcc/$bits-w64-mingw32/12-posix" \
    "/usr/$bits-w64-mingw32/lib"/*.dll "/usr/lib/gcc/$bits-w64-mingw32/12-posix"/*.dll
done
exit $failed
