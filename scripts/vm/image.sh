#!/bin/sh
# Makes sure the test PC's image for the current recipe (the files in scripts/vm/image/) is in
# the cache, building it the first time, and prints its folder. The cache is outside the work
# tree, in ~/.cache/halvdag/ (or $XDG_CACHE_HOME/halvdag/), named by a hash of the recipe: a
# changed recipe builds a new image, and every clone on this machine shares the one it has.
# Progress goes to standard error.
set -eu
cd "$(dirname "$0")/../.."
key=$(cd scripts/vm/image && sha256sum -- * | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/halvdag"
image="$cache/test-pc-$key"
mkdir -p "$cache"
if [ ! -f "$image/ready" ]; then
    exec 9>"$cache/build.lock"
    flock 9  # another checkout may be building the same image: wait for it
fi
if [ ! -f "$image/ready" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    started=$(date +%s)
    echo "Building the test PC's image (once per machine; this takes several minutes)" >&2
    building="$cache/building-$key"
    $sudo rm -rf --one-file-system "$building"
    mkdir -p "$building"
    if ! $sudo scripts/vm/image/build.sh "$building" >&2; then
        $sudo rm -rf --one-file-system "$building/root"
        echo "its log: $building/build.log" >&2
        exit 1
    fi
    $sudo touch "$building/ready"
    $sudo mv "$building" "$image"
    for old in "$cache"/test-pc-* "$cache"/building-*; do  # other recipes': gigabytes each
        if [ -e "$old" ] && [ "$old" != "$image" ]; then $sudo rm -rf --one-file-system "$old"; fi
    done
    echo "Test PC's image built in $(( $(date +%s) - started )) s: $image," \
         "$(du -sh "$image" | cut -f1) on disk" >&2
fi
echo "$image"
