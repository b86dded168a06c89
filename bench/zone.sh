#!/usr/bin/env bash
# Zone files: import of a synthetic gzipped zone of NAMES names (10 million by
# default) beside `gzip -dc` of the same file in the same run (MB/s of zone
# text, peak memory, index bytes per name), extrapolated to the 160 million
# names of .com; lookups per second; the dropped list of two synthetic days
# against the names removed; the four-letter list against an index holding all
# of it (time, DNS lookups, registry queries).
#   NAMES=2000000 bench/zone.sh        # a smaller zone on a busy machine
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
NAMES="${NAMES:-10000000}"
GEN="$BIN/zone-gen"
LOOKUP="$TOP/build/bench/zone-lookup"
[ -x "$GEN" ] && [ -x "$LOOKUP" ] || { echo "build zone-gen and zone-lookup first"; exit 1; }
LIST="${LIST:-$BIN/wordlists/AllFourLetter.txt}"
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.2f", e - s }'; }

echo "== synthetic zone: $NAMES names, and a next day with 0.1% removed and 0.1% added"
t0=$(date +%s.%N)
"$GEN" --names "$NAMES" --next-day "$WORK/day2.gz" --remove $((NAMES / 1000)) \
    --add $((NAMES / 1000)) --removed-list "$WORK/removed.txt" "$WORK/day1.gz"
t1=$(date +%s.%N)
text_bytes=$(gzip -dc "$WORK/day1.gz" | wc -c)
echo "written in $(seconds "$t0" "$t1") s: $(du -m "$WORK/day1.gz" | cut -f1) MB gzipped, $((text_bytes / 1000000)) MB of zone text"

# CPU seconds (user + system) beside wall time: on a shared machine the wall
# time says more about the neighbours than about the program.
echo "== gzip -dc > /dev/null"
t0=$(date +%s.%N)
/usr/bin/time -f '%U %S' -o "$WORK/gzcpu" gzip -dc "$WORK/day1.gz" >/dev/null
t1=$(date +%s.%N)
gz=$(seconds "$t0" "$t1")
gzcpu=$(awk '{ print $1 + $2 }' "$WORK/gzcpu")
awk -v b="$text_bytes" -v s="$gz" -v c="$gzcpu" 'BEGIN { printf "%.1f s wall, %.1f s CPU: %.1f MB/s of zone text per CPU second\n", s, c, b / 1e6 / c }'

echo "== tarvello-check zone import"
# The inflater the build found: isa-l's igzip, else zlib (as gzip -dc).
if ldd "$BIN/tarvello-check" | grep -q libisal; then echo "inflater: isa-l (igzip)"; else echo "inflater: zlib"; fi
t0=$(date +%s.%N)
/usr/bin/time -f '%M %U %S' -o "$WORK/maxrss" \
    "$BIN/tarvello-check" zone import --quiet --workdir "$WORK/home" "$WORK/day1.gz"
t1=$(date +%s.%N)
imp=$(seconds "$t0" "$t1")
index_bytes=$(stat -c %s "$WORK/home/zones/com.index")
rss=$(( $(awk '{ print $1 }' "$WORK/maxrss") / 1024 ))
impcpu=$(awk '{ print $2 + $3 }' "$WORK/maxrss")
awk -v b="$text_bytes" -v s="$imp" -v c="$impcpu" -v g="$gzcpu" -v gw="$gz" -v i="$index_bytes" -v n="$NAMES" -v r="$rss" 'BEGIN {
    printf "%.1f s wall, %.1f s CPU: %.1f MB/s of zone text per CPU second (%.2f x gzip -dc), peak memory %d MB\n", s, c, b / 1e6 / c, g / c, r
    printf "by the clock: %.1f MB/s of zone text, %.2f x gzip -dc (inflating, parsing, hashing and the names file on their own threads)\n", b / 1e6 / s, gw / s
    printf "index: %d bytes, %.2f bytes per name\n", i, i / n
    f = 160e6 / n
    printf "160 million names (.com), scaled: %.1f min of CPU, %.1f min by the clock, index %.2f GB; memory: the sort run (256 MiB) plus the hashes changed since a replaced index\n", c * f / 60, s * f / 60, i * f / 1e9
}'

# The import's threads (parsing, hashing, inflating, deflating the names file): on a
# shared machine the clock says little about how they overlap, so perf's
# samples per thread give the busiest one's CPU time, what the import takes
# by the clock on two idle cores.
if command -v perf >/dev/null && rm -rf "$WORK/perfhome" &&
    perf record -q -F 499 -o "$WORK/perf.data" "$BIN/tarvello-check" zone import --quiet \
        --workdir "$WORK/perfhome" "$WORK/day1.gz" >/dev/null 2>&1; then
    perf report -q -i "$WORK/perf.data" --sort pid --stdio 2>/dev/null |
        awk -v c="$impcpu" -v g="$gzcpu" '$1 ~ /%$/ { share = $1 + 0; if (share > top) top = share; threads = threads sprintf(" %.0f%%", share) }
            END { printf "CPU time by thread:%s; the busiest: %.1f s, %.2f x gzip -dc on two idle cores\n", threads, c * top / 100, g / (c * top / 100) }'
    rm -rf "$WORK/perfhome" "$WORK/perf.data"
fi

echo "== lookups"
# head ends the pipe early: not a failure
{ gzip -dc "$WORK/home/zones/com.names.gz" | tail -n +2 | head -n 1000000 >"$WORK/names.txt"; } || true
"$LOOKUP" "$WORK/home/zones/com.index" "$WORK/names.txt"

echo "== the next day: dropped list (and the import over the older index)"
/usr/bin/time -f '%e %U %S %M' -o "$WORK/day2time" \
    "$BIN/tarvello-check" zone import --quiet --workdir "$WORK/home" "$WORK/day2.gz"
awk -v n="$NAMES" '{ printf "import over the older index: %.1f s wall, %.1f s CPU, peak memory %d MB; scaled to 160 million names: %.1f min by the clock\n", $1, $2 + $3, $4 / 1024, $1 * 160e6 / n / 60 }' "$WORK/day2time"
dropped=$(ls "$WORK/home/zones/"com-dropped-*.txt)
if diff <(sort "$dropped") <(sort "$WORK/removed.txt") >/dev/null; then
    echo "dropped list: $(wc -l <"$dropped") names, exactly the $(wc -l <"$WORK/removed.txt") removed"
else
    echo "dropped list DIFFERS from the removed names"
fi

echo "== the four-letter list against an index holding all of it"
"$GEN" --from-list "$LIST" "$WORK/four.gz"
"$BIN/tarvello-check" zone import --quiet --workdir "$WORK/four" "$WORK/four.gz" >/dev/null
dns_args=()
if [ "$(id -u)" -eq 0 ]; then
    dns_args=(--dns 127.0.0.61)
    printf '[Settings]\nDnsPrefilter=1\nDnsServer=127.0.0.61\n' >"$XDG_CONFIG_HOME/Tarvello/Tarvello.ini"
fi
start_sim --latency 0 "${dns_args[@]}"
t0=$(date +%s.%N)
"$BIN/tarvello-check" --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/four" "$LIST" \
    >"$WORK/four.out" 2>"$WORK/four.err"
t1=$(date +%s.%N)
echo "$(grep -c . "$WORK/four.out") verdicts in $(seconds "$t0" "$t1") s"
grep -E "taken by|names read" "$WORK/four.err"
stop_sim >/dev/null
echo "simulator: $(grep -o '[0-9]* queries, [0-9]* answered' "$WORK/sim.err") (registry)"
grep -q "DNS queries" "$WORK/sim.err" && grep "DNS queries" "$WORK/sim.err" || echo "simulator: 0 DNS queries"
