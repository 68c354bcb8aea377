#!/usr/bin/env bash
# winePrefix.sh create|remove PREFIX: makes a fresh Wine prefix, the one a test run shares or a
# test's own, or stops every program in it and removes it.
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all LANG=C.UTF-8
case $action in
    create)
        rm -rf "$WINEPREFIX"
        # Without the .NET and HTML engines, which Wine would offer to download.
        WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init
        ;;
    remove)
        wineserver --kill 2>/dev/null || true
        rm -rf "$WINEPREFIX"
        ;;
esac
