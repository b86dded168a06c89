#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build
cd "$BUILD"
# Tests start their own servers (WHOIS, HTTP) on 127.0.0.1 and use private
# settings and working folders; windows draw offscreen.
export QT_QPA_PLATFORM=offscreen
exec ctest --output-on-failure -j2
