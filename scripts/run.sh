#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvello.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build
# The embedded browser cannot use its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tarvello in a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD/bin/tarvello" "$@"
fi
exec "$BUILD/bin/tarvello" "$@"
