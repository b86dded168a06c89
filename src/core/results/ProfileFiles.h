#pragma once

#include "core/results/Classification.h"
#include "core/util/FileHelpers.h"

#include <QString>
#include <QStringList>

// Keeps the three profile list files (LowProfile, HighProfile and
// SuperHighProfile, followed by the list-set stamp and ".txt") equal to the
// free-name lists. A list that only grew since its file was last written gets
// the new lines appended; anything else (first write of a program run, a
// cleared list, a new stamp) rewrites the file whole through QSaveFile.
class ProfileFiles {
public:
    explicit ProfileFiles(const QString &folder);

    // Brings all three files up to date, Low, Mid (HighProfile), High
    // (SuperHighProfile) in that order. Returns the files whose write failed
    // (empty when all went well); those are rewritten whole the next time.
    // An append that fails leaves no part of its lines in the file.
    QVector<WriteFailure> write(const QStringList &low, const QStringList &mid, const QStringList &high,
                      const QString &stamp);
    // The next write rewrites the file of this list whole.
    void invalidate(ResultList list);
    void invalidateAll();
    // The file of this list holds `entries` already (read from it at start-up):
    // later names are appended.
    void markInSync(ResultList list, const QStringList &entries, const QString &stamp);

    QString pathFor(ResultList list, const QString &stamp) const;

private:
    struct FileState {
        QString path;
        qsizetype written = -1; // entries the file holds; -1: rewrite needed
        QString lastEntry;      // the last entry written, to notice a changed list
    };
    bool writeOne(ResultList list, const QStringList &entries, const QString &stamp,
                  QString *error);
    FileState &state(ResultList list);

    QString m_folder;
    FileState m_low, m_mid, m_high;
};
