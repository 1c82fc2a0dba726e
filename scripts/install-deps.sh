#!/bin/sh
# Installs the Debian packages that the build ("build"), the picture and benchmark tools
# ("tools") or the tests ("test") need, and returns at once when they are all present. On a
# machine that runs 32-bit programs the tests also get Wine's 32-bit side, for the Wine layer.
set -eu
cd "$(dirname "$0")/.."

build="cmake make g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 libfast-float-dev python3"
tools="$build python3-pefile python3-unicorn"
case "${1:-build}" in
    build) packages="$build" ;;
    tools) packages="$tools" ;;
    test) packages="$tools g++ libgtest-dev python3-pytest" ;;
    *) echo "usage: $0 [build|tools|test]" >&2; exit 2 ;;
esac
wine=""
if [ "${1:-build}" = test ] && scripts/can-run-32bit.sh >/dev/null; then
    wine="wine wine32:i386"
    packages="$packages $wine"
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
if [ -n "$wine" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture, for wine32"
    $sudo dpkg --add-architecture i386
fi
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
