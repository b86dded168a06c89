#!/usr/bin/env bash
# A throttled registry: 100 queries/s, past that connections are closed
# unanswered, and a client that asks twice its allowance in a second is
# refused for 5 s. 2,000 names with the default 1 s tick: the share with a
# verdict, wrong verdicts, names/s; and the plain asyncio client's share.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-2000}"
make_list "$WORK/list.txt" "$NAMES" throttle
start_sim --max-per-sec "${MAX_PER_SEC:-100}" --penalty "${PENALTY:-5}" --latency "${LATENCY:-10}"
start=$(date +%s.%N)
"$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" \
    "$WORK/list.txt" >"$WORK/out.txt" 2>"$WORK/err.txt"
end=$(date +%s.%N)
echo "tarvello-check:"
python3 "$TOP/bench/check_verdicts.py" "$NAMES" <"$WORK/out.txt"
unchecked=$(grep -c . "$WORK/home/Unchecked.txt" 2>/dev/null || true)
echo "unchecked: ${unchecked:-0}, names/s: $(rate "$(wc -l <"$WORK/out.txt")" "$start" "$end")"
tail -n2 "$WORK/err.txt"
stop_sim
sleep 1
start_sim --max-per-sec "${MAX_PER_SEC:-100}" --penalty "${PENALTY:-5}" --latency "${LATENCY:-10}"
python3 "$TOP/bench/asyncio_client.py" 127.0.0.1 "$SIM_PORT" "$WORK/list.txt" 25 \
    >"$WORK/py.txt" 2>"$WORK/py.err"
echo "asyncio client (25 connections, no pacing, no retries):"
python3 "$TOP/bench/check_verdicts.py" "$NAMES" <"$WORK/py.txt"
cat "$WORK/py.err"
stop_sim
