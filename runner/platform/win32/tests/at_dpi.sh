#!/bin/sh
# usage: at_dpi.sh WINE DPI PROGRAM [ARGS...]: runs PROGRAM under wine with the screen at DPI.
# Wine reads LogPixels when a process starts, so it is set before, in the prefix's registry.
set -e
# The registry change must not land in the user's own prefix.
[ -n "${WINEPREFIX:-}" ] || { echo "at_dpi.sh: set WINEPREFIX (scripts/env.sh: run_wine_tests)" >&2; exit 1; }
wine=$1 dpi=$2
shift 2
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
KESTIL_TEST_DPI=$dpi exec "$wine" "$@"
