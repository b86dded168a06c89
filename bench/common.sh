# Shared by the benchmarks: find the programs, start and stop whois-sim.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${TARVELLO_BIN:-$TOP/build/bin}"
[ -x "$BIN/tarvello-check" ] && [ -x "$BIN/whois-sim" ] ||
    { echo "build first (scripts/test.sh or cmake --build build)"; exit 1; }
WORK="$(mktemp -d)"
export XDG_CONFIG_HOME="$WORK/config" TARVELLO_HOME="$WORK/home"
mkdir -p "$XDG_CONFIG_HOME/Tarvello" "$TARVELLO_HOME"
# Loopback servers only: no DNS pre-filter through the system's resolver
# (bench/dns.sh turns it on with the simulator as resolver).
printf '[Settings]\nDnsPrefilter=0\n' >"$XDG_CONFIG_HOME/Tarvello/Tarvello.ini"
SIM_PID=""
cleanup() { [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT

# start_sim ARGS...: starts whois-sim on a free port and sets SIM_PORT (and
# RDAP_PORT when ARGS ask for an RDAP side). stop_sim ends it and prints its
# statistics line.
start_sim() {
    "$BIN/whois-sim" --port 0 --quiet "$@" >"$WORK/sim.out" 2>"$WORK/sim.err" &
    SIM_PID=$!
    for _ in $(seq 100); do
        SIM_PORT="$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$WORK/sim.out")"
        RDAP_PORT="$(sed -n 's/.*RDAP on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$WORK/sim.out")"
        if [ -n "$SIM_PORT" ] && { [ -n "$RDAP_PORT" ] || ! printf '%s\n' "$@" | grep -q rdap-port; }; then
            return 0
        fi
        sleep 0.05
    done
    echo "whois-sim did not start"; cat "$WORK/sim.err"; exit 1
}
stop_sim() {
    [ -z "$SIM_PID" ] && return 0
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=""
    tail -n1 "$WORK/sim.err"
}

# make_list FILE N PREFIX: N names, CR LF, and the empty line the last entry needs.
make_list() {
    for i in $(seq 1 "$2"); do printf '%s%06d\r\n' "$3" "$i"; done >"$1"
    printf '\r\n' >>"$1"
}

# rate N START END: names/s.
rate() { awk -v n="$1" -v s="$2" -v e="$3" 'BEGIN { printf "%.0f", n / (e - s) }'; }

# rate_report FILE TOTAL: reads "seconds<TAB>line" rows and prints names/s over
# the first and the last 10% of the verdicts.
rate_report() {
    awk -F'\t' -v total="$2" '
        { t[NR] = $1 }
        END {
            n = NR; tenth = int(n / 10); if (tenth < 1) tenth = 1
            first = tenth / (t[tenth] - t[1] + 1e-9)
            last = tenth / (t[n] - t[n - tenth + 1] + 1e-9)
            printf "verdicts: %d of %d\nfirst 10%%: %.0f names/s\nlast 10%%:  %.0f names/s\nlast/first: %.2f\n", n, total, first, last, last / first
        }' "$1"
}

# timestamp: prefixes each line of stdin with the seconds since the epoch.
timestamp() {
    perl -MTime::HiRes=time -ne 'printf "%.4f\t%s", time, $_; $|=1'
}

# check_rate MODE LIST: runs tarvello-check over LIST against the started
# whois-sim (MODE continuous, or waves for --waves) in an emptied working folder;
# sets VERDICTS and RATE (names/s over the whole run).
check_rate() {
    rm -rf "$WORK/home"/*
    # NO_HISTORY=1: the history cannot be opened, the run goes on without it.
    [ -z "${NO_HISTORY:-}" ] || mkdir -p "$WORK/home/history.sqlite"
    local flag=""
    [ "$1" = waves ] && flag="--waves"
    local start end
    start=$(date +%s.%N)
    "$BIN/tarvello-check" $flag --whois-host "127.0.0.1:$SIM_PORT" --workdir "$WORK/home" \
        "$2" >"$WORK/out.txt" 2>"$WORK/err.txt" || true
    end=$(date +%s.%N)
    VERDICTS=$(wc -l <"$WORK/out.txt")
    RATE=$(rate "$VERDICTS" "$start" "$end")
}

# asyncio_rate LIST: the plain 25-connection client over LIST against the
# started whois-sim; its lines go to $WORK/py.txt, and RATE is set (names with
# an answer per second).
asyncio_rate() {
    local start end
    start=$(date +%s.%N)
    python3 "$TOP/bench/asyncio_client.py" 127.0.0.1 "$SIM_PORT" "$1" 25 \
        >"$WORK/py.txt" 2>"$WORK/py.err"
    end=$(date +%s.%N)
    RATE=$(rate "$(grep -c $'\t' "$WORK/py.txt")" "$start" "$end")
}
