#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the core
# and command-line tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz harness for a short while.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${TEST_PACKAGES[@]}"
build
# Tests start their own servers (WHOIS, HTTP) on 127.0.0.1 and use private
# settings and working folders; windows draw offscreen.
export QT_QPA_PLATFORM=offscreen
(cd "$BUILD" && ctest --output-on-failure -j2)

echo "== Sanitizers: core and command-line tests (build-sanitize)"
build_sanitized
(cd "$SANITIZE_BUILD" && ctest --output-on-failure -j2)

echo "== Fuzzing: ${FUZZ_SECONDS:-20} s per harness"
"$TOP/scripts/fuzz.sh" "${FUZZ_SECONDS:-20}"
