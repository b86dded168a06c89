#!/usr/bin/env bash
# Runs the fuzz harnesses of the sanitizer build (scripts/test.sh builds it).
#   scripts/fuzz.sh [SECONDS [HARNESS...]]
# SECONDS per harness (20 by default); every harness when none is named.
# Each starts from its seeds (fuzz/seeds-NAME.txt) and the inputs found by
# earlier runs (fuzz/corpus/NAME); an input that breaks a property or crashes
# is kept as fuzz/crash-* and the script fails.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_SANITIZE_BUILD:-$TOP/build-sanitize}"
FUZZ="$BUILD/fuzz"
[ -f "$FUZZ/fuzzers.txt" ] || { echo "no fuzz build in $BUILD (scripts/test.sh builds it)"; exit 1; }
seconds="${1:-20}"
shift || true
names=("$@")
((${#names[@]})) || mapfile -t names <"$FUZZ/fuzzers.txt"

failed=0
for name in "${names[@]}"; do
    corpus="$FUZZ/corpus/$name"
    mkdir -p "$corpus"
    while read -r seed; do
        if [ -d "$seed" ]; then
            cp -n "$seed"/* "$corpus"/ 2>/dev/null || true
        elif [ -f "$seed" ]; then
            cp -n "$seed" "$corpus"/
        fi
    done <"$FUZZ/seeds-$name.txt"
    log="$FUZZ/$name.log"
    # -timeout: an input that takes seconds is a finding (a parser gone
    # quadratic), not a slow machine.
    if (cd "$FUZZ" && "./$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 "$corpus" >"$log" 2>&1); then
        status=ok
    else
        status=FAILED
        failed=1
        tail -n 40 "$log"
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    printf '%-22s %s  %s s  %s runs  corpus %s inputs\n' "$name" "$status" "$seconds" \
        "${runs:-?}" "$(ls "$corpus" | wc -l)"
done
exit "$failed"
