# shellcheck shell=bash
# Shared by the scripts that show Windows programs under Wine. Wine's desktop process takes its
# display from the first program of a session of the prefix: each script starts a session of its
# own, on its own display, and ends it before the display goes.

wine_session_end() { timeout 20 wineserver --wait || wineserver --kill; }
