#!/usr/bin/env bash
# Name creator: "Make Domains!" with 10,000 words and every box ticked
# (80,000 names): the generation alone, and the whole press (names, the
# "Generated Domains" list, CreatedDomains.txt, the start of the check).
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_BUILD:-$TOP/build}"
TEST="$BUILD/tests/test_name_creator_window"
[ -x "$TEST" ] || { echo "build first (scripts/test.sh or cmake --build build)"; exit 1; }
TARVELLO_BENCH=1 "$TEST" benchmarkTenThousandWords 2>&1 |
    sed -n 's/^QINFO *: [^ ]* //p'
