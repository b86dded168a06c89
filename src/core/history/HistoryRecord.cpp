/*
 * Turns a check run's outcome into a history row and maps verdicts to and from the words stored in
 * the verdict column. fromOutcome fills reason only for NoVerdict, and decidedBy and server only
 * when the outcome has a verdict. length() derives the number used for filtering and sorting from
 * the stored forms.
 */
#include "HistoryRecord.h"

#include "core/names/NameRules.h"

HistoryRecord HistoryRecord::fromOutcome(const CheckOutcome &outcome, const QString &source,
                                         qint64 atMs) {
    HistoryRecord r;
    // An entry that never became a name keeps its raw text in name and leaves unicode empty.
    r.name = outcome.name.isEmpty() ? outcome.entry : outcome.name;
    r.unicode = outcome.name.isEmpty() ? QString() : unicodeName(outcome.name);
    switch (outcome.result) {
    case CheckOutcome::Result::Free:
        r.verdict = Verdict::Free;
        break;
    case CheckOutcome::Result::Taken:
        r.verdict = Verdict::Taken;
        break;
    case CheckOutcome::Result::NoVerdict:
        r.verdict = Verdict::Unchecked;
        r.reason = outcome.reason.text();
        break;
    }
    if (outcome.hasVerdict()) {
        r.decidedBy = decidedByWord(outcome);
        r.server = outcome.server;
    }
    r.source = source;
    r.at = atMs;
    return r;
}

// Counts the characters before the first dot of the Unicode form, or of name when unicode is
// empty. For example, "café.com" gives 4, and a dotless entry gives its whole size.
int HistoryRecord::length() const {
    const QString &text = unicode.isEmpty() ? name : unicode;
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? int(text.size()) : dot;
}

QString verdictWord(HistoryRecord::Verdict verdict) {
    switch (verdict) {
    case HistoryRecord::Verdict::Free:
        return QStringLiteral("free");
    case HistoryRecord::Verdict::Taken:
        return QStringLiteral("taken");
    case HistoryRecord::Verdict::Unchecked:
        break;
    }
    // Reached for Unchecked and for any value the switch does not list.
    return QStringLiteral("unchecked");
}

// The comparison is case-sensitive. On no match *verdict is left untouched and false is returned.
bool parseVerdictWord(const QString &word, HistoryRecord::Verdict *verdict) {
    for (auto v : {HistoryRecord::Verdict::Free, HistoryRecord::Verdict::Taken,
                   HistoryRecord::Verdict::Unchecked}) {
        if (word == verdictWord(v)) {
            *verdict = v;
            return true;
        }
    }
    return false;
}
