#!/usr/bin/env bash
# Scale: the 456,976-entry four-letter list against whois-sim with no latency.
# Prints wall time, peak memory and names/s in the first and last 10% of the run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
LIST="${LIST:-$BIN/wordlists/AllFourLetter.txt}"
start_sim --latency 0
total=$(grep -c '[^[:space:]]' "$LIST" || true)
start=$(date +%s.%N)
/usr/bin/time -f '%M' -o "$WORK/maxrss" \
    "$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" "$LIST" \
    2>"$WORK/err.txt" | timestamp >"$WORK/out.txt"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "wall time: %.1f s\n", e - s }'
echo "peak memory: $(( $(cat "$WORK/maxrss") / 1024 )) MB"
rate_report "$WORK/out.txt" "$total"
tail -n1 "$WORK/err.txt"
