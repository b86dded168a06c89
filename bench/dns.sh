#!/usr/bin/env bash
# The DNS pre-filter against a registry with a small allowance: NAMES (5,000)
# names of which 98% are delegated, a resolver answering in DNS_LATENCY (50) ms
# and whois-sim allowing 20 queries/s (past that it closes connections
# unanswered). whois-sim answers DNS on 127.0.0.77 port 53 (needs root).
#
# 1. tarvello-check with the pre-filter: names/s (target 1,000) and every
#    verdict right; without it on the first WITHOUT_NAMES (200), scaled.
#    Every free name is asked twice (the second answer before "free"), which
#    bounds names/s at allowance / (2 x free share); CONFIRM=0 asks once.
# 2. DNS alone (every name delegated) at 10, 50, 100 and 200 lookups in
#    flight: names/s beside the bound (in flight / latency) and a plain
#    client's (bench/dns_client.py) with as many queries in flight.
# 3. The 456,976-name four-letter list (FOUR_LIST) behind the same resolver,
#    2% free, the registry without an allowance (FOUR_MAX_PER_SEC, -1): the
#    time, and the names decided by DNS and by the registry. FOUR=0 skips it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-5000}"
WITHOUT_NAMES="${WITHOUT_NAMES:-200}"
FREE_PERCENT="${FREE_PERCENT:-2}"
MAX_PER_SEC="${MAX_PER_SEC:-20}"
DNS_LATENCY="${DNS_LATENCY:-50}"
DNS_ADDRESS="${DNS_ADDRESS:-127.0.0.77}"
SETTINGS="$XDG_CONFIG_HOME/Tarvello/Tarvello.ini"
make_list "$WORK/list.txt" "$NAMES" dnsbench
head -n "$WITHOUT_NAMES" "$WORK/list.txt" >"$WORK/sample.txt"
printf '\r\n' >>"$WORK/sample.txt"

# run_check NAME DNS LIST COUNT FREE [ARGS...]: one tarvello-check run against a
# fresh simulator; prints its figures and sets QUERIES, SECONDS_TAKEN and RATE.
run_check() {
    local name="$1" dns="$2" list="$3" count="$4" free="$5"
    shift 5
    printf '[Settings]\nDnsPrefilter=%s\n' "$dns" >"$SETTINGS"
    rm -rf "$WORK/home"
    mkdir -p "$WORK/home"
    start_sim --free-percent "$free" --max-per-sec "$MAX_PER_SEC" --latency "${LATENCY:-10}" \
        --dns "$DNS_ADDRESS" --dns-latency "$DNS_LATENCY"
    local start end
    start=$(date +%s.%N)
    "$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --dns-server "$DNS_ADDRESS" \
        --workdir "$WORK/home" "$@" "$list" >"$WORK/$name.out" 2>"$WORK/$name.err" || true
    end=$(date +%s.%N)
    stop_sim >/dev/null
    local stats
    stats="$(grep -E 'connections|DNS queries' "$WORK/sim.err" | sed 's/^whois-sim: //' | paste -sd ';')"
    QUERIES="$(sed -n 's/.* \([0-9]*\) queries, .*/\1/p' <<<"$stats")"
    SECONDS_TAKEN="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')"
    RATE="$(rate "$(wc -l <"$WORK/$name.out")" "$start" "$end")"
    echo "$name ($count names): $RATE names/s"
    echo "  $(python3 "$TOP/bench/check_verdicts.py" "$count" "$free" <"$WORK/$name.out")"
    local unchecked
    unchecked=$(grep -c . "$WORK/home/Unchecked.txt" 2>/dev/null || true)
    echo "  registry queries: $QUERIES, wall time: ${SECONDS_TAKEN} s, unchecked: ${unchecked:-0}"
    grep -E '^(names read|taken by DNS)' "$WORK/$name.err" | sed 's/^/  /'
    echo "  whois-sim: $stats"
}

echo "== resolver latency ${DNS_LATENCY} ms, registry ${MAX_PER_SEC}/s, ${FREE_PERCENT}% free"
confirm=()
[ "${CONFIRM:-1}" = 0 ] && confirm=(--no-confirm)
run_check with-dns 1 "$WORK/list.txt" "$NAMES" "$FREE_PERCENT" "${confirm[@]}"
WITH_QUERIES=$QUERIES
WITH_SECONDS=$SECONDS_TAKEN
sleep 1
run_check without-dns 0 "$WORK/sample.txt" "$WITHOUT_NAMES" "$FREE_PERCENT"
awk -v wq="$WITH_QUERIES" -v ws="$WITH_SECONDS" -v oq="$QUERIES" -v os="$SECONDS_TAKEN" \
    -v n="$NAMES" -v m="$WITHOUT_NAMES" 'BEGIN {
        scale = n / m
        printf "without the pre-filter, scaled to %d names: %.0f registry queries, %.0f s (%.0f names/s)\n", n, oq * scale, os * scale, n / (os * scale)
        printf "queries: %.1fx fewer with the pre-filter; wall time: %.1fx less\n", oq * scale / wq, os * scale / ws
    }'

echo "== DNS alone (every name delegated), resolver latency ${DNS_LATENCY} ms"
for inflight in 10 50 100 200; do
    sleep 1
    run_check "in-flight-$inflight" 1 "$WORK/list.txt" "$NAMES" 0 --dns-in-flight "$inflight" \
        >"$WORK/figures.txt"
    head -n 2 "$WORK/figures.txt"
    bound=$(awk -v n="$inflight" -v l="$DNS_LATENCY" 'BEGIN { printf "%.0f", n * 1000 / l }')
    start_sim --free-percent 0 --dns "$DNS_ADDRESS" --dns-latency "$DNS_LATENCY"
    python3 "$TOP/bench/dns_client.py" "$DNS_ADDRESS" "$WORK/list.txt" "$inflight" \
        >"$WORK/plain.out" 2>"$WORK/plain.err"
    stop_sim >/dev/null
    echo "  bound ${bound} names/s; plain client, $inflight in flight: $(cat "$WORK/plain.err")"
done

if [ "${FOUR:-1}" != 0 ]; then
    FOUR_LIST="${FOUR_LIST:-$BIN/wordlists/AllFourLetter.txt}"
    four_names=$(grep -c '[[:alnum:]]' "$FOUR_LIST")
    echo "== the four-letter list ($four_names names), resolver latency ${DNS_LATENCY} ms, registry ${FOUR_MAX_PER_SEC:--1}/s"
    sleep 1
    MAX_PER_SEC="${FOUR_MAX_PER_SEC:--1}" run_check four-letter 1 "$FOUR_LIST" "$four_names" \
        "$FREE_PERCENT" >"$WORK/figures.txt"
    cat "$WORK/figures.txt"
    awk -v n="$four_names" -v d="$(sed -n 's/.*taken by DNS (no registry query): \([0-9]*\).*/\1/p' "$WORK/figures.txt")" \
        'BEGIN { printf "  decided by DNS: %d (%.1f%%), by the registry: %d\n", d, 100 * d / n, n - d }'
fi
