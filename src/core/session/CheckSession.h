#pragma once

#include "core/check/CheckRun.h"
#include "core/check/WhoisEndpoint.h"
#include "core/results/ResultLists.h"
#include "core/session/RunSummary.h"
#include "core/util/WorkingFolder.h"

#include <QObject>
#include <QStringList>

class SettingsStore;

// One check session of the program: the result lists, the check run that
// files into them, and what ties them to the working folder and the
// settings (full backups at an overflow, the unchecked file, the zones
// folder, each list's position key). The desktop program and the command
// line build one each; windows show it and send it commands.
//
// What goes wrong with a file (a list that cannot be written, earlier free
// names kept in the backups folder, an overflow) is told once here,
// whichever of the lists or the run met it.
class CheckSession : public QObject {
    Q_OBJECT
public:
    // `folder` is the working folder; `settings` outlives the session.
    CheckSession(const WorkingFolder &folder, SettingsStore *settings, QObject *parent = nullptr);
    ~CheckSession() override;

    const WorkingFolder &folder() const { return m_folder; }
    SettingsStore *settings() const { return m_settings; }
    ResultLists *results() { return &m_results; }
    const ResultLists *results() const { return &m_results; }
    CheckRun *run() { return &m_run; }
    const CheckRun *run() const { return &m_run; }

    // Checks the list `path` from entry `firstEntry` (1-based; 0 counts as 1)
    // of `entryCount`, asking `endpoint`; its position is kept under
    // `positionKey` ("" for the common position only). Names without a
    // verdict go to the working folder's unchecked file. False when a run
    // is going already.
    bool startList(const QString &path, const QString &positionKey, const WhoisEndpoint &endpoint,
                   qint64 firstEntry, qint64 entryCount);
    void stop() { m_run.stop(); }
    bool isRunning() const { return m_run.isRunning(); }

    // Profile list files of an earlier run moved to the backups folder since
    // the session began (their new paths).
    QStringList keptFiles() const { return m_keptFiles; }
    // What the last run came to (as it stands, while one runs): the one
    // value the window's and the command line's summaries are made from.
    RunSummary summary() const;

signals:
    // Writing `path` failed (`cause`: the system's reason), in the lists or
    // in the run.
    void writeFailed(const QString &path, const QString &cause);
    // Free names of an earlier run were kept in `backups` before their
    // profile files were written afresh.
    void profileFilesKept(const QStringList &backups);
    // A free-name list reached the overflow limit: the lists were saved to
    // `files` and emptied.
    void overflowed(const QStringList &files);

private:
    void attachRunServices();

    WorkingFolder m_folder;
    SettingsStore *m_settings;
    ResultLists m_results;
    CheckRun m_run;
    QStringList m_keptFiles;
    bool m_endOfList = false; // the last run read its list to the end
};
