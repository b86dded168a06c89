#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvello.
#
#   scripts/run.sh [ARGS...]                 the program, on your settings and working folder
#   scripts/run.sh --demo [ARGS...]          the program against the local simulator, offline,
#                                            in a private settings and working folder
#   scripts/run.sh --demo --check LISTFILE   tarvello-check of LISTFILE against the same simulator
#
# TARVELLO_NO_BUILD=1 starts what is already built in $TARVELLO_BUILD (default build/).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ "${TARVELLO_NO_BUILD:-0}" != 1 ]; then
    install_missing
    build
fi
# The embedded browser cannot use its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

# Without a display (and no Qt platform chosen), a virtual X display.
WRAP=()
no_display() {
    [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]
}
if no_display; then
    WRAP=(xvfb-run -a -s "-screen 0 1600x1000x24")
fi
say_virtual_display() {
    if no_display; then
        echo "No display found: starting Tarvello in a virtual X display (xvfb-run)."
    fi
}

if [ "${1:-}" != "--demo" ]; then
    say_virtual_display
    exec "${WRAP[@]}" "$BUILD/bin/tarvello" "$@"
fi
shift

# --- The demo: everything in a folder of its own, removed at the end. ---
DEMO="$(mktemp -d -t tarvello-demo.XXXXXX)"
export XDG_CONFIG_HOME="$DEMO/config" XDG_DATA_HOME="$DEMO/data" TARVELLO_HOME="$DEMO/home"
export TARVELLO_DEMO=1 # the main window's title says where the answers come from
mkdir -p "$XDG_CONFIG_HOME/Tarvello" "$XDG_DATA_HOME" "$TARVELLO_HOME"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$DEMO/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
SIM_PID=""
APP_PID=""
demo_cleanup() {
    # The program runs in a process group of its own (with xvfb-run's display).
    [ -z "$APP_PID" ] || kill -- "-$APP_PID" 2>/dev/null || kill "$APP_PID" 2>/dev/null || true
    [ -z "$APP_PID" ] || wait "$APP_PID" 2>/dev/null || true
    [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true
    [ -z "$SIM_PID" ] || wait "$SIM_PID" 2>/dev/null || true
    rm -rf "$DEMO"
}
trap demo_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The simulator: WHOIS and RDAP on loopback, answers taking 20-300 ms (most
# quick, a few slow) as over a real network. DEMO_SIM_ARGS adds options.
# As root it also answers the DNS pre-filter's NS lookups on a loopback address
# (DEMO_DNS; port 53 takes root); otherwise the demo turns the pre-filter off
# rather than ask the system's resolver.
DNS_ARGS=()
DNS_SETTINGS='DnsPrefilter=0\n'
if [ "$(id -u)" = 0 ]; then
    DEMO_DNS="${DEMO_DNS:-127.0.0.58}"
    DNS_ARGS=(--dns "$DEMO_DNS")
    DNS_SETTINGS="DnsPrefilter=1\nDnsServer=$DEMO_DNS\n"
fi
# shellcheck disable=SC2086
"$BUILD/bin/whois-sim" --port 0 --rdap-port 0 --latency-spread "${DEMO_LATENCY:-20-300}" --quiet \
    "${DNS_ARGS[@]}" ${DEMO_SIM_ARGS:-} >"$DEMO/sim.out" 2>"$DEMO/sim.err" &
SIM_PID=$!
SIM_PORT=""
RDAP_PORT=""
for _ in $(seq 200); do
    SIM_PORT="$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$DEMO/sim.out")"
    RDAP_PORT="$(sed -n 's/.*RDAP on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$DEMO/sim.out")"
    # Ready once every side listens: a DNS address in use stops it after
    # its WHOIS and RDAP lines.
    SIM_READY=""
    if [ -n "$SIM_PORT" ] && [ -n "$RDAP_PORT" ]; then
        if [ ${#DNS_ARGS[@]} -eq 0 ] || grep -q ' DNS on ' "$DEMO/sim.out"; then
            SIM_READY=1
            break
        fi
    fi
    kill -0 "$SIM_PID" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$SIM_READY" ] || ! kill -0 "$SIM_PID" 2>/dev/null; then
    echo "The demo's simulator did not start, so the demo cannot run:" >&2
    cat "$DEMO/sim.err" >&2
    [ ${#DNS_ARGS[@]} -eq 0 ] ||
        echo "(Another demo may be using $DEMO_DNS: set DEMO_DNS to another loopback address.)" >&2
    exit 1
fi

# The settings the demo runs with: only this private file is written.
demo_settings() {
    printf '[Settings]\nWhoisHost=127.0.0.1:%s\nRdapServer=http://127.0.0.1:%s/{tld}/v1/\n' \
        "$SIM_PORT" "$RDAP_PORT"
    printf '%b' "$DNS_SETTINGS"
}
demo_settings >"$XDG_CONFIG_HOME/Tarvello/Tarvello.ini"
echo "Demo: simulator (process $SIM_PID) answering WHOIS on 127.0.0.1:$SIM_PORT and RDAP on" \
    "http://127.0.0.1:$RDAP_PORT/; settings and working folder in $DEMO (removed at the end)." >&2

if [ "${1:-}" = "--check" ]; then
    shift
    setsid "$BUILD/bin/tarvello-check" "$@" &
else
    say_virtual_display
    setsid "${WRAP[@]}" "$BUILD/bin/tarvello" "$@" &
fi
APP_PID=$!
# `wait` returns when a signal arrives, so the traps above stop both programs.
status=0
wait "$APP_PID" || status=$?
APP_PID=""
exit "$status"
