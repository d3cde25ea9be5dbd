#!/usr/bin/env bash
# The import-library system against Wine's folders: `deps --missing` over every mingw-w64
# runtime DLL (both widths, both threading flavours, the Ada runtimes) and the tests' fixtures
# gives the same unresolved imports checked against Wine 8.0's DLLs and against what the
# mingw-w64 import libraries declare, the words naming the system that lacks a DLL aside.
# Known differences, none of which these files meet: Wine lacks DLLs and functions that Windows
# has and the import libraries declare (bcryptprimitives.dll, newer kernel32 functions), and the
# import libraries declare no forwarders, so a forwarder Wine could not follow is no miss there.
# Usage: check_import_library_system.sh LINTWELL_CLI FIXTURE_DIR
set -euo pipefail
cli=$1
fixtures=$2
files=()
for pattern in /usr/lib/gcc/x86_64-w64-mingw32/12-*/*.dll /usr/lib/gcc/x86_64-w64-mingw32/12-*/adalib/*.dll \
    /usr/x86_64-w64-mingw32/lib/*.dll /usr/lib/gcc/i686-w64-mingw32/12-*/*.dll \
    /usr/lib/gcc/i686-w64-mingw32/12-*/adalib/*.dll /usr/i686-w64-mingw32/lib/*.dll; do
  [ -e "$pattern" ] && files+=("$pattern")
done
while IFS= read -r file; do files+=("$file"); done < <(find "$fixtures" \( -name '*.dll' -o -name '*.exe' \) | sort)
[ "${#files[@]}" -gt 40 ] || { echo "check_import_library_system: only ${#files[@]} files" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cli" deps --missing "${files[@]}" | sed 's/ (Wine 8\.0 has no such DLL)$//' >"$scratch/wine.txt" || true
"$cli" deps --missing --system import-libraries "${files[@]}" |
  sed 's/ (the import libraries declare no such DLL)$//' >"$scratch/declared.txt" || true
[ -s "$scratch/wine.txt" ] || { echo "check_import_library_system: Wine's check found nothing missing" >&2; exit 1; }
if ! diff "$scratch/wine.txt" "$scratch/declared.txt"; then
  echo "check_import_library_system: the unresolved imports differ (< Wine, > import libraries)" >&2
  exit 1
fi
echo "check_import_library_system: ${#files[@]} files, $(wc -l <"$scratch/wine.txt") unresolved imports, the same against both systems"
