#!/usr/bin/env bash
# Parsers on hostile inputs: each case at 1 MB and at 4 MB, and the ratio of
# the two times. A parser linear in its input shows about 4, a quadratic one
# about 16. Memory is the peak of the whole program (input included).
#   bench/parsers.sh [CASE...]    (see bench/parser_speed.cpp for the cases)
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_BUILD:-$TOP/build}"
PROG="$BUILD/bench/parser-speed"
[ -x "$PROG" ] || { echo "build first (scripts/test.sh or cmake --build build)"; exit 1; }
LIMIT="${LIMIT:-300}" # seconds before a case counts as "never ends"
cases=("$@")
((${#cases[@]})) || cases=(clean:percent clean:dots list:dots list:unique
    scan:percent scan:dots scan:http scan:unique scan:frame
    scan:refs scan:script scan:tags scan:attrs scan:underscore scan:idn
    harvest:percent harvest:dots harvest:http harvest:unique harvest:frame rtf:braces)

run() { # CASE BYTES -> "seconds kib" or "- -" past the limit
    timeout "$LIMIT" "$PROG" "$1" "$2" | awk '{ print $1, $2 }' || echo "- -"
}

printf '%-16s %10s %10s %7s %10s %10s\n' case "1MB s" "4MB s" ratio "1MB KiB" "4MB KiB"
for c in "${cases[@]}"; do
    read -r t1 m1 < <(run "$c" $((1000 * 1000)))
    read -r t4 m4 < <(run "$c" $((4 * 1000 * 1000)))
    ratio="$(awk -v a="$t1" -v b="$t4" 'BEGIN {
        if (a == "-" || b == "-") print "-"; else printf "%.1f", b / (a > 0 ? a : 1e-6) }')"
    printf '%-16s %10s %10s %7s %10s %10s\n' "$c" "$t1" "$t4" "$ratio" "$m1" "$m4"
done
