#!/bin/sh
# Runs in the test PC while its image is built: makes the 32-bit Wine prefix that every test run
# starts from (as a snapshot of the image, so it stays as made here), without Mono or Gecko.
set -eu
export WINEPREFIX=/opt/halvdag/wine-prefix WINEARCH=win32 WINEDEBUG=-all \
    WINEDLLOVERRIDES=mscoree,mshtml=
mkdir -p "$(dirname "$WINEPREFIX")"
started=$(date +%s)
wine wineboot --init >/dev/null 2>&1 </dev/null
wineserver -w
test -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
wine cmd /c echo 32-bit Wine runs >/tmp/check.txt 2>/dev/null </dev/null
wineserver -w
grep "32-bit Wine runs" /tmp/check.txt
echo "Wine prefix made in $(( $(date +%s) - started )) s"
