#!/usr/bin/env bash
# Makes the Debian package of a build (cpack -G DEB into a scratch folder, compressed as a
# package must be for lintian) and checks it: the programs under /usr/bin, the dependencies read from the binaries and
# the Qt platform plugins, the JSON documents; and lintian finds no error and nothing to warn of.
# Usage: check_package.sh BUILD_DIR SCRATCH VERSION
set -euo pipefail
build=$1
scratch=$2
version=$3
rm -rf "$scratch"
cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch.log" 2>&1 || {
  cat "$scratch.log"
  exit 1
}
deb=$scratch/lintwell_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
  echo "FAILED: no $deb"
  exit 1
}
failed=0
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libc6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    { echo "FAILED: the package does not depend on $needed"; failed=1; }
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/lintwell ./usr/bin/lintwell-cli ./usr/share/applications/lintwell.desktop \
  ./usr/share/doc/lintwell/EULA.txt ./usr/share/doc/lintwell/json.md \
  ./usr/share/doc/lintwell/lintwell-listing.schema.json ./usr/share/doc/lintwell/copyright; do
  grep -q " $path\$" <<<"$contents" || { echo "FAILED: $path is not in the package"; failed=1; }
done
# Every tag lintian shows, info and above; errors and warnings fail.
if ! lintian --fail-on error,warning --display-level '>=info' "$deb"; then
  echo "FAILED: lintian finds errors or warnings in the package"
  failed=1
fi
exit $failed
