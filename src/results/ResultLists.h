#pragma once

#include "Classification.h"
#include "ProfileFiles.h"

#include <QObject>
#include <QStringList>
#include <array>

// The five result lists of the main window, their counters and captions, and
// the profile list files that mirror the three free-name lists. Every verdict,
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

    // `folder` is the working folder, where the profile list files go.
    explicit ResultLists(const QString &folder, QObject *parent = nullptr);

    void addFreeName(const QString &name);
    void addTakenName(const QString &name);

    const QStringList &entries(ListNumber list) const { return m_lists[list]; }
    int counter(ListNumber list) const { return m_counters[list]; }
    QString caption(ListNumber list) const { return m_captions[list]; }
    QString backupStamp() const { return m_backupStamp; }
    QString folder() const { return m_folder; }

    // Zeroes the four counters; lists and captions stay (start of a run).
    void zeroCounters();
    // Appends names to a list without counting them (Saved Domains).
    void appendEntries(ListNumber list, const QStringList &names);
    // Empties one list; counters and captions stay.
    void emptyList(ListNumber list);
    void setCounter(ListNumber list, int value);
    void setCaption(ListNumber list, const QString &caption);

    // Rewrites the three profile list files from the current lists.
    bool writeProfileFiles();

signals:
    void entriesAppended(ListNumber list, const QStringList &names);
    void listEmptied(ListNumber list);
    void captionChanged(ListNumber list, const QString &caption);
    // A free or taken name was filed (not for the ".com"/".net" no-ops).
    void nameFiled(const QString &name, ListNumber list);
    // Writing a profile list file failed.
    void writeFailed(const QString &path);

private:
    void count(ListNumber list);

    QString m_folder;
    ProfileFiles m_profileFiles;
    QString m_backupStamp;
    std::array<QStringList, 6> m_lists;
    std::array<int, 6> m_counters{};
    std::array<QString, 6> m_captions;
};
