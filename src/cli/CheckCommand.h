#pragma once

#include "CheckOptions.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/session/CheckSession.h"
#include "core/util/SettingsStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <cstdio>

// The headless check: runs a list file through a check session, as the main
// window does, printing one line per verdict.
class CheckCommand : public QObject {
    Q_OBJECT
public:
    // Exit statuses of a check.
    enum Status {
        AllVerdicts = 0,   // every name got a verdict
        SomeUnchecked = 1, // the run completed, some names are in Unchecked.txt
        WriteFailed = 3,   // a file could not be written, or the list changed under the run
        Unreachable = 4,   // no server could be reached (the run stopped at once), or one is
                           // no registry
    };

    // `options.workDir` is the working folder and `options.listFile` the file
    // to read (already checked).
    CheckCommand(const CheckOptions &options, FILE *out, FILE *err, QObject *parent = nullptr);

    // Starts the run; finished() follows when it ends.
    void start();
    // Stops the run as the Stop button does, because of a signal: finished()
    // then carries 128 + the signal's number.
    void stopBySignal(int signalNumber);
    // Where the summary says the names came from, when not the list file
    // itself (the copy of standard input).
    void setListDescription(const QString &text) { m_listDescription = text; }

    // The summary's numbers: the exit status for the run as it ended.
    int exitStatus() const;

signals:
    void finished(int exitStatus);

private:
    void printVerdict(const QString &name, bool free);
    void printUnchecked(const QString &entry, const QString &reason);
    void reportUnreachable(const QString &text);
    void printProgress();
    void clearProgress();
    void printSummary();
    void reportWriteFailure(const QString &path, const QString &cause);
    void reportFileProblem(const QString &text);

    CheckOptions m_options;
    FILE *m_out;
    FILE *m_err;
    bool m_progress;
    bool m_outIsTerminal;
    bool m_progressShown = false;
    SettingsStore m_settings;
    CheckSession m_session;
    ResultLists &m_results; // the session's
    CheckRun &m_run;
    QTimer m_progressTimer;
    qint64 m_count = 0;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_done = false;
    int m_signal = 0;
    QSet<QString> m_failedWrites;
    QString m_listDescription;
    QString m_pacingText; // how far a server has slowed the run down, "" when not
    QString m_disagreed;  // the name whose verdict comes from answers that disagreed
    QElapsedTimer m_sinceProgress;
};
