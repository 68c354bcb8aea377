#!/usr/bin/env bash
# The page's tests in the system's headless Chromium: installs the tests' npm packages as the
# committed lock file pins them (quietly, and only when the lock file changed since the last
# install), then runs every *.test.js here, one file at a time, on the page in web/ as the build
# left it.
set -euo pipefail
cd "$(dirname "$0")"
installed=node_modules/.installed-from-package-lock.json
if ! cmp -s package-lock.json "$installed"; then
    npm ci --no-audit --no-fund --loglevel=error --prefer-offline >/dev/null
    cp package-lock.json "$installed"
fi
exec node --test --test-concurrency=1 "$@" ./*.test.js
