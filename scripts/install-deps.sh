#!/bin/sh
# Installs the Debian packages the build needs ("build") or the tests need too ("test"), and
# returns at once when they are all present.
set -eu

packages="cmake make g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 libfast-float-dev"
if [ "${1:-build}" = test ]; then
    packages="$packages g++ libgtest-dev python3 python3-pefile python3-unicorn python3-pytest"
fi

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Please install these Debian packages (or your system's equivalents):$missing" >&2
    exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
