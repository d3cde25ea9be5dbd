#!/usr/bin/env bash
# The samples that `scripts/run.sh` lists by default: their listings show each kind of entry they
# are there to show, and samples/build.sh makes the committed bytes again from the sources.
# Usage: check_samples.sh LINTWELL_CLI SOURCE_DIR SCRATCH
set -euo pipefail
cli=$1
samples=$2/samples
scratch=$3
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

exports=$("$cli" exports --count "$samples/shapes.dll") || fail "exports of shapes.dll: status $?"
imports=$("$cli" imports --count "$samples/shapes-demo.exe") || fail "imports of shapes-demo.exe: status $?"
# Each line must appear whole.
while IFS='|' read -r mode line why; do
  if [ "$mode" = exports ]; then listing=$exports; else listing=$imports; fi
  grep -qxF -- "$line" <<<"$listing" || fail "$mode: no line \"$line\" ($why)"
done <<'LINES'
exports|geometry::Circle::Area|a GCC C++ name unmangled
exports|geometry::Largest<int>|a function template's GCC name unmangled
exports|geometry::Square::Area|a Microsoft-decorated name undecorated
exports|geometry::Square::Square|a Microsoft-decorated constructor undecorated
exports|geometry.Square.Area|a Borland-decorated name unmangled
exports|ShapeVersion|exported data, shown in a 64-bit image
exports|Beep (Forward --> KERNEL32.Beep)|a forwarder
exports|TickCount (Forward --> KERNEL32.GetTickCount)|a forwarder under another name
exports|[16] Exported Functions|16 slots: ordinals 1 to 16
imports|shapes.dll-->DescribeShape|an import by ordinal named from the DLL beside the program
imports|shapes.dll-->geometry::Circle::Circle|an import of a GCC C++ name
imports|shapes.dll-->ShapeCount|an import by name
imports|user32.dll-->MessageBoxW|a delay import
imports|kernel32.dll-->WriteFile|an import from a system DLL
LINES
# Ordinal 4 is a gap and ordinal 5 has no name: two empty lines.
[ "$(grep -c '^$' <<<"$exports")" -eq 2 ] || fail "exports: not two empty lines (a gap, a slot without a name)"

# The committed files are what their sources make (only where the cross compiler is installed,
# as the test set does).
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  rm -rf "$scratch"
  "$samples/build.sh" "$scratch" >/dev/null
  for file in shapes.dll shapes-demo.exe; do
    cmp -s "$scratch/$file" "$samples/$file" ||
      fail "samples/build.sh makes another $file than the committed one: run it and commit the result"
  done
  rm -rf "$scratch"
fi
[ "$failed" -eq 0 ] && echo "the samples list as meant"
exit $failed
