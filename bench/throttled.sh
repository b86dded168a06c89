#!/usr/bin/env bash
# Throttled registries, 2,000 names, default settings and the default 1 s tick:
#   strict   100 queries/s; any query past the allowance in a second starts a
#            5 s penalty (every connection refused)
#   lenient  100 queries/s; past it connections are closed unanswered, and a
#            client asking twice its allowance in a second is refused for 5 s
# For each: the share with a verdict, wrong verdicts, names/s and what the
# run learnt; the plain asyncio client's share beside it (25 connections, no
# pacing, no retries). Targets: strict at least 80 names/s and 99% decided,
# lenient at least 90 names/s. A free name is asked twice (the second answer
# before "free"), so the allowance bounds names/s at allowance / (1 + free
# share): printed beside ours; --no-confirm (CONFIRM=0) asks each name once.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-2000}"
MAX_PER_SEC="${MAX_PER_SEC:-100}"
PENALTY="${PENALTY:-5}"
make_list "$WORK/list.txt" "$NAMES" throttle
for mode in ${MODES:-strict lenient}; do
    args=(--max-per-sec "$MAX_PER_SEC" --penalty "$PENALTY" --latency "${LATENCY:-10}")
    [ "$mode" = strict ] && args+=(--penalty-strict)
    echo "== $mode server: ${MAX_PER_SEC}/s, ${PENALTY} s penalty"
    start_sim "${args[@]}"
    rm -rf "$WORK/home"/*
    start=$(date +%s.%N)
    confirm=()
    [ "${CONFIRM:-1}" = 0 ] && confirm=(--no-confirm)
    "$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" \
        "${confirm[@]}" "$WORK/list.txt" >"$WORK/out.txt" 2>"$WORK/err.txt" || true
    end=$(date +%s.%N)
    free=$(grep -c $'\tfree' "$WORK/out.txt" || true)
    twice=$free
    [ "${CONFIRM:-1}" = 0 ] && twice=0
    echo "tarvello-check: $(rate "$(wc -l <"$WORK/out.txt")" "$start" "$end") names/s" \
        "(bound $(python3 -c "print(round($MAX_PER_SEC * $NAMES / ($NAMES + $twice)))")/s);" \
        "$(python3 "$TOP/bench/check_verdicts.py" "$NAMES" <"$WORK/out.txt")"
    unchecked=$(grep -c . "$WORK/home/Unchecked.txt" 2>/dev/null || true)
    echo "  unchecked: ${unchecked:-0}"
    tail -n2 "$WORK/err.txt" | sed 's/^/  /'
    echo "  whois-sim: $(stop_sim)"
    sleep 1
    start_sim "${args[@]}"
    start=$(date +%s.%N)
    python3 "$TOP/bench/asyncio_client.py" 127.0.0.1 "$SIM_PORT" "$WORK/list.txt" 25 \
        >"$WORK/py.txt" 2>"$WORK/py.err"
    end=$(date +%s.%N)
    echo "asyncio client: $(rate "$(grep -c $'\t' "$WORK/py.txt")" "$start" "$end") names/s;" \
        "$(python3 "$TOP/bench/check_verdicts.py" "$NAMES" <"$WORK/py.txt")"
    stop_sim >/dev/null
    sleep 1
done
