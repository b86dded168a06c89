/*
 * Builds the summary of the names left without a verdict from the per-reason counts, the most
 * frequent reason first.
 */
#include "core/check/CheckTotals.h"

#include <QPair>
#include <QStringList>
#include <QVector>
#include <algorithm>

QString CheckTotals::withoutVerdictText() const {
    if (unchecked == 0)
        return QString();
    QVector<QPair<qint64, QString>> counts;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        counts.append({it.value(), it.key()});
    // The stable sort keeps ties in the map's key order: with unchecked 4 and reasons {"host not
    // found": 1, "stopped": 1, "timeout": 2}, the text is "4 without verdict: 2 timeout, 1 host
    // not found, 1 stopped".
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList parts;
    for (const auto &count : std::as_const(counts))
        parts << QString::number(count.first) + QLatin1Char(' ') + count.second;
    return QString::number(unchecked) + QLatin1String(" without verdict: ") +
           parts.join(QLatin1String(", "));
}
