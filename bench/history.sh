#!/usr/bin/env bash
# The history: one million verdicts written (records/s, target 50,000/s, beside
# the same rows appended to a text file); a check run's names/s with the
# history and without it on the throughput benchmark's list and server (within
# 5%); the results window over a million rows, offscreen (open and sort by
# length under 1 s, a filter under 0.3 s, beside one COUNT(*) of the table).
#   bench/history.sh [ROWS]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ROWS="${1:-1000000}"
BENCH="$(dirname "$BIN")/bench"
"$BENCH/history-write" "$WORK/write" "$ROWS"

NAMES="${NAMES:-5000}"
start_sim --latency "${LATENCY:-50}"
make_list "$WORK/list.txt" "$NAMES" bench
for round in 1 2; do
    check_rate continuous "$WORK/list.txt"
    awk -v n="$VERDICTS" -v r="$RATE" 'BEGIN { printf "history on   %d verdicts, %d names/s\n", n, r }'
    # A folder in the database's place: the run goes on without a history.
    NO_HISTORY=1 check_rate continuous "$WORK/list.txt"
    awk -v n="$VERDICTS" -v r="$RATE" 'BEGIN { printf "history off  %d verdicts, %d names/s\n", n, r }'
done

if [ -x "$BENCH/results-window" ]; then
    QT_QPA_PLATFORM=offscreen "$BENCH/results-window" "$WORK/window" "$ROWS" 2>/dev/null
else
    echo "results-window: not built (the build has no windows)"
fi
