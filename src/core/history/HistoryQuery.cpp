/*
 * Builds the SQL pieces every history read shares. HistoryFilter turns its bounds into a WHERE
 * clause plus positional values, orderClause adds the sort key with the row id as a tie-break,
 * selectedColumns and recordAt agree on one column order, and run prepares, binds and executes. A
 * caller joins SELECT, selectedColumns(), FROM history, whereClause(&values) and orderClause(),
 * then passes that same `values` list to run(). The ? marks and the values must therefore come
 * from the same whereClause call.
 */
#include "HistoryQuery.h"

#include <QStringList>

namespace {

// `text` as a LIKE pattern: the user's * and ? become % and _, the user's %,
// _ and the escape character match themselves.
QString likePattern(const QString &text, bool wildcards) {
    QString out;
    for (const QChar c : text) {
        // Escaping comes before the wildcard mapping, so a typed % or _ matches itself under
        // ESCAPE '\'. For example, "a_b*" with wildcards becomes "a\_b%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (wildcards && c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (wildcards && c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

} // namespace

QString HistoryFilter::whereClause(QVariantList *values) const {
    QStringList terms;
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        // A pattern must match the whole name, so it gets no surrounding %. Plain text is a
        // substring search, so "shop" becomes "%shop%".
        const bool pattern = t.contains(QLatin1Char('*')) || t.contains(QLatin1Char('?'));
        const QString like = pattern ? likePattern(t, true)
                                     : QLatin1Char('%') + likePattern(t, false) + QLatin1Char('%');
        // Plain ASCII text is looked for in the ASCII form only: an ASCII run
        // of a Unicode name stays whole in its xn-- label (Punycode keeps the
        // ASCII letters, in order, before the last hyphen), and the name's
        // index alone then answers, without reading the table.
        bool ascii = true;
        // Any character at or above 0x80 makes the text non-ASCII and sends the search to both
        // columns.
        for (const QChar c : t)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii && !pattern) {
            terms << QStringLiteral("name LIKE ? ESCAPE '\\'");
            *values << like;
        } else {
            // Both columns are bound to the same pattern, so two values are appended for this one
            // term.
            terms << QStringLiteral("(name LIKE ? ESCAPE '\\' OR unicode LIKE ? ESCAPE '\\')");
            *values << like << like;
        }
    }
    // Only positive bounds add a term, so zero or a negative value means no bound.
    if (minLength > 0) {
        terms << QStringLiteral("length >= ?");
        *values << minLength;
    }
    if (maxLength > 0) {
        terms << QStringLiteral("length <= ?");
        *values << maxLength;
    }
    if (!verdict.isEmpty()) {
        terms << QStringLiteral("verdict = ?");
        *values << verdict;
    }
    if (!decidedBy.isEmpty()) {
        terms << QStringLiteral("decided_by = ?");
        *values << decidedBy;
    }
    // The time bound is compared with the stored milliseconds and is inclusive.
    if (since > 0) {
        terms << QStringLiteral("at >= ?");
        *values << since;
    }
    // Terms are joined with AND. With no term the result is empty, every row matches, and `values`
    // is left as it was.
    return terms.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + terms.join(QLatin1String(" AND "));
}

QString HistoryQuery::selectedColumns() {
    return QStringLiteral("name, unicode, verdict, reason, decided_by, server, source, at");
}

// Reads by position, so these indexes must follow selectedColumns(). Length is not read;
// HistoryRecord::length() derives it. An unknown verdict word leaves r.verdict at its default,
// Unchecked.
HistoryRecord HistoryQuery::recordAt(const QSqlQuery &q) {
    HistoryRecord r;
    r.name = q.value(0).toString();
    r.unicode = q.value(1).toString();
    parseVerdictWord(q.value(2).toString(), &r.verdict);
    r.reason = q.value(3).toString();
    r.decidedBy = q.value(4).toString();
    r.server = q.value(5).toString();
    r.source = q.value(6).toString();
    r.at = q.value(7).toLongLong();
    return r;
}

// Only column names from this fixed switch reach the SQL. For example, Verdict descending gives "
// ORDER BY verdict DESC, id DESC", and the id keeps LIMIT/OFFSET pages stable among rows with
// equal keys.
QString HistoryQuery::orderClause(HistoryColumn column, Qt::SortOrder order) {
    const char *key = "at";
    switch (column) {
    case HistoryColumn::Name:
        key = "name";
        break;
    case HistoryColumn::Length:
        key = "length";
        break;
    case HistoryColumn::Verdict:
        key = "verdict";
        break;
    case HistoryColumn::DecidedBy:
        key = "decided_by";
        break;
    case HistoryColumn::At:
        key = "at";
        break;
    case HistoryColumn::Source:
        key = "source";
        break;
    }
    const QString direction =
        order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return QStringLiteral(" ORDER BY ") + QLatin1String(key) + direction + QStringLiteral(", id") +
           direction;
}

// Values bind by position 0, 1, … to the ? marks, in the order whereClause appended them. A failed
// prepare or exec returns false, and the cause stays in query->lastError().
bool HistoryQuery::run(QSqlQuery *query, const QString &sql, const QVariantList &values) {
    if (!query->prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values.at(i));
    return query->exec();
}
