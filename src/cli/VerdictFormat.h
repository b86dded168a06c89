#pragma once

#include <QByteArray>
#include <QString>

// How tarvello-check prints its verdict lines on standard output.
// Names are printed in their ASCII form (what the registry was asked, what
// registrars take); csv and jsonl give the Unicode form beside it, last:
// "xn--bcher-kva.com" with "bücher.com", a plain name twice. Output is UTF-8
// (an entry without a verdict is printed as the text it was read as).
enum class VerdictFormat {
    Tsv,  // name TAB free|taken TAB High|Mid|Low|-  (one line, LF)
    Csv,  // a header row "name,verdict,profile,unicode", then one record a
          // line (CR LF, fields quoted as RFC 4180 asks; empty profile for taken)
    Jsonl // {"name":"...","verdict":"free"|"taken","profile":"High"|"Mid"|"Low"|null,
          //  "unicode":"..."}
};

// "tsv", "csv", "jsonl" (any letter case); false for anything else.
bool parseVerdictFormat(const QString &text, VerdictFormat *format);

// What goes before the first verdict line (the CSV header; nothing otherwise).
// `withReasons`: lines for names without a verdict follow too, and the CSV
// records get a field "reason" before "unicode".
QByteArray verdictHeader(VerdictFormat format, bool withReasons = false);
// One verdict line, its line end included. `profile` is the free name's
// column ("High", "Mid", "Low"), empty for a taken name. `disagreed`: the
// name is taken because a confirming answer contradicted a "free" (jsonl
// adds "disagreed":true; tsv and csv keep their columns).
QByteArray verdictLine(VerdictFormat format, const QString &name, bool free, const QString &profile,
                       bool withReasons = false, bool disagreed = false);
// The line of a list entry (as read) that got no verdict, and why:
//   tsv    entry TAB unchecked TAB - TAB reason   (control characters as '?')
//   csv    entry,unchecked,,reason,               (no Unicode form)
//   jsonl  {"name":"...","verdict":null,"profile":null,"reason":"...","unicode":null}
QByteArray uncheckedLine(VerdictFormat format, const QString &entry, const QString &reason);
