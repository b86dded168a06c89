#!/usr/bin/env bash
# Heavy-tailed latency (20-300 ms per name, most quick, a few slow), 5,000
# names: continuous slots and waves against a plain 25-connection asyncio
# client, in the same run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-5000}"
start_sim --latency-spread "${SPREAD:-20-300}"
make_list "$WORK/list.txt" "$NAMES" spread
for mode in continuous waves; do
    check_rate "$mode" "$WORK/list.txt"
    eval "rate_$mode=$RATE"
done
start=$(date +%s.%N)
python3 "$TOP/bench/asyncio_client.py" 127.0.0.1 "$SIM_PORT" "$WORK/list.txt" 25 \
    >"$WORK/py.txt" 2>"$WORK/py.err"
end=$(date +%s.%N)
rate_py=$(rate "$(grep -c $'\t' "$WORK/py.txt")" "$start" "$end")
echo "continuous: $rate_continuous names/s"
echo "waves:      $rate_waves names/s"
echo "asyncio:    $rate_py names/s (25 connections)"
awk -v c="$rate_continuous" -v p="$rate_py" 'BEGIN { printf "continuous / asyncio: %.2f\n", c / p }'
# Neither side can pass 25 connections / mean latency; with u uniform the mean
# of LO + (HI - LO) * u^3 is LO + (HI - LO) / 4.
spread="${SPREAD:-20-300}"
awk -v lo="${spread%-*}" -v hi="${spread#*-}" -v c="$rate_continuous" -v p="$rate_py" 'BEGIN {
    bound = 25 / ((lo + (hi - lo) / 4) / 1000)
    printf "bound:      %.0f names/s (continuous %.2f of it, asyncio %.2f)\n", bound, c / bound, p / bound }'
