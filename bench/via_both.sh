#!/usr/bin/env bash
# WHOIS and RDAP each allowing 100 queries/s (WHOIS closes unanswered past it,
# RDAP answers 429 with Retry-After): 3,000 names with --via both, and with
# each channel alone for comparison (target for both: 170 names/s). A free
# name is asked twice (the second answer before "free"), so the allowances
# bound names/s at allowance / (1 + free share): printed beside ours;
# --no-confirm (CONFIRM=0) asks each name once.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-3000}"
make_list "$WORK/list.txt" "$NAMES" both
for via in both whois rdap; do
    start_sim --max-per-sec "${MAX_PER_SEC:-100}" --latency "${LATENCY:-10}" --rdap-port 0
    rm -rf "$WORK/home"/*
    confirm=()
    [ "${CONFIRM:-1}" = 0 ] && confirm=(--no-confirm)
    start=$(date +%s.%N)
    "$BIN/tarvello-check" --via "$via" "${confirm[@]}" --whois-host "127.0.0.1:$SIM_PORT" \
        --rdap-server "http://127.0.0.1:$RDAP_PORT/{tld}/v1/" --workdir "$WORK/home" \
        "$WORK/list.txt" >"$WORK/out.txt" 2>"$WORK/err.txt"
    end=$(date +%s.%N)
    free=$(grep -c $'\tfree' "$WORK/out.txt" || true)
    [ "${CONFIRM:-1}" = 0 ] && free=0
    channels=1
    [ "$via" = both ] && channels=2
    bound=$(python3 -c "print(round($channels * ${MAX_PER_SEC:-100} * $NAMES / ($NAMES + $free)))")
    echo "--via $via: $(rate "$(wc -l <"$WORK/out.txt")" "$start" "$end") names/s (bound ${bound}/s);" \
        "$(python3 "$TOP/bench/check_verdicts.py" "$NAMES" <"$WORK/out.txt")"
    stop_sim
    sleep 1
done
