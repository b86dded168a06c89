#!/usr/bin/env bash
# Page extraction speed: the page watcher's scan of a 5 MB page, as it runs on
# every loaded page (escapes decoded, host names found, seen names, queue file).
# Two pages: one with a new name in every few lines (about 50,000 names, each
# also mentioned again in text), and the two saved real pages repeated to 5 MB
# (few names, long lines, everything seen after the first copy).
set -euo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_BUILD:-$TOP/build}"
PROG="$BUILD/bench/extract-speed"
FIXTURES="${TARVELLO_FIXTURES:-$TOP/../shared/fixtures}"
[ -x "$PROG" ] || { echo "build first (scripts/test.sh or cmake --build build)"; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
SIZE=$((5 * 1000 * 1000))

perl -e '
    my ($size) = @ARGV; my $out = "<html><body><ul>\r\n"; my $i = 0;
    while (length($out) < $size) {
        $i++;
        $out .= "<li><a href=\"http://www.site$i.com/page.html?id=$i\">Site $i</a> ";
        $out .= "mirror at mirror$i.example.net, mail <a href=\"mailto:info\@site$i.com\">us</a>";
        $out .= " or visit Site$i.com today.</li>\r\n";
    }
    print $out, "</ul></body></html>\r\n";' "$SIZE" >"$WORK/many-names.html"

: >"$WORK/real-pages.html"
while [ "$(stat -c %s "$WORK/real-pages.html")" -lt "$SIZE" ]; do
    cat "$FIXTURES/pages/bing-serp-abc-2011.htm" "$FIXTURES/pages/mashable-article-2010.html" \
        >>"$WORK/real-pages.html"
done

for page in many-names real-pages; do
    echo "== $page"
    "$PROG" "$WORK/$page.html" "${RUNS:-5}"
done
