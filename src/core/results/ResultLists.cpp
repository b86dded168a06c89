/*
 * Holds the five result lists and their counters, and keeps the free-name lists' profile files in
 * step through ProfileFiles and ListSetFiles. Each free name is counted, appended and written at
 * once. Before the first write under a stamp, any earlier file of that stamp that holds names is
 * moved into backups. An overflow saves the lists, empties them and starts a new set under a new
 * stamp, so later writes go to fresh files.
 */
#include "core/results/ResultLists.h"

#include "core/lists/LineScanner.h"
#include "core/util/FileHelpers.h"

#include <QFile>

ResultLists::ResultLists(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_profileFiles(folder), m_setFiles(folder) {}

namespace {
// A name that is only an ending is dropped before counting, so neither a list nor a counter sees
// it.
bool isBareEnding(const QString &name) {
    return name == QLatin1String(".com") || name == QLatin1String(".net");
}
} // namespace

void ResultLists::count(ResultList list) {
    // Pre-increment: the signal carries the count that includes this name.
    emit counterChanged(list, ++m_counters[listIndex(list)]);
}

void ResultLists::addFreeName(const QString &name) {
    if (isBareEnding(name))
        return;
    const ResultList list = freeListFor(name);
    count(list);
    m_lists[listIndex(list)].append(name);
    emit entriesAppended(list, {name});
    // Every free name triggers a write. On failure it is signalled and m_unwritten is set, and the
    // name stays in its list.
    writeProfileFiles();
}

void ResultLists::addTakenName(const QString &name) {
    if (isBareEnding(name))
        return;
    // The test is strictly greater: with the limit 100, the addition that finds 101 entries
    // empties the list first, leaving the new name alone in it. The counter is not reset.
    if (entries(ResultList::Registered).size() > kRegisteredLimit)
        emptyList(ResultList::Registered);
    count(ResultList::Registered);
    m_lists[listIndex(ResultList::Registered)].append(name);
    emit entriesAppended(ResultList::Registered, {name});
}

void ResultLists::zeroCounters() {
    m_counters.fill(0);
}

void ResultLists::appendEntries(ResultList list, const QStringList &names) {
    if (names.isEmpty())
        return;
    m_lists[listIndex(list)].append(names);
    emit entriesAppended(list, names);
}

void ResultLists::emptyList(ResultList list) {
    m_lists[listIndex(list)].clear();
    // Only the free-name lists have profile files; the next write of an emptied one rewrites its
    // file whole.
    if (list == ResultList::Low || list == ResultList::Mid || list == ResultList::High)
        m_profileFiles.invalidate(list);
    emit listEmptied(list);
}

bool ResultLists::clearList(ResultList list, bool restartCounter) {
    if (list == ResultList::Low || list == ResultList::Mid || list == ResultList::High) {
        QString failed;
        QString cause;
        // The file is moved under a fresh stamp, but m_backupStamp stays, so later writes of this
        // list go to the same file name, rewritten from empty.
        const QString kept = m_setFiles.keepProfileFile(
            list, m_backupStamp, m_setFiles.newStamp(m_now(), m_stampLocale), &failed, &cause);
        if (!failed.isEmpty()) {
            emit writeFailed(failed, cause);
            return false;
        }
        if (!kept.isEmpty())
            emit profileFilesKept({kept});
    }
    emptyList(list);
    // The Saved list's counter is never restarted here.
    if (restartCounter && list != ResultList::Saved) {
        setCounter(list, 0);
        emit counterChanged(list, 0);
    }
    return true;
}

void ResultLists::loadProfileFiles() {
    for (const FreeListFiles &files : freeListFiles()) {
        const QString path = m_profileFiles.pathFor(files.list, m_backupStamp);
        QFile file(resolvePathCase(path));
        QStringList names;
        bool wholeLines = true;
        // A file that cannot be read is kept in the backups folder before
        // its list is written.
        if (file.open(QIODevice::ReadOnly)) {
            LineScanner lines(&file);
            QByteArray line;
            while (lines.next(line)) {
                if (!line.trimmed().isEmpty())
                    names << QString::fromLatin1(line);
            }
            // Names read before the error are dropped as well, and the list is not marked as
            // loaded.
            if (lines.failed())
                continue;
            // A file cut in its last line is rewritten whole, not appended to.
            wholeLines = file.size() == 0 || (file.seek(file.size() - 1) && file.read(1) == "\n");
        }
        if (names.isEmpty())
            continue;
        m_lists[listIndex(files.list)] = names;
        if (wholeLines)
            m_profileFiles.markInSync(files.list, names, m_backupStamp);
        // Its file holds what the list shows: later names are added to it.
        m_loadedInSync[listIndex(files.list)] = true;
        emit entriesAppended(files.list, names);
    }
}

void ResultLists::setCounter(ResultList list, int value) {
    m_counters[listIndex(list)] = value;
}

bool ResultLists::keepEarlierProfileFiles() {
    // Each stamp is handled once; after a success, later writes under it go straight to
    // ProfileFiles.
    if (m_keptStamps.contains(m_backupStamp))
        return true;
    const QString newStamp = m_setFiles.newStamp(m_now(), m_stampLocale);
    QStringList kept;
    QString failed;
    QString cause;
    for (const FreeListFiles &files : freeListFiles()) {
        // A file read into its list at start-up holds what the list shows.
        if (m_loadedInSync[listIndex(files.list)])
            continue;
        const QString target =
            m_setFiles.keepProfileFile(files.list, m_backupStamp, newStamp, &failed, &cause);
        // On the first failure the loop stops. Files moved before it are still reported, and the
        // stamp is not recorded, so the next write tries again.
        if (!failed.isEmpty())
            break;
        if (!target.isEmpty())
            kept << target;
    }
    if (!kept.isEmpty())
        emit profileFilesKept(kept);
    if (!failed.isEmpty()) {
        emit writeFailed(failed, cause);
        return false;
    }
    m_keptStamps << m_backupStamp;
    return true;
}

bool ResultLists::writeProfileFiles() {
    if (!keepEarlierProfileFiles()) {
        m_unwritten = true;
        return false;
    }
    const QVector<WriteFailure> failed =
        m_profileFiles.write(entries(ResultList::Low), entries(ResultList::Mid),
                             entries(ResultList::High), m_backupStamp);
    // Any failed file sets the flag, which writeHeldNames reads to decide whether to try again.
    m_unwritten = !failed.isEmpty();
    for (const WriteFailure &failure : failed)
        emit writeFailed(failure.path, failure.cause);
    return failed.isEmpty();
}

bool ResultLists::applyOverflowRule() {
    const auto full = [this](ResultList list) {
        return m_lists[listIndex(list)].size() >= m_overflowLimit;
    };
    // full compares with >=, so a list holding exactly m_overflowLimit entries overflows.
    if (!full(ResultList::Mid) && !full(ResultList::High) && !full(ResultList::Low))
        return false;
    WriteFailure failure{m_setFiles.overflowFolder(), QString()};
    const QStringList files =
        m_setFiles.writeOverflowFiles(entries(ResultList::Low), entries(ResultList::Mid),
                                      entries(ResultList::High), m_backupStamp, &failure);
    if (files.isEmpty()) {
        emit writeFailed(failure.path, failure.cause);
        return false;
    }
    failure = {m_setFiles.backupFolder(), QString()};
    // A failed full backup is only signalled; the reset still goes ahead, since the overflow files
    // were written.
    if (m_fullBackups && m_setFiles
                             .writeFullBackup(entries(ResultList::Low), entries(ResultList::Mid),
                                              entries(ResultList::High), m_backupStamp, &failure)
                             .isEmpty())
        emit writeFailed(failure.path, failure.cause);
    resetLists();
    emit overflowed(files);
    return true;
}

QStringList ResultLists::saveListsToOverflow() {
    return m_setFiles.writeOverflowFiles(entries(ResultList::Low), entries(ResultList::Mid),
                                         entries(ResultList::High), m_backupStamp);
}

void ResultLists::resetLists() {
    for (ResultList list :
         {ResultList::Low, ResultList::Registered, ResultList::High, ResultList::Mid})
        emptyList(list);
    zeroCounters();
    startBackupSet();
}

void ResultLists::startBackupSet() {
    // A new stamp names new files: no list was loaded for it, and each list's file is rewritten
    // whole on its first write.
    m_loadedInSync.fill(false);
    m_backupStamp = m_setFiles.newStamp(m_now(), m_stampLocale);
    m_profileFiles.invalidateAll();
    WriteFailure failure{m_setFiles.backupFolder(), QString()};
    if (!m_setFiles.createBackupSetFiles(m_backupStamp, &failure))
        emit writeFailed(failure.path, failure.cause);
}
