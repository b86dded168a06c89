#pragma once

#include "core/check/CheckOutcome.h"

#include <QString>

// One row of the history: how one entry of a run ended, and when.
struct HistoryRecord {
    enum class Verdict { Free, Taken, Unchecked };

    QString name;    // ASCII form; the entry as read when it was never sent
    QString unicode; // the Unicode form ("" when the entry is no name)
    Verdict verdict = Verdict::Unchecked;
    QString reason;    // why there is no verdict ("" with one)
    QString decidedBy; // "whois", "rdap", "dns", "zone", "history"; "" without a verdict
    QString server;    // the server that answered, "" when none did
    QString source;    // the list or source the name came from
    qint64 at = 0;     // milliseconds since the epoch (UTC)

    // The row for a run's outcome, at `atMs`, from `source`.
    static HistoryRecord fromOutcome(const CheckOutcome &outcome, const QString &source,
                                     qint64 atMs);
    // The name's length as a domainer counts it: the characters of its first
    // label in Unicode form (the entry's length when it is no name).
    int length() const;
};

// "free", "taken", "unchecked": the words stored and printed.
QString verdictWord(HistoryRecord::Verdict verdict);
bool parseVerdictWord(const QString &word, HistoryRecord::Verdict *verdict);
