#!/usr/bin/env bash
# Soak: 100,000 names against whois-sim injecting a random fault into 5% of the
# connections. Prints names/s, peak memory at 10% and at 100% of the run, and
# the counts free / taken / unchecked, which must add up to the list.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-100000}"
start_sim --latency "${LATENCY:-0}" --fault-rate 0.05 --seed 5 \
    --fault never-close,silent,close-without-answer,flood,reset-mid-answer,drip,garbage,one-byte-pieces,throttle
for i in $(seq 1 "$NAMES"); do printf 'soak%07d\r\n' "$i"; done >"$WORK/list.txt"
start=$(date +%s.%N)
# A silent connection holds its wave open until the wave limit (30 ticks), so
# the tick is shortened (TICK_MS, default 5 ms) to keep the soak to minutes.
"$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" \
    --tick-ms "${TICK_MS:-5}" "$WORK/list.txt" >"$WORK/out.txt" 2>"$WORK/err.txt" &
pid=$!
peak10=""
while kill -0 "$pid" 2>/dev/null; do
    hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$hwm" ] && last=$hwm
    if [ -z "$peak10" ] && [ "$(wc -l <"$WORK/out.txt")" -ge $((NAMES / 10)) ]; then peak10=$hwm; fi
    sleep 0.2
done
# Exit status 1: the run completed with names in Unchecked.txt, as faults make.
status=0
wait "$pid" || status=$?
[ "$status" -le 1 ] || { echo "tarvello-check failed (exit $status)"; cat "$WORK/err.txt"; exit 1; }
end=$(date +%s.%N)
free=$(grep -c $'\tfree\t' "$WORK/out.txt" || true)
taken=$(grep -c $'\ttaken\t' "$WORK/out.txt" || true)
unchecked=$(grep -c . "$WORK/home/Unchecked.txt" 2>/dev/null || echo 0)
awk -v n="$NAMES" -v s="$start" -v e="$end" 'BEGIN { printf "names: %d in %.1f s, %.0f names/s\n", n, e - s, n / (e - s) }'
echo "peak memory at 10%: $((${peak10:-0} / 1024)) MB, at 100%: $((${last:-0} / 1024)) MB"
echo "free: $free, taken: $taken, unchecked: $unchecked, sum: $((free + taken + unchecked)) of $NAMES"
tail -n2 "$WORK/err.txt"
