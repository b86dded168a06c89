#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

// Which names of a dropped list are worth checking: by the length of the
// name before its first dot, digits, hyphens, and a pattern (a wildcard
// pattern, "*" any run of characters, "?" one, matched against that part).
struct DroppedFilter {
    int minLength = 1;
    int maxLength = 63;
    bool digits = true;
    bool hyphens = true;
    QRegularExpression pattern; // invalid: any

    bool accepts(const QString &name) const;
    // "*" and "?" wildcards; nullopt for an empty pattern.
    static std::optional<QRegularExpression> wildcard(const QString &text);

    // The newest TLD-dropped-YYYYMMDD.txt of each of `tlds` in a zones
    // folder: the lists the last imports wrote.
    static QStringList newestLists(const QString &zonesFolder,
                                   const QStringList &tlds = {QStringLiteral("com"),
                                                              QStringLiteral("net")});
    // The names of the lists, one a line; false (and why in `error`) when one
    // cannot be read.
    static bool readLists(const QStringList &paths, QStringList *names, QString *error);
    // The list a check of the filtered names reads (DroppedToCheck.txt).
    static QString toCheckPath(const QString &zonesFolder) {
        return zonesFolder + QStringLiteral("/DroppedToCheck.txt");
    }
    // The names this filter accepts, in their order.
    QStringList filtered(const QStringList &names) const;
};
