#!/bin/sh
# The Wine layer for a machine that cannot run 32-bit programs: runs its [wine] cases in the
# test PC, an emulated x86-64 PC that can (its image is built once and cached, see image.sh),
# with this checkout shared into it at the same path. Build the DLL and the test host first
# (make test does). The guest's output streams here; its JUnit report is
# build/vm/wine-junit.xml; the exit status is the tests' own, or 1 when the image could not be
# built or the guest was stopped after HALVDAG_VM_TIMEOUT seconds (20 minutes unless set).
set -eu
cd "$(dirname "$0")/../.."
scripts/install-deps.sh vm
rm -f build/vm/wine-junit.xml
image=$(scripts/vm/image.sh)
exec /usr/bin/python3 scripts/vm/boot.py --image "$image" --share "$PWD" \
    --job scripts/vm/guest-tests.sh --timeout "${HALVDAG_VM_TIMEOUT:-1200}"
