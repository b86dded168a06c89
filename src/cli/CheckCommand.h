#pragma once

#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <cstdio>

// The headless check: runs a list file through the same check run, result
// lists and profile files as the main window, printing one line per verdict.
class CheckCommand : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString listFile;
        QString workDir;
        WhoisEndpoint endpoint;
        qint64 from = 1;
        int tickMs = 1000;
    };

    CheckCommand(const Options &options, FILE *out, FILE *err, QObject *parent = nullptr);

    // Starts the run; finished() follows when it ends.
    void start();

signals:
    void finished(int exitCode);

private:
    void printVerdict(const QString &name, bool free);
    void printProgress();
    void printSummary();
    void reportWriteFailure(const QString &path);

    Options m_options;
    FILE *m_out;
    FILE *m_err;
    bool m_progress;
    SettingsStore m_settings;
    ResultLists m_results;
    CheckRun m_run;
    qint64 m_count = 0;
    bool m_writeFailed = false;
    QSet<QString> m_failedPaths;
    QStringList m_kept; // profile files of an earlier run, kept in backups
    QElapsedTimer m_clock;
};
