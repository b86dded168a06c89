#include "CheckCommand.h"

#include "core/results/Classification.h"

#include <QDir>
#include <QTimer>
#include <unistd.h>

CheckCommand::CheckCommand(const Options &options, FILE *out, FILE *err, QObject *parent)
    : QObject(parent), m_options(options), m_out(out), m_err(err), m_progress(isatty(fileno(err))),
      m_results(options.workDir), m_run(&m_results, &m_settings) {
    m_run.setEndpoint(options.endpoint);
    m_run.setTickInterval(options.tickMs);
    m_run.setListPath(options.listFile);
    m_run.setUncheckedPath(options.workDir + QLatin1Char('/') + UncheckedFile::kFileName);
    m_results.setFullBackups(
        fullBackupsOn(m_settings.read(QStringLiteral("backup"), QStringLiteral("1"))));
    // Where the desktop program shows its overflow notice.
    connect(&m_results, &ResultLists::overflowed, this, [this](const QStringList &files) {
        std::fflush(m_out);
        std::fprintf(m_err, "%sa list reached %d entries: the lists were saved to %s and emptied\n",
                     m_progress ? "\n" : "", m_results.overflowLimit(),
                     qPrintable(files.join(QStringLiteral(", "))));
        std::fflush(m_err);
    });
    connect(&m_results, &ResultLists::writeFailed, this, &CheckCommand::reportWriteFailure);
    connect(&m_run, &CheckRun::writeFailed, this, &CheckCommand::reportWriteFailure);
    connect(&m_results, &ResultLists::profileFilesKept, this,
            [this](const QStringList &kept) { m_kept += kept; });
    connect(&m_run, &CheckRun::verdict, this, &CheckCommand::printVerdict);
    connect(&m_run, &CheckRun::waveStarted, this, [this] {
        std::fflush(m_out);
        if (m_progress)
            printProgress();
    });
    connect(&m_run, &CheckRun::stopped, this, [this] {
        std::fflush(m_out);
        printSummary();
        emit finished(m_writeFailed ? 3 : 0);
    });
}

void CheckCommand::start() {
    m_clock.start();
    m_count = CandidateList(m_options.listFile).countListEntries();
    m_run.start(m_options.from, m_count);
}

void CheckCommand::reportWriteFailure(const QString &path) {
    m_writeFailed = true;
    if (m_failedPaths.contains(path))
        return; // each file is named once
    m_failedPaths.insert(path);
    std::fflush(m_out);
    std::fprintf(m_err, "%starvello-check: cannot write %s\n", m_progress ? "\n" : "",
                 qPrintable(QDir::toNativeSeparators(path)));
    std::fflush(m_err);
}

void CheckCommand::printVerdict(const QString &name, bool free) {
    const QByteArray line = name.toLatin1() + '\t' + (free ? "free\t" : "taken\t") +
                            (free ? profileLabel(freeListFor(name)).toLatin1() : "-") + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
}

void CheckCommand::printProgress() {
    const CheckRun::Totals t = m_run.totals();
    std::fprintf(m_err, "\r%lld of %lld entries: %lld free, %lld taken, %lld without verdict   ",
                 static_cast<long long>(m_run.nextEntry() - 1), static_cast<long long>(m_count),
                 static_cast<long long>(t.free), static_cast<long long>(t.taken),
                 static_cast<long long>(t.unchecked));
    std::fflush(m_err);
}

void CheckCommand::printSummary() {
    const CheckRun::Totals t = m_run.totals();
    if (m_progress)
        std::fputs("\n", m_err);
    std::fprintf(m_err,
                 "names read: %lld, free: %lld, taken: %lld, without verdict: %lld, "
                 "seconds: %.1f\n",
                 static_cast<long long>(t.read), static_cast<long long>(t.free),
                 static_cast<long long>(t.taken), static_cast<long long>(t.unchecked),
                 m_clock.elapsed() / 1000.0);
    if (t.unchecked > 0)
        std::fprintf(m_err, "names without verdict were added to %s: check it again as a list\n",
                     qPrintable(QDir::toNativeSeparators(m_run.uncheckedPath())));
    for (const QString &path : std::as_const(m_kept))
        std::fprintf(m_err, "free names of an earlier run were kept in %s\n",
                     qPrintable(QDir::toNativeSeparators(path)));
    if (m_writeFailed)
        std::fputs("some result files could not be written (named above): every verdict is in "
                   "the lines printed on standard output\n",
                   m_err);
    std::fflush(m_err);
}
