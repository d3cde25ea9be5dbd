#!/usr/bin/env bash
# Makes the Debian package of a build (cpack -G DEB into a scratch folder, uncompressed to save
# time) and checks it: the programs under /usr/bin, the dependencies read from the binaries and
# the Qt platform plugins.
# Usage: check_package.sh BUILD_DIR SCRATCH VERSION
set -euo pipefail
build=$1
scratch=$2
version=$3
rm -rf "$scratch"
cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=none -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch.log" 2>&1 || {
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
  ./usr/share/doc/lintwell/EULA.txt; do
  grep -q " $path\$" <<<"$contents" || { echo "FAILED: $path is not in the package"; failed=1; }
done
exit $failed
