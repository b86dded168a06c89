#!/usr/bin/env bash
# Entry reading: the 456,976 names of the four-letter list made query names as
# a check run reads them, beside a plain line split of the same file.
#   bench/entries.sh [LISTFILE]
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_BUILD:-$TOP/build}"
PROG="$BUILD/bench/entry-speed"
LIST="${1:-$BUILD/bin/wordlists/AllFourLetter.txt}"
[ -x "$PROG" ] && [ -f "$LIST" ] || { echo "build first (scripts/test.sh or cmake --build build)"; exit 1; }
"$PROG" "$LIST"
