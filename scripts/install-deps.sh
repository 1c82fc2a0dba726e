#!/bin/sh
# Installs the Debian packages that the build ("build"), the picture and benchmark tools
# ("tools"), the tests and the fuzz targets ("test") or the test PC ("vm", scripts/vm/) need,
# and returns at once when they are all present. For the Wine layer, the tests also get Wine's 32-bit side on a machine
# that runs 32-bit programs, and the test PC's packages on one that cannot (unless
# HALVDAG_SKIP_WINE=1 skips that layer).
set -eu
cd "$(dirname "$0")/.."

build="cmake make g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 python3"
# Debian 12's python3-unicorn imports distutils without depending on it.
tools="$build python3-pefile python3-unicorn python3-distutils"
vm="qemu-system-x86 debootstrap e2fsprogs util-linux"
case "${1:-build}" in
    build) packages="$build" ;;
    tools) packages="$tools" ;;
    test) packages="$tools g++ libgtest-dev python3-pytest clang libclang-rt-14-dev" ;;
    vm) packages="$vm" ;;
    *) echo "usage: $0 [build|tools|test|vm]" >&2; exit 2 ;;
esac
wine=""
if [ "${1:-build}" = test ] && [ "${HALVDAG_SKIP_WINE:-}" != 1 ]; then
    if scripts/can-run-32bit.sh >/dev/null; then
        wine="wine wine32:i386"
        packages="$packages $wine"
    else
        packages="$packages $vm"
    fi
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
# Another package manager, most often the system's automatic update, may hold apt's locks for a
# while: wait for it, saying so once, instead of failing before anything is built. apt-get is
# tried again until it gets its locks, for an hour at most; any other failure ends it at once.
lock_wait=3600  # seconds
apt_waiting() {
    said=""
    waited=0
    while ! errors=$(DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" 2>&1 >/dev/null); do
        case "$errors" in
            *"Could not get lock"*|*"Unable to lock"*|*"Unable to acquire"*) ;;
            *) echo "$errors" >&2; return 1 ;;
        esac
        if [ "$waited" -ge "$lock_wait" ]; then
            echo "$errors" >&2
            return 1
        fi
        if [ -z "$said" ]; then
            echo "Waiting for another package manager to finish (an automatic update?):"
            echo "  $(echo "$errors" | head -n 1)"
            said=1
        fi
        sleep 5
        waited=$((waited + 5))
    done
}
echo "Installing:$missing"
apt_waiting update -qq
apt_waiting install -y -qq $missing
