#!/usr/bin/env bash
# Harvest speed: the list builder's harvest of a result page of 2 MB holding
# distinct links only (about 50,000 names), where every name found is checked
# against all the names harvested before. SIZE (bytes) overrides the size.
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_BUILD:-$TOP/build}"
PROG="$BUILD/bench/extract-speed"
[ -x "$PROG" ] || { echo "build first (cmake --build build --target extract-speed)"; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

perl -e '
    my ($size) = @ARGV; my $out = "<html><body><ol>\r\n"; my $i = 0;
    while (length($out) < $size) {
        $i++;
        $out .= "<li><a href=\"http://www.result$i.com/page\">Result $i</a></li>\r\n";
    }
    print $out, "</ol></body></html>\r\n";' "${SIZE:-2000000}" >"$WORK/distinct-links.html"

"$PROG" --harvest "$WORK/distinct-links.html" "${RUNS:-3}"
