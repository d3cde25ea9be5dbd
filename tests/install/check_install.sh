#!/usr/bin/env bash
# Installs a build into a scratch prefix as `cmake --install` does for a user or a package, and
# checks what lands there: both programs (stripped, the command line answering), the desktop
# entry (valid for desktop-file-validate), the icon at every size, the man pages (compressed, no
# roff warnings), the documents where the installed viewer looks for them, and the lists the
# installed programs save going to the user's data folder.
# Usage: check_install.sh BUILD_DIR PREFIX VERSION
set -euo pipefail
build=$1
prefix=$2
version=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

for path in bin/lintwell bin/lintwell-cli share/applications/lintwell.desktop \
  share/mime/packages/lintwell.xml share/icons/hicolor/scalable/apps/lintwell.svg \
  share/man/man1/lintwell.1.gz share/man/man1/lintwell-cli.1.gz \
  share/doc/lintwell/Changelog.txt share/doc/lintwell/EULA.txt share/doc/lintwell/json.md \
  share/doc/lintwell/lintwell-listing.schema.json share/doc/lintwell/copyright \
  share/doc/lintwell/changelog.gz; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
done

for program in lintwell lintwell-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program cannot be run"
  if readelf -S "$prefix/bin/$program" 2>/dev/null | grep -qE '\.debug_|\.symtab'; then
    fail "bin/$program keeps debug information or symbols"
  fi
done
said=$("$prefix/bin/lintwell-cli" --version) || fail "lintwell-cli --version failed"
[ "$said" = "lintwell-cli $version" ] || fail "lintwell-cli --version says \"$said\""

desktop=$prefix/share/applications/lintwell.desktop
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate: $report"
fi
grep -qx 'Exec=lintwell %f' "$desktop" || fail "the desktop entry does not start lintwell with the file"
grep -q '^MimeType=.*application/x-ms-dos-executable;' "$desktop" ||
  fail "the desktop entry names no PE file type"

for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/lintwell.png
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
  elif ! file "$png" | grep -q "PNG image data, $size x $size,"; then
    fail "the ${size}x${size} icon is $(file -b "$png")"
  fi
done

for page in lintwell lintwell-cli; do
  text=$(gzip -dc "$prefix/share/man/man1/$page.1.gz") || fail "$page.1.gz is not gzip data"
  warnings=$(groff -man -ww -z 2>&1 <<<"$text")
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  grep -q "^\.TH .*\"Lintwell $version\"" <<<"$text" || fail "$page.1 names another version"
done
# The manual's unmangle example, run: each name unmangles, to the lines the manual shows after it.
example=$(gzip -dc "$prefix/share/man/man1/lintwell-cli.1.gz" | grep '^lintwell\\-cli unmangle ' |
  sed -e 's/\\-/-/g' -e 's/\\&//g' -e "s/\\\\(aq/'/g")
if [ -z "$example" ]; then
  fail "lintwell-cli.1 shows no unmangle example"
else
  said=$(cd "$prefix/bin" && eval "./$example") || fail "the manual's example \"$example\" failed"
  while IFS=$'\t' read -r scheme text; do
    [ "$scheme" != none ] || fail "the manual's example \"$example\" has a name that does not unmangle: $text"
    gzip -dc "$prefix/share/man/man1/lintwell-cli.1.gz" | grep -qxF "$scheme	$text" ||
      fail "the manual does not show \"$scheme	$text\", which its example prints"
  done <<<"$said"
fi

# An installed program saves its lists in the user's data folder, whoever runs it (root too,
# who could write to its bin/): the prefix's bin/ gets no Logs folder.
fixture=$build/tests/fixtures/exports64.dll
if [ -f "$fixture" ]; then
  data=$prefix/user-data
  said=$(XDG_DATA_HOME=$data "$prefix/bin/lintwell-cli" exports --save "$fixture" 2>&1 >/dev/null) ||
    fail "the installed lintwell-cli --save failed: $said"
  expected=$data/lintwell/Logs/EXPORTS64.DLL-EXPORTS.LOG
  [ "$said" = "lintwell-cli: saved $expected" ] || fail "the installed lintwell-cli saved: $said"
  [ -s "$expected" ] || fail "no list in the user's data folder"
  [ ! -e "$prefix/bin/Logs" ] || fail "the installed program saved beside itself"
  rm -rf "$data"
fi

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "installed and checked under $prefix"
