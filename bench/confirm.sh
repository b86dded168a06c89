#!/usr/bin/env bash
# What a second answer before "free" costs: 3,000 names, a third of them free,
# 50 ms per answer, 25 connections per server. Names/s with and without
# confirmation, over WHOIS alone and over WHOIS and RDAP together, beside the
# bound the connections allow (a free name takes two queries: 25 / latency /
# (1 + free share) names/s per server). Then a registry lying "not found"
# about 5% of its taken names' queries: wrong "free" verdicts with and without.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-3000}"
LATENCY="${LATENCY:-50}"
FREE="${FREE_PERCENT:-33}"
LIE="${LIE_PERCENT:-5}"
make_list "$WORK/list.txt" "$NAMES" confirm
bound() { # SERVERS QUERIES-PER-NAME
    awk -v s="$1" -v q="$2" -v l="$LATENCY" 'BEGIN { printf "%.0f", s * 25 * 1000 / l / q }'
}
per_name_confirm=$(awk -v f="$FREE" 'BEGIN { print 1 + f / 100 }')
run() { # LABEL BOUND SIM-ARGS -- CHECK-ARGS
    local label="$1" limit="$2"
    shift 2
    local sim=()
    while [ "$1" != "--" ]; do sim+=("$1"); shift; done
    shift
    start_sim --free-percent "$FREE" --latency "$LATENCY" --rdap-port 0 "${sim[@]}"
    rm -rf "$WORK/home"/*
    local start end
    start=$(date +%s.%N)
    "$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" \
        --rdap-server "http://127.0.0.1:$RDAP_PORT/{tld}/v1/" --workdir "$WORK/home" \
        "$@" "$WORK/list.txt" >"$WORK/out.txt" 2>"$WORK/err.txt" || true
    end=$(date +%s.%N)
    printf '%-34s %5s names/s (bound %s); %s; %s\n' "$label" \
        "$(rate "$(wc -l <"$WORK/out.txt")" "$start" "$end")" "$limit" \
        "$(python3 "$TOP/bench/check_verdicts.py" "$NAMES" "$FREE" <"$WORK/out.txt")" \
        "$(grep -o 'answers disagreed: [0-9]*' "$WORK/err.txt" || echo 'no confirmation')"
    stop_sim >/dev/null
    sleep 1
}
echo "$NAMES names, $FREE% free, ${LATENCY} ms per answer"
run "whois, --no-confirm" "$(bound 1 1)" -- --via whois --no-confirm
run "whois, confirmed" "$(bound 1 "$per_name_confirm")" -- --via whois
run "both, --no-confirm" "$(bound 2 1)" -- --via both --no-confirm
run "both, confirmed" "$(bound 2 "$per_name_confirm")" -- --via both
echo "a registry lying \"not found\" in $LIE% of the queries about taken names:"
run "whois, --no-confirm, lying" "$(bound 1 1)" --lie-free "$LIE" -- --via whois --no-confirm
run "whois, confirmed, lying" "$(bound 1 "$per_name_confirm")" --lie-free "$LIE" -- --via whois
