#!/usr/bin/env bash
# Check throughput: 5,000 names against whois-sim with a fixed 50 ms latency.
# A wave of 25 connections cannot beat 25 / 0.05 s = 500 names/s.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-5000}"
start_sim --latency "${LATENCY:-50}"
for i in $(seq 1 "$NAMES"); do printf 'bench%06d\r\n' "$i"; done >"$WORK/list.txt"
printf '\r\n' >>"$WORK/list.txt"
start=$(date +%s.%N)
"$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" "$WORK/list.txt" \
    >"$WORK/out.txt" 2>"$WORK/err.txt"
end=$(date +%s.%N)
verdicts=$(wc -l <"$WORK/out.txt")
awk -v n="$verdicts" -v s="$start" -v e="$end" 'BEGIN {
    rate = n / (e - s)
    printf "names: %d verdicts in %.2f s\nthroughput: %.0f names/s\nratio to the 500 names/s bound: %.2f\n", n, e - s, rate, rate / 500 }'
tail -n1 "$WORK/err.txt"
