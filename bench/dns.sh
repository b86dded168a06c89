#!/usr/bin/env bash
# The DNS pre-filter against a registry with a small allowance: 20,000 names
# of which 95% are taken, whois-sim allowing 20 queries/s (past that it closes
# connections unanswered) and answering DNS on 127.0.0.77 port 53 (needs root:
# Qt's lookups always ask port 53). Prints the registry queries spent, the wall
# time and the verdicts, with the pre-filter and without it, in the same run.
#
# Without the pre-filter every name costs a registry query: 20,000 names at
# 20 queries/s take about 17 minutes. By default that side runs on the first
# WITHOUT_NAMES (2,000) names and its figures are also scaled up to NAMES;
# WITHOUT_NAMES=20000 measures it in full.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-20000}"
WITHOUT_NAMES="${WITHOUT_NAMES:-2000}"
FREE_PERCENT="${FREE_PERCENT:-5}"
MAX_PER_SEC="${MAX_PER_SEC:-20}"
DNS_ADDRESS="${DNS_ADDRESS:-127.0.0.77}"
SIM_ARGS=(--free-percent "$FREE_PERCENT" --max-per-sec "$MAX_PER_SEC" --latency "${LATENCY:-10}"
    --dns "$DNS_ADDRESS")
SETTINGS="$XDG_CONFIG_HOME/Tarvello/Tarvello.ini"
make_list "$WORK/list.txt" "$NAMES" dnsbench
head -n "$WITHOUT_NAMES" "$WORK/list.txt" >"$WORK/sample.txt"
printf '\r\n' >>"$WORK/sample.txt"

# run_check NAME DNS LIST COUNT: one tarvello-check run against a fresh
# simulator; prints its figures and sets QUERIES and SECONDS.
run_check() {
    local name="$1" dns="$2" list="$3" count="$4"
    printf '[Settings]\nDnsPrefilter=%s\n' "$dns" >"$SETTINGS"
    rm -rf "$WORK/home"
    mkdir -p "$WORK/home"
    start_sim "${SIM_ARGS[@]}"
    local start end
    start=$(date +%s.%N)
    "$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --dns-server "$DNS_ADDRESS" \
        --workdir "$WORK/home" "$list" >"$WORK/$name.out" 2>"$WORK/$name.err" || true
    end=$(date +%s.%N)
    stop_sim >/dev/null
    local stats
    stats="$(grep -E 'connections|DNS queries' "$WORK/sim.err" | sed 's/^whois-sim: //' | paste -sd ';')"
    QUERIES="$(sed -n 's/.* \([0-9]*\) queries, .*/\1/p' <<<"$stats")"
    SECONDS_TAKEN="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')"
    echo "$name ($count names):"
    python3 "$TOP/bench/check_verdicts.py" "$count" "$FREE_PERCENT" <"$WORK/$name.out"
    local unchecked
    unchecked=$(grep -c . "$WORK/home/Unchecked.txt" 2>/dev/null || true)
    echo "  registry queries: $QUERIES, wall time: ${SECONDS_TAKEN} s, unchecked: ${unchecked:-0}"
    grep -E '^(names read|taken by DNS)' "$WORK/$name.err" | sed 's/^/  /'
    echo "  whois-sim: $stats"
}

run_check with-dns 1 "$WORK/list.txt" "$NAMES"
WITH_QUERIES=$QUERIES
WITH_SECONDS=$SECONDS_TAKEN
sleep 1
run_check without-dns 0 "$WORK/sample.txt" "$WITHOUT_NAMES"
awk -v wq="$WITH_QUERIES" -v ws="$WITH_SECONDS" -v oq="$QUERIES" -v os="$SECONDS_TAKEN" \
    -v n="$NAMES" -v m="$WITHOUT_NAMES" 'BEGIN {
        scale = n / m
        printf "without the pre-filter, scaled to %d names: %.0f registry queries, %.0f s\n", n, oq * scale, os * scale
        printf "queries: %.1fx fewer with the pre-filter (target 10x)\n", oq * scale / wq
        printf "wall time: %.1fx less with the pre-filter (target 5x)\n", os * scale / ws
    }'
