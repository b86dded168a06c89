#pragma once

#include <QByteArray>
#include <QString>

// How tarvello-check prints its verdict lines on standard output.
enum class VerdictFormat {
    Tsv,  // name TAB free|taken TAB High|Mid|Low|-  (one line, LF)
    Csv,  // a header row "name,verdict,profile", then one record a line
          // (CR LF, fields quoted as RFC 4180 asks; empty profile for taken)
    Jsonl // {"name":"...","verdict":"free"|"taken","profile":"High"|"Mid"|"Low"|null}
};

// "tsv", "csv", "jsonl" (any letter case); false for anything else.
bool parseVerdictFormat(const QString &text, VerdictFormat *format);

// What goes before the first verdict line (the CSV header; nothing otherwise).
// `withReasons`: lines for names without a verdict follow too, and the CSV
// records get a fourth field, "reason".
QByteArray verdictHeader(VerdictFormat format, bool withReasons = false);
// One verdict line, its line end included. `profile` is the free name's
// column ("High", "Mid", "Low"), empty for a taken name. `disagreed`: the
// name is taken because a confirming answer contradicted a "free" (jsonl
// adds "disagreed":true; tsv and csv keep their columns).
QByteArray verdictLine(VerdictFormat format, const QString &name, bool free, const QString &profile,
                       bool withReasons = false, bool disagreed = false);
// The line of a list entry (as read) that got no verdict, and why:
//   tsv    entry TAB unchecked TAB - TAB reason   (control characters as '?')
//   csv    entry,unchecked,,reason
//   jsonl  {"name":"...","verdict":null,"profile":null,"reason":"..."}
QByteArray uncheckedLine(VerdictFormat format, const QString &entry, const QString &reason);
