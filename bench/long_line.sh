#!/usr/bin/env bash
# A list whose one line is 200 MB (SIZE_MB to change it), between two names:
# peak memory of tarvello-check (/usr/bin/time -v), against the 64 MB it must
# stay under, and the same run over the two names alone.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
SIZE_MB="${SIZE_MB:-200}"
start_sim
{
    printf 'beforeline\r\n'
    head -c "$((SIZE_MB * 1024 * 1024))" /dev/zero | tr '\0' 'x'
    printf '\r\nafterline\r\n'
} >"$WORK/long.txt"
printf 'beforeline\r\nafterline\r\n' >"$WORK/short.txt"
peak() {
    /usr/bin/time -v "$BIN/tarvello-check" --no-dns --whois-host "127.0.0.1:$SIM_PORT" \
        --workdir "$WORK/home" "$1" >"$WORK/out.txt" 2>"$WORK/time.txt" || true
    awk '/Maximum resident set size/ { printf "%.1f", $NF / 1024 }' "$WORK/time.txt"
}
long=$(peak "$WORK/long.txt")
long_lines=$(wc -l <"$WORK/out.txt")
short=$(peak "$WORK/short.txt")
echo "one ${SIZE_MB} MB line: peak ${long} MB (limit 64 MB), ${long_lines} verdicts"
echo "the two names alone:   peak ${short} MB"
