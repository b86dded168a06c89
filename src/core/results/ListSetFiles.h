#pragma once

#include "core/results/Classification.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "core/util/FileHelpers.h"

// The "backup" setting: a number; 1 turns the full backups of the free-name
// lists at each overflow on.
bool fullBackupsOn(const QString &backupSetting);

// The files that keep a list set once it ends, and the stamp that names a set.
//
// A list set is named by its stamp: the date and time it began. Its profile
// list files lie in the working folder; when one of its lists overflows, the
// three free-name lists go to the "overflow" folder, and optionally in full to
// the "backups" folder. A new set marks its start with three backup set files
// in "backups", each holding one line with a single blank.
//
// Nothing here replaces a saved list: when a file of the name to write exists
// already (an empty first stamp, two sets in one second, an earlier program
// run), the files get "-2", "-3", ... before ".txt".
class ListSetFiles {
public:
    explicit ListSetFiles(const QString &workingFolder);

    // The locale's general date-and-time text of `when` (its short date with
    // four-digit years, a blank, its long time without the time zone) with
    // every "/", ":" and blank removed: 12/14/2003 1:05:07 PM in US English
    // gives 1214200310507PM.
    static QString stampFor(const QDateTime &when, const QLocale &locale);

    // The stamp of a set that begins at `when`: stampFor(when), with a suffix
    // when any list file of a set of that stamp exists already.
    QString newStamp(const QDateTime &when, const QLocale &locale) const;

    // Writes the three free-name lists, Low to "LowProfile", Mid to
    // "HighProfile", High to "SuperHighProfile" (in that order), each followed
    // by the stamp (and a suffix when needed) and ".txt", one entry per line.
    // Returns the paths written; empty when a file could not be written
    // (`failure`, when given, then names it and why).
    QStringList writeOverflowFiles(const QStringList &low, const QStringList &mid,
                                   const QStringList &high, const QString &stamp,
                                   WriteFailure *failure = nullptr) const;
    QStringList writeFullBackup(const QStringList &low, const QStringList &mid,
                                const QStringList &high, const QString &stamp,
                                WriteFailure *failure = nullptr) const;

    // Appends one line holding a single blank to "HighProfile", "MidProfile"
    // and "LowProfile" followed by the stamp and ".txt" in the backups folder.
    // Returns false when one could not be written (`failure` says which).
    bool createBackupSetFiles(const QString &stamp, WriteFailure *failure = nullptr) const;

    // Keeps what an earlier run left: each profile list file of `stamp` in the
    // working folder that holds a name is moved into the backups folder under
    // its stem and `newStamp`. Returns the paths of the kept files. Stops at a
    // file that cannot be moved, leaving it in place, and names it in
    // `failed` (left empty when all went well), and why in `cause`.
    QStringList keepProfileFiles(const QString &stamp, const QString &newStamp, QString *failed,
                                 QString *cause = nullptr) const;
    // The same for the profile list file of one free-name list: moved into
    // the backups folder when it holds a name. Returns the new path, "" when
    // the file held no name; sets `failed` to the file's path (and `cause`)
    // when it could not be moved (it stays in place).
    QString keepProfileFile(ResultList list, const QString &stamp, const QString &newStamp,
                            QString *failed, QString *cause = nullptr) const;

    QString overflowFolder() const;
    QString backupFolder() const;

private:
    QString subfolder(const QString &name) const;
    QStringList writeFreeLists(const QString &folder, const QStringList &low,
                               const QStringList &mid, const QStringList &high,
                               const QString &stamp, WriteFailure *failure) const;

    QString m_root;
};
