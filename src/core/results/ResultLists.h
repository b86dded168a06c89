#pragma once

#include "core/results/Classification.h"
#include "core/results/ListSetFiles.h"
#include "core/results/ProfileFiles.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>

// The five result lists of the main window, their counters, and the profile
// list files that mirror the three free-name lists. Every verdict,
// from a check run or from the page watcher, is filed here.
//
// Counters are not the number of entries shown: they are zeroed at the start
// of every run, and the Registered list is emptied at its limit while its
// counter runs on.
class ResultLists : public QObject {
    Q_OBJECT
public:
    // The Registered list is emptied before an addition once it holds more
    // than this many entries.
    static constexpr int kRegisteredLimit = 100;
    // A free-name list this long overflows (see applyOverflowRule()).
    static constexpr int kOverflowLimit = 20000;

    // `folder` is the working folder, where the profile list files go.
    explicit ResultLists(const QString &folder, QObject *parent = nullptr);

    void addFreeName(const QString &name);
    void addTakenName(const QString &name);

    const QStringList &entries(ResultList list) const { return m_lists[listIndex(list)]; }
    int counter(ResultList list) const { return m_counters[listIndex(list)]; }
    QString backupStamp() const { return m_backupStamp; }
    QString folder() const { return m_folder; }

    // Zeroes the four counters; lists stay, and nothing is told (start of a
    // run: the captions show the last count until the list counts again).
    void zeroCounters();
    // Appends names to a list without counting them (Saved Domains).
    void appendEntries(ResultList list, const QStringList &names);
    // Empties one list; counters stay.
    void emptyList(ResultList list);
    // The user clears a list: a free-name list's profile file that holds names
    // is first moved to the backups folder (profileFilesKept()), so clearing
    // never loses a name; then the list is emptied and its counter starts
    // again, told by counterChanged() (unless `restartCounter` is false: the
    // Edit menu's clear).
    // When the file cannot be moved nothing is cleared (writeFailed()) and
    // false is returned.
    bool clearList(ResultList list, bool restartCounter = true);
    // Fills the High, Mid and Low lists from their profile list files, as the
    // last program run left them (start-up). Nothing is counted; later free
    // names are appended to the same files.
    void loadProfileFiles();
    // Sets a counter without telling (counterChanged() is not emitted).
    void setCounter(ResultList list, int value);

    // Brings the three profile list files up to date with the current lists.
    // The first write of a list set's files keeps what an earlier run left in
    // them: a file that holds names is moved to the backups folder first
    // (profileFilesKept()); if that fails, the file is left alone and nothing
    // is written (writeFailed()). Returns false when a write failed; the lists
    // stay as they are, and the next write tries again.
    bool writeProfileFiles();
    // Free names whose profile file write failed are held in the lists
    // only; writeHeldNames() tries again (a new run, the program's end).
    bool holdsUnwrittenNames() const { return m_unwritten; }
    bool writeHeldNames() { return !m_unwritten || writeProfileFiles(); }

    // The overflow test made after each verdict of a check run: when the High,
    // Mid or Low Profile list holds the overflow limit or more, the lists are
    // saved to the overflow files (and, with full backups on, to the backups
    // folder), then reset (resetLists()), and overflowed() is signalled.
    // Returns whether that happened. When the overflow files cannot be
    // written, nothing is emptied: writeFailed() is signalled instead.
    bool applyOverflowRule();
    // Writes the three overflow files under the current stamp. Returns the
    // paths written, empty on failure.
    QStringList saveListsToOverflow();
    // Empties the Low, Registered, High and Mid lists, zeroes the four
    // counters (untold, as zeroCounters()) and starts a new list set. Files
    // stay.
    void resetLists();
    // Makes a new stamp and creates the backup set files for it.
    void startBackupSet();

    void setOverflowLimit(int entries) { m_overflowLimit = entries; }
    int overflowLimit() const { return m_overflowLimit; }
    // Full backups of the free-name lists at each overflow (the "backup"
    // setting, on by default).
    void setFullBackups(bool on) { m_fullBackups = on; }
    // Where the date and time of a new stamp come from, and how they are
    // written (the system locale by default).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setStampLocale(const QLocale &locale) { m_stampLocale = locale; }

signals:
    void entriesAppended(ResultList list, const QStringList &names);
    void listEmptied(ResultList list);
    // A list counted a name (`counter` is its new count), or the user
    // cleared it and its count starts again (0).
    void counterChanged(ResultList list, int counter);
    // Writing a file failed: a profile list file, an overflow or backup file
    // (`path` names it, or the folder it was to go to), `cause` the system's
    // reason ("No space left on device"). The lists keep their names, and the
    // next write tries again (writeProfileFiles()).
    void writeFailed(const QString &path, const QString &cause);
    // Profile list files that held names from an earlier run were moved to
    // `backups` (their new paths) before being written afresh.
    void profileFilesKept(const QStringList &backups);
    // A list reached the overflow limit: the lists were saved to `files` (the
    // three overflow files) and reset.
    void overflowed(const QStringList &files);

private:
    void count(ResultList list);
    bool keepEarlierProfileFiles();

    QString m_folder;
    ProfileFiles m_profileFiles;
    ListSetFiles m_setFiles;
    int m_overflowLimit = kOverflowLimit;
    bool m_fullBackups = true;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    QLocale m_stampLocale = QLocale::system();
    QString m_backupStamp;
    QStringList m_keptStamps; // stamps whose earlier files are kept already
    bool m_unwritten = false; // the last profile file write failed
    std::array<QStringList, kResultListCount> m_lists;
    std::array<int, kResultListCount> m_counters{};
    // The lists filled from their profile files at start-up (loadProfileFiles()).
    std::array<bool, kResultListCount> m_loadedInSync{};
};
