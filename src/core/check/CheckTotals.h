#pragma once

#include <QMap>
#include <QString>

// What a check run has done so far: entries read, verdicts, names left
// without a verdict and why, repeats. Blank entries are no entries and are
// counted nowhere.
struct CheckTotals {
    qint64 read = 0;               // entries handed out
    qint64 free = 0;               // verdicts "free"
    qint64 taken = 0;              // verdicts "taken"
    qint64 unchecked = 0;          // handed out, ended without a verdict
    QMap<QString, qint64> reasons; // names without a verdict per reason text
    qint64 retries = 0;            // queries that asked a name again
    qint64 dns = 0;                // of the "taken", filed by DNS without a registry query
    qint64 confirmations = 0;      // queries that asked for a second answer to a "free"
    qint64 disagreed = 0;          // of the "taken", filed so because two answers disagreed
    qint64 zone = 0;               // of the "taken", found in the zone index: nothing asked
    qint64 history = 0;            // of the "taken", taken not long ago says the history
    qint64 repeats = 0;            // entries for a name this run had asked already

    // "3 without verdict: 2 host not found, 1 stopped" (most frequent
    // reason first); "" when every name got a verdict.
    QString withoutVerdictText() const;
};
