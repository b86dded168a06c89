/*
 * Selects which names of the dropped lists are worth checking. newestLists() finds the latest list
 * file for each TLD, and readLists() reads the names of those files into one list. filtered() then
 * keeps the names that accepts() passes, judging each on its label before the first dot.
 */
#include "core/zone/DroppedFilter.h"

#include <QDir>
#include <QFile>

bool DroppedFilter::accepts(const QString &name) const {
    // For "my-site.com" the label is "my-site", seven characters, which the length bounds, the
    // digit and hyphen switches and the pattern all test.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString label = dot < 0 ? name : name.left(dot);
    if (label.size() < minLength || label.size() > maxLength)
        return false;
    for (const QChar c : label) {
        if (!digits && c.isDigit())
            return false;
        if (!hyphens && c == QLatin1Char('-'))
            return false;
    }
    // An invalid or empty pattern accepts every label that passed the other tests.
    return !pattern.isValid() || pattern.pattern().isEmpty() || pattern.match(label).hasMatch();
}

std::optional<QRegularExpression> DroppedFilter::wildcard(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    // The text is lowered as well as matched case-insensitively, so "AB*" and "ab*" select the
    // same names.
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(text.toLower()),
                              QRegularExpression::CaseInsensitiveOption);
}

QStringList DroppedFilter::newestLists(const QString &zonesFolder, const QStringList &tlds) {
    QStringList paths;
    const QDir folder(zonesFolder);
    for (const QString &tld : tlds) {
        // YYYYMMDD sorts by date.
        const QStringList found =
            folder.entryList({tld + QStringLiteral("-dropped-*.txt")}, QDir::Files, QDir::Name);
        if (!found.isEmpty())
            paths << folder.filePath(found.constLast());
    }
    return paths;
}

bool DroppedFilter::readLists(const QStringList &paths, QStringList *names, QString *error) {
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error =
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
            // Reading stops at the first unreadable file; names from the files read before it stay
            // in `names`.
            return false;
        }
        while (!file.atEnd()) {
            // Trimming drops the CR LF, and empty lines add nothing.
            const QString name = QString::fromLatin1(file.readLine()).trimmed();
            if (!name.isEmpty())
                *names << name;
        }
    }
    return true;
}

QStringList DroppedFilter::filtered(const QStringList &names) const {
    QStringList kept;
    for (const QString &name : names)
        if (accepts(name))
            kept << name;
    return kept;
}
