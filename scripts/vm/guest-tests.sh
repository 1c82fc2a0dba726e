#!/bin/sh
# Runs in the test PC (scripts/vm/wine-layer.sh boots it), in the checkout shared at the host's
# own path: the Wine layer's [wine] cases, under the Wine prefix made with the image. The host
# has built the DLL and the test host already. Writes build/vm/wine-junit.xml for the host's
# count; exits with pytest's status.
set -u
export HALVDAG_RUNNERS=wine HALVDAG_WINE_PREFIX=/opt/halvdag/wine-prefix HALVDAG_IN_TEST_PC=1 \
    LANG=C.UTF-8 \
    PYTHONDONTWRITEBYTECODE=1
export WINEPREFIX="$HALVDAG_WINE_PREFIX" WINEARCH=win32 WINEDEBUG=-all \
    WINEDLLOVERRIDES=mscoree,mshtml=
started=$(date +%s)
# One wineserver and Wine's services for the whole run, started here: otherwise every Wine start
# pays half a minute, and a service started by the first test's program keeps that program's
# output pipe open, so the test reading it to the end waits for ever.
wineserver -p
wine cmd /c exit >/dev/null 2>&1
echo "Wine started in $(( $(date +%s) - started )) s"
# Through a pipe, not straight to the console, so that pytest writes plain lines as for a log
# (no colours, no progress redrawn in place); unbuffered, so that they stream as they come.
# Without warnings: the packages' deprecation notices and pytest's link to its documentation
# would only bury a failure.
{
    PYTHONUNBUFFERED=1 PYTHONWARNINGS=ignore::DeprecationWarning /usr/bin/python3 -m pytest -v \
        -p no:cacheprovider -p no:warnings -o junit_logging=no \
        --junitxml build/vm/wine-junit.xml tests/wine
    echo $? >/tmp/pytest-status
} 2>&1 | cat
status=$(cat /tmp/pytest-status)
wineserver -k
exit $status
