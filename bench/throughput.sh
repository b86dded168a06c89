#!/usr/bin/env bash
# Check throughput: 5,000 names against whois-sim with a fixed 50 ms latency,
# continuous slots and waves. 25 connections cannot beat 25 / 0.05 s = 500 names/s.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-5000}"
start_sim --latency "${LATENCY:-50}"
make_list "$WORK/list.txt" "$NAMES" bench
for mode in continuous waves; do
    check_rate "$mode" "$WORK/list.txt"
    awk -v m="$mode" -v n="$VERDICTS" -v r="$RATE" 'BEGIN {
        printf "%-10s %d verdicts, %d names/s, %.2f of the 500 names/s bound\n", m, n, r, r / 500 }'
done
