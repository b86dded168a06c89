#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Saved Domains: the names the user keeps, stored in Remembered.txt (8-bit
// text, one name per line, CR LF line ends), and the plain text that carries
// dragged entries from a free-name list to Saved Domains.

// The names of the file in order, skipping lines that are empty or hold a
// single blank. A missing or unreadable file gives no names.
QStringList loadSavedNames(const QString &path);

// Rewrites the file whole with one name per line. Returns false on failure
// (the old file is then left as it was).
// `error`, when given, gets the system's reason.
bool saveSavedNames(const QString &path, const QStringList &names, QString *error = nullptr);

// The drag text of selected rows: their positions (from 0) in ascending order,
// in decimal, joined by "|"; empty when nothing is selected.
QString dragText(QList<int> rows);

// The entries of `source` that a dropped drag text names, in the order of the
// text. Parts that are not whole numbers naming an entry of `source` are
// skipped.
QStringList draggedEntries(const QString &text, const QStringList &source);
