#!/usr/bin/env bash
# kill -9 in the middle of a run, then resume from the saved position: how
# many names are asked twice. 1% of the names stay unanswered (silent), so a
# few names stay open for 30 ticks while the others go on. The bound: the
# names open at the kill (at most 25 in flight, plus those waiting to be
# asked again) plus two seconds' worth of verdicts. Beside it, what resuming
# from the first unfinished entry alone would re-ask.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-20000}"
KILL_AFTER="${KILL_AFTER:-8}"
start_sim --latency-spread 20-300 --fault silent --fault-rate 0.01 --seed 9
for i in $(seq 1 "$NAMES"); do printf 'kill%06d\r\n' "$i"; done >"$WORK/list.txt"
ini="$XDG_CONFIG_HOME/Tarvello/Tarvello.ini"
common=(--whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" --tick-ms "${TICK_MS:-100}" --quiet)

"$BIN/tarvello-check" "${common[@]}" "$WORK/list.txt" >"$WORK/first.txt" 2>"$WORK/first.err" &
pid=$!
sleep "$KILL_AFTER"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
saved=$(sed -n 's/^wordNumber=//p' "$ini")
open=$(sed -n 's/^OpenEntries=//p' "$ini" | tr -d '"')
first=$(wc -l <"$WORK/first.txt")
"$BIN/tarvello-check" "${common[@]}" --from "$saved" "$WORK/list.txt" >"$WORK/second.txt" 2>"$WORK/second.err" || true
cut -f1 "$WORK/first.txt" | sort -u >"$WORK/first.names"
cut -f1 "$WORK/second.txt" | sort -u >"$WORK/second.names"
again=$(comm -12 "$WORK/first.names" "$WORK/second.names" | wc -l)
# Without the open entries kept: everything from the lowest open entry on.
lowest=$(printf '%s\n' "$open" | tr ' ' '\n' | sed 1d | sort -n | head -n1)
[ -n "$lowest" ] || lowest=$saved
old=$(awk -F'\t' -v low="$lowest" '{ n = substr($1, 5, 6) + 0; if (n >= low) c++ } END { print c + 0 }' "$WORK/first.txt")
open_count=$(printf '%s\n' "$open" | tr ' ' '\n' | sed 1d | grep -c . || true)
lost=$(comm -23 <(for i in $(seq 1 "$NAMES"); do printf 'kill%06d.com\n' "$i"; done | sort) \
    <(sort -u "$WORK/first.names" "$WORK/second.names" <(sed 's/$/.com/' "$WORK/home/Unchecked.txt" 2>/dev/null | tr -d '\r')) | wc -l)
awk -v f="$first" -v t="$KILL_AFTER" -v s="$saved" -v o="$open_count" -v a="$again" \
    -v old="$old" -v low="$lowest" -v lost="$lost" 'BEGIN {
    r = f / t
    printf "killed after %d s: %d verdicts (%.0f names/s); saved position %d, %d entries open\n", t, f, r, s, o
    printf "asked again on resume: %d names\n", a
    printf "bound (open + 2 s of verdicts): %d + %.0f = %.0f\n", o, 2 * r, o + 2 * r
    printf "from the first unfinished entry (%d) alone: %d names\n", low, old
    printf "names lost (neither run nor Unchecked.txt): %d\n", lost
}'
