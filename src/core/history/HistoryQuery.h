#pragma once

#include "HistoryRecord.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Which rows of the history to read: every bound left at its default lets
// all rows through.
struct HistoryFilter {
    // Part of the name (ASCII or Unicode form, letter case ignored), or a
    // pattern with * (any characters) and ? (one character) for the whole
    // ASCII or Unicode name.
    QString text;
    int minLength = 0; // 0: no bound
    int maxLength = 0; // 0: no bound
    QString verdict;   // "free", "taken", "unchecked"; "" for all
    QString decidedBy; // "whois", "rdap", "dns", "zone", "history"; "" for all
    qint64 since = 0;  // rows at or after this time (ms since the epoch); 0 for all

    // " WHERE ..." (or "") with its values, in order, appended to `values`.
    QString whereClause(QVariantList *values) const;
};

// The columns a history is sorted by.
enum class HistoryColumn { Name, Length, Verdict, DecidedBy, At, Source };

namespace HistoryQuery {

// The columns each query reads, in HistoryRecord's order; recordAt() reads them.
QString selectedColumns();
HistoryRecord recordAt(const QSqlQuery &query);
// " ORDER BY ..." with the row id as the last key, so a page's rows are
// always the same rows.
QString orderClause(HistoryColumn column, Qt::SortOrder order);
// Prepares and runs `sql` with `values` bound in order; false on an error.
bool run(QSqlQuery *query, const QString &sql, const QVariantList &values);

} // namespace HistoryQuery
