#!/usr/bin/env bash
# Installs the Debian packages that are missing; quick when none is.
# Usage: setup.sh run   what building and running the Linux programs needs (packages-run.txt)
#        setup.sh test  that and what the tests and the other builds need (packages-test.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  run) lists=(scripts/packages-run.txt) ;;
  test) lists=(scripts/packages-run.txt scripts/packages-test.txt) ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  # A name:arch package needs that architecture known to dpkg first.
  for package in "${missing[@]}"; do
    arch=${package##*:}
    if [ "$arch" != "$package" ] && [ "$arch" != "$(dpkg --print-architecture)" ] &&
      ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    fi
  done
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run once more under Turkish, where "I" and "i" are different letters.
if [ "$1" = test ] && ! locale -a 2>/dev/null | grep -qx 'tr_TR.utf8'; then
  if [ "$(id -u)" -ne 0 ]; then sudo localedef -i tr_TR -f UTF-8 tr_TR.UTF-8; else
    localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
  fi
fi
