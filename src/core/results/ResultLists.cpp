#include "core/results/ResultLists.h"

ResultLists::ResultLists(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_profileFiles(folder), m_setFiles(folder) {
    for (int k = LowList; k <= SavedList; ++k)
        m_captions[k] = baseCaption(ListNumber(k));
}

namespace {
bool isBareEnding(const QString &name) {
    return name == QLatin1String(".com") || name == QLatin1String(".net");
}
} // namespace

void ResultLists::count(ListNumber list) {
    ++m_counters[list];
    setCaption(list, baseCaption(list) + QStringLiteral(" (") + QString::number(m_counters[list]) +
                         QLatin1Char(')'));
}

void ResultLists::addFreeName(const QString &name) {
    if (isBareEnding(name))
        return;
    const ListNumber list = freeListFor(name);
    count(list);
    m_lists[list].append(name);
    emit entriesAppended(list, {name});
    writeProfileFiles();
}

void ResultLists::addTakenName(const QString &name) {
    if (isBareEnding(name))
        return;
    if (m_lists[RegisteredList].size() > kRegisteredLimit)
        emptyList(RegisteredList);
    count(RegisteredList);
    m_lists[RegisteredList].append(name);
    emit entriesAppended(RegisteredList, {name});
}

void ResultLists::zeroCounters() {
    m_counters.fill(0);
}

void ResultLists::appendEntries(ListNumber list, const QStringList &names) {
    if (names.isEmpty())
        return;
    m_lists[list].append(names);
    emit entriesAppended(list, names);
}

void ResultLists::emptyList(ListNumber list) {
    m_lists[list].clear();
    if (list == LowList || list == MidList || list == HighList)
        m_profileFiles.invalidate(list);
    emit listEmptied(list);
}

void ResultLists::setCounter(ListNumber list, int value) {
    m_counters[list] = value;
}

void ResultLists::setCaption(ListNumber list, const QString &caption) {
    m_captions[list] = caption;
    emit captionChanged(list, caption);
}

bool ResultLists::keepEarlierProfileFiles() {
    if (m_keptStamps.contains(m_backupStamp))
        return true;
    QString failed;
    const QStringList kept = m_setFiles.keepProfileFiles(
        m_backupStamp, m_setFiles.newStamp(m_now(), m_stampLocale), &failed);
    if (!kept.isEmpty())
        emit profileFilesKept(kept);
    if (!failed.isEmpty()) {
        emit writeFailed(failed);
        return false;
    }
    m_keptStamps << m_backupStamp;
    return true;
}

bool ResultLists::writeProfileFiles() {
    if (!keepEarlierProfileFiles())
        return false;
    const QStringList failed =
        m_profileFiles.write(m_lists[LowList], m_lists[MidList], m_lists[HighList], m_backupStamp);
    for (const QString &path : failed)
        emit writeFailed(path);
    return failed.isEmpty();
}

bool ResultLists::applyOverflowRule() {
    const auto full = [this](ListNumber list) { return m_lists[list].size() >= m_overflowLimit; };
    if (!full(MidList) && !full(HighList) && !full(LowList))
        return false;
    const QStringList files = saveListsToOverflow();
    if (files.isEmpty()) {
        emit writeFailed(m_setFiles.overflowFolder());
        return false;
    }
    if (m_fullBackups &&
        m_setFiles
            .writeFullBackup(m_lists[LowList], m_lists[MidList], m_lists[HighList], m_backupStamp)
            .isEmpty())
        emit writeFailed(m_setFiles.backupFolder());
    resetLists();
    emit overflowed(files);
    return true;
}

QStringList ResultLists::saveListsToOverflow() {
    return m_setFiles.writeOverflowFiles(m_lists[LowList], m_lists[MidList], m_lists[HighList],
                                         m_backupStamp);
}

void ResultLists::resetLists() {
    for (ListNumber list : {LowList, RegisteredList, HighList, MidList})
        emptyList(list);
    zeroCounters();
    startBackupSet();
}

void ResultLists::startBackupSet() {
    m_backupStamp = m_setFiles.newStamp(m_now(), m_stampLocale);
    m_profileFiles.invalidateAll();
    if (!m_setFiles.createBackupSetFiles(m_backupStamp))
        emit writeFailed(m_setFiles.backupFolder());
}
