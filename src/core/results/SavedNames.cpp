/*
 * Reads and writes the Saved Domains file as 8-bit lines, and turns selected row positions into
 * drag text and back.
 */
#include "core/results/SavedNames.h"

#include "core/lists/LineScanner.h"
#include "core/util/FileHelpers.h"

#include <QFile>
#include <algorithm>

QStringList loadSavedNames(const QString &path) {
    QFile file(resolvePathCase(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    LineScanner lines(&file);
    QByteArray line;
    while (lines.next(line)) {
        // Only an empty line, or one holding exactly one blank, is skipped; a line of two blanks
        // is kept.
        if (!line.isEmpty() && line != " ")
            names << QString::fromLatin1(line);
    }
    return names;
}

bool saveSavedNames(const QString &path, const QStringList &names, QString *error) {
    return writeWholeFile(resolvePathCase(path), joinCrLf(names), error);
}

QString dragText(QList<int> rows) {
    // Example: rows 5, 0 and 12 give "0|5|12".
    std::sort(rows.begin(), rows.end());
    QStringList parts;
    for (int row : rows)
        parts << QString::number(row);
    return parts.join(QLatin1Char('|'));
}

QStringList draggedEntries(const QString &text, const QStringList &source) {
    QStringList entries;
    for (const QString &part : text.split(QLatin1Char('|'))) {
        bool ok = false;
        const int position = part.toInt(&ok);
        // A part that does not parse, or that falls outside `source`, is skipped; a repeated
        // position yields its entry twice.
        if (ok && position >= 0 && position < source.size())
            entries << source.at(position);
    }
    return entries;
}
