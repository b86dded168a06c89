#!/usr/bin/env bash
# Check throughput: 5,000 names against whois-sim with a fixed 50 ms latency,
# continuous slots and waves. 25 connections cannot beat 25 / 0.05 s = 500 names/s.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-5000}"
start_sim --latency "${LATENCY:-50}"
make_list "$WORK/list.txt" "$NAMES" bench
for mode in continuous waves; do
    rm -rf "$WORK/home"/*
    flag=""; [ "$mode" = waves ] && flag="--waves"
    start=$(date +%s.%N)
    "$BIN/tarvello-check" $flag --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" \
        "$WORK/list.txt" >"$WORK/out.txt" 2>"$WORK/err.txt"
    end=$(date +%s.%N)
    verdicts=$(wc -l <"$WORK/out.txt")
    r=$(rate "$verdicts" "$start" "$end")
    awk -v m="$mode" -v n="$verdicts" -v r="$r" 'BEGIN {
        printf "%-10s %d verdicts, %d names/s, %.2f of the 500 names/s bound\n", m, n, r, r / 500 }'
done
