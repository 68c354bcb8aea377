#!/bin/sh
# Runs a test program as the user nobody when started as root, and as it is otherwise.
if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
fi
exec "$@"
