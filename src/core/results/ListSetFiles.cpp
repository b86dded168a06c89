/*
 * Names, writes and moves the text files that keep a list set: free-name lists written to the
 * overflow or backups subfolder, profile list files moved from the working folder into backups,
 * and one-line backup set files. Every file name is folder, stem, stamp, optional suffix and
 * ".txt". freeSuffix picks the first suffix under which none of the given stems exists in any of
 * the given folders, so writes make new files instead of replacing kept ones.
 */
#include "core/results/ListSetFiles.h"

#include "core/results/Classification.h"
#include "core/util/FileHelpers.h"

#include <QDir>
#include <QFile>

namespace {

// The stems of the files of the three free-name lists, Low, Mid, High.
QStringList freeListFileStems() {
    QStringList stems;
    for (const FreeListFiles &files : freeListFiles())
        stems << QString::fromLatin1(files.fileStem);
    return stems;
}

// Every stem a list file of a set can have, in any of the three folders.
QStringList allStems() {
    // Profile stems and set stems are collected together, so a stamp chosen against them clashes
    // with neither kind of file; removeDuplicates drops a stem the two share.
    QStringList stems = freeListFileStems();
    for (const FreeListFiles &files : freeListFiles())
        stems << QString::fromLatin1(files.setStem);
    stems.removeDuplicates();
    return stems;
}

QString suffix(int n) {
    return n == 1 ? QString() : QStringLiteral("-%1").arg(n);
}

QString fileName(const QString &folder, const QString &stem, const QString &stampAndSuffix) {
    return folder + QLatin1Char('/') + stem + stampAndSuffix + QStringLiteral(".txt");
}

bool anyExists(const QStringList &folders, const QStringList &stems, const QString &tail) {
    for (const QString &folder : folders)
        for (const QString &stem : stems)
            if (xfileExists(fileName(folder, stem, tail)))
                return true;
    return false;
}

// The first of "", "-2", "-3", ... that names no existing file.
QString freeSuffix(const QStringList &folders, const QStringList &stems, const QString &stamp) {
    // Example: with stamp S, where some S.txt file exists but no S-2 file does, n=1 fails, n=2
    // passes and "-2" is returned. The loop ends only once the suffix is free for every stem in
    // every folder.
    int n = 1;
    while (anyExists(folders, stems, stamp + suffix(n)))
        ++n;
    return suffix(n);
}

// The file holds a line that is not blank.
bool holdsNames(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    for (const char c : bytes) {
        // Any byte other than blank, CR or LF counts as a name, a tab included; a missing or
        // unreadable file holds none.
        if (c != ' ' && c != '\r' && c != '\n')
            return true;
    }
    return false;
}

// A time format without its time zone: the zone would only lengthen the stamp.
QString withoutTimeZone(const QString &format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // A quote toggles literal text, so a 't' inside quotes stays, and the quote itself is
        // kept. Example: "h:mm:ss AP t" becomes "h:mm:ss AP ", trimmed to "h:mm:ss AP".
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

} // namespace

bool fullBackupsOn(const QString &backupSetting) {
    bool numeric = false;
    const double value = backupSetting.toDouble(&numeric);
    // Text that does not parse as a number, the empty setting included, turns full backups off;
    // "1" and "1.0" turn them on, and "2" does not.
    return numeric && value == 1;
}

ListSetFiles::ListSetFiles(const QString &workingFolder) : m_root(workingFolder) {}

QString ListSetFiles::subfolder(const QString &name) const {
    return resolvePathCase(m_root + QLatin1Char('/') + name);
}

QString ListSetFiles::overflowFolder() const {
    return subfolder(QStringLiteral("overflow"));
}

QString ListSetFiles::backupFolder() const {
    return subfolder(QStringLiteral("backups"));
}

QString ListSetFiles::stampFor(const QDateTime &when, const QLocale &locale) {
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // A format with two-digit years, such as "d/M/yy", becomes "d/M/yyyy"; one already holding
    // "yyyy" is left alone, which also keeps it from growing to "yyyyyyyy".
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    const QString timeFormat = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    const QString text = locale.toString(when.date(), dateFormat) + QLatin1Char(' ') +
                         locale.toString(when.time(), timeFormat);
    QString stamp;
    // Only slashes, colons and whitespace are dropped; other separators of the locale's format,
    // such as dots or dashes, stay in the stamp.
    for (const QChar c : text)
        if (c != QLatin1Char('/') && c != QLatin1Char(':') && !c.isSpace())
            stamp += c;
    return stamp;
}

QString ListSetFiles::newStamp(const QDateTime &when, const QLocale &locale) const {
    const QString stamp = stampFor(when, locale);
    // All three folders are searched, so the stamp returned names no existing list file anywhere
    // in the set.
    return stamp + freeSuffix({m_root, overflowFolder(), backupFolder()}, allStems(), stamp);
}

QStringList ListSetFiles::writeFreeLists(const QString &folder, const QStringList &low,
                                         const QStringList &mid, const QStringList &high,
                                         const QString &stamp, WriteFailure *failure) const {
    if (!QDir().mkpath(folder)) {
        if (failure)
            *failure = {folder, QStringLiteral("the folder cannot be created")};
        return {};
    }
    const QStringList stems = freeListFileStems();
    // Only this folder and the free-list stems are checked, so an overflow and a full backup of
    // one stamp may end up with different suffixes.
    const QString tail = stamp + freeSuffix({folder}, stems, stamp);
    const QStringList *lists[] = {&low, &mid, &high};
    QStringList written;
    for (int i = 0; i < 3; ++i) {
        const QString path = fileName(folder, stems.at(i), tail);
        QString error;
        if (!writeWholeFile(path, joinCrLf(*lists[i]), &error)) {
            if (failure)
                *failure = {path, error};
            return {};
        }
        written << path;
    }
    return written;
}

QStringList ListSetFiles::writeOverflowFiles(const QStringList &low, const QStringList &mid,
                                             const QStringList &high, const QString &stamp,
                                             WriteFailure *failure) const {
    return writeFreeLists(overflowFolder(), low, mid, high, stamp, failure);
}

QStringList ListSetFiles::writeFullBackup(const QStringList &low, const QStringList &mid,
                                          const QStringList &high, const QString &stamp,
                                          WriteFailure *failure) const {
    return writeFreeLists(backupFolder(), low, mid, high, stamp, failure);
}

QStringList ListSetFiles::keepProfileFiles(const QString &stamp, const QString &newStamp,
                                           QString *failed, QString *cause) const {
    QStringList kept;
    failed->clear();
    for (const FreeListFiles &files : freeListFiles()) {
        // keepProfileFile clears `failed` and sets it only on a failed move, so a non-empty value
        // here means this file stopped the loop; files moved before it stay moved and are
        // returned.
        const QString target = keepProfileFile(files.list, stamp, newStamp, failed, cause);
        if (!failed->isEmpty())
            break;
        if (!target.isEmpty())
            kept << target;
    }
    return kept;
}

QString ListSetFiles::keepProfileFile(ResultList list, const QString &stamp,
                                      const QString &newStamp, QString *failed,
                                      QString *cause) const {
    failed->clear();
    const QString stem = profileFileStem(list);
    const QString path = fileName(m_root, stem, stamp);
    if (!holdsNames(path))
        return QString();
    const QString folder = backupFolder();
    const QString target = fileName(folder, stem, newStamp);
    QFile file(path);
    // The folder is made only when a file has names to move. QFile::rename does not replace an
    // existing target, so the move fails if `newStamp` already names a file there.
    if (!QDir().mkpath(folder) || !file.rename(target)) {
        *failed = path;
        if (cause)
            *cause = file.errorString();
        return QString();
    }
    return target;
}

bool ListSetFiles::createBackupSetFiles(const QString &stamp, WriteFailure *failure) const {
    const QString folder = backupFolder();
    QDir().mkpath(folder);
    bool ok = true;
    // High, Mid, Low.
    for (auto files = freeListFiles().rbegin(); files != freeListFiles().rend(); ++files) {
        const QString path = fileName(folder, QString::fromLatin1(files->setStem), stamp);
        QString error;
        if (!appendToFile(path, " \r\n", &error)) {
            if (ok && failure)
                *failure = {path, error};
            ok = false;
        }
    }
    return ok;
}
