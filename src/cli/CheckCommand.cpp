/*
 * Runs a list check from the command line. Verdict lines go to the output stream; warnings, a live
 * progress line and the final summary go to the error stream. The constructor connects the
 * session's and run's signals to handlers. start() counts the list entries, writes the format's
 * header and starts the session. The run's stopped signal prints the summary, marks the command
 * done and emits finished() with exitStatus(); stopBySignal() on a running run goes through that
 * same path. Each handler that writes to the error stream first flushes the output and clears the
 * progress line, so a message never lands in the middle of the redrawn line.
 */
#include "CheckCommand.h"

#include "core/results/Classification.h"

#include <QDir>
#include <csignal>
#include <unistd.h>

namespace {

// Formats a seconds count as H:MM:SS with hours left unwrapped: 3725 gives 1:02:05 and 90000 gives
// 25:00:00.
QString clockText(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Any number other than SIGINT or SIGTERM, 0 included, reads "a signal" in the summary's stop
// line.
const char *signalName(int signalNumber) {
    return signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM" : "a signal";
}

} // namespace

// Progress is drawn only when not quiet and the error stream is a terminal. m_results and m_run
// are references into m_session, and m_session takes m_settings' address, so the header must keep
// declaring m_settings, then m_session, then the two references in that order.
CheckCommand::CheckCommand(const CheckOptions &options, FILE *out, FILE *err, QObject *parent)
    : QObject(parent), m_options(options), m_out(out), m_err(err),
      m_progress(!options.quiet && isatty(fileno(err))), m_outIsTerminal(isatty(fileno(out))),
      m_session(WorkingFolder(options.workDir), &m_settings), m_results(*m_session.results()),
      m_run(*m_session.run()) {
    // The run gets its engine options and tick length here, before start() can set it going.
    m_run.setOptions(options.engine);
    m_run.setTickInterval(options.tickMs);
    // Where the desktop program shows its overflow notice.
    connect(&m_session, &CheckSession::overflowed, this, [this](const QStringList &files) {
        // Verdict lines still buffered are pushed out first, so on a shared terminal the notice
        // follows them.
        std::fflush(m_out);
        clearProgress();
        std::fprintf(m_err, "a list reached %d entries: the lists were saved to %s and emptied\n",
                     m_results.overflowLimit(), qPrintable(files.join(QStringLiteral(", "))));
        std::fflush(m_err);
    });
    connect(&m_session, &CheckSession::writeFailed, this, &CheckCommand::reportWriteFailure);
    // Only the latest name is kept; printVerdict reads it and clears it on the very next verdict.
    connect(&m_run, &CheckRun::answersDisagreed, this,
            [this](const QString &name) { m_disagreed = name; });
    // This connection is made before the throttled progress lambda below, and Qt calls slots in
    // connection order, so each verdict line is written before the progress line is redrawn.
    connect(&m_run, &CheckRun::verdict, this, &CheckCommand::printVerdict);
    // Lines for names without a verdict are connected only when the options ask for them, so
    // otherwise printUnchecked is never called.
    if (printsUncheckedLines(options))
        connect(&m_run, &CheckRun::unchecked, this, &CheckCommand::printUnchecked);
    connect(&m_run, &CheckRun::serverUnreachable, this, &CheckCommand::reportUnreachable);
    connect(&m_run, &CheckRun::zoneOutdated, this, [this](const QString &text) {
        clearProgress();
        std::fprintf(m_err, "tarvello-check: warning: %s\n", qPrintable(text));
        std::fflush(m_err);
    });
    connect(&m_run, &CheckRun::fileProblemFound, this, &CheckCommand::reportFileProblem);
    // At each new wave the previous wave's verdicts are flushed and the line is redrawn.
    connect(&m_run, &CheckRun::waveStarted, this, [this] {
        std::fflush(m_out);
        if (m_progress)
            printProgress();
    });
    // Without waves, the line follows the verdicts, a few times a second.
    connect(&m_run, &CheckRun::verdict, this, [this] {
        // Verdicts redraw the line at most once per 200 ms. The first verdict draws at once
        // because m_sinceProgress is invalid until started.
        if (!m_progress || (m_sinceProgress.isValid() && m_sinceProgress.elapsed() < 200))
            return;
        m_sinceProgress.start();
        printProgress();
    });
    // After start(), this is the only place finished() is emitted; stopBySignal() relies on it
    // when the run is running.
    connect(&m_run, &CheckRun::stopped, this, [this] {
        std::fflush(m_out);
        m_progressTimer.stop();
        // Free names a full disk held back go out now if there is room again.
        if (m_results.holdsUnwrittenNames() && m_results.writeHeldNames()) {
            std::fprintf(m_err, "tarvello-check: the free names held back are now written\n");
        }
        printSummary();
        // Once done, later start() and stopBySignal() calls return at once.
        m_done = true;
        emit finished(exitStatus());
    });
    // The progress suffix is the server's slow-down note when slowed, then the rate note, joined
    // by "; ". It is empty when neither applies, which drops the suffix from the line.
    connect(&m_run, &CheckRun::pacingChanged, this, [this](const ChannelPacing::State &state) {
        QStringList parts;
        if (state.slowed())
            parts << state.server + QLatin1String(": ") + state.text();
        if (!state.rateText().isEmpty())
            parts << state.rateText();
        m_pacingText = parts.join(QLatin1String("; "));
        printProgress();
    });
    // Between verdicts the progress line still moves on (time, names per second).
    m_progressTimer.setInterval(1000);
    connect(&m_progressTimer, &QTimer::timeout, this, &CheckCommand::printProgress);
}

// start() runs only once, and never after a signal has already finished the command. m_clock
// starts before the entries are counted, so names per second include the counting time. m_count
// must be known before the session starts, since printProgress and the summary divide and compare
// by it.
void CheckCommand::start() {
    if (m_started || m_done)
        return;
    m_started = true;
    m_clock.start();
    m_count = CandidateList(m_options.listFile).countListEntries();
    const QByteArray header = verdictHeader(m_options.format, m_options.showUnchecked);
    std::fwrite(header.constData(), 1, size_t(header.size()), m_out);
    if (m_progress)
        m_progressTimer.start();
    m_session.startList(m_options.listFile, QString(), m_options.endpoint, m_options.from, m_count);
}

// Only the first signal counts: a second Ctrl+C, or any signal after the end, cannot change the
// exit status. When no run is going, finished() is emitted at once with 128 + the signal.
void CheckCommand::stopBySignal(int signalNumber) {
    if (m_done || m_signal != 0)
        return;
    m_signal = signalNumber;
    if (m_run.isRunning()) {
        m_run.stop(); // stopped() prints the summary and finishes
        return;
    }
    m_done = true;
    emit finished(exitStatus());
}

// Checks are made in order of priority. A signal wins (SIGINT 2 gives 130, SIGTERM 15 gives 143).
// Next comes an unreachable server or a dropped non-registry one (4), then a failed write or a
// file problem (3). Only then does any unchecked name decide between 1 and 0.
int CheckCommand::exitStatus() const {
    if (m_signal != 0)
        return 128 + m_signal;
    if (m_run.stoppedUnreachable() || m_run.droppedNoRegistry())
        return Unreachable;
    if (!m_failedWrites.isEmpty() || !m_run.fileProblem().isEmpty())
        return WriteFailed;
    return m_run.totals().unchecked > 0 ? SomeUnchecked : AllVerdicts;
}

void CheckCommand::printVerdict(const QString &name, bool free) {
    // The disagreed name marks only a taken verdict for that same name arriving next. It is
    // cleared on every verdict, free ones and skipped ones included.
    const bool disagreed = !free && !m_disagreed.isEmpty() && name == m_disagreed;
    m_disagreed.clear();
    if (m_options.freeOnly && !free)
        return;
    // The line is cleared only when the output shares the terminal; redirected verdicts leave the
    // progress line alone.
    if (m_outIsTerminal)
        clearProgress();
    // Only a free name gets a profile label, taken from the list it was filed in.
    const QByteArray line = verdictLine(m_options.format, name, free,
                                        free ? profileLabel(freeListFor(name)) : QString(),
                                        m_options.showUnchecked, disagreed);
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
}

void CheckCommand::printUnchecked(const QString &entry, const QString &reason) {
    if (m_outIsTerminal)
        clearProgress();
    const QByteArray line = uncheckedLine(m_options.format, entry, reason);
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
}

void CheckCommand::reportUnreachable(const QString &text) {
    std::fflush(m_out);
    clearProgress();
    std::fprintf(m_err, "tarvello-check: %s\n", qPrintable(text));
    std::fflush(m_err);
}

// "\r\033[K" returns the cursor to the line start and erases to the end. It is a no-op when
// nothing is drawn, so handlers may call it freely.
void CheckCommand::clearProgress() {
    if (!m_progressShown)
        return;
    std::fputs("\r\033[K", m_err);
    std::fflush(m_err);
    m_progressShown = false;
}

void CheckCommand::printProgress() {
    // Nothing is drawn after the run stops, so a late timer tick cannot redraw over the summary.
    if (!m_progress || !m_run.isRunning())
        return;
    std::fflush(m_out);
    const CheckRun::Totals t = m_run.totals();
    const RunProgress progress = m_run.progress();
    // Example: 1000 entries, nextEntry 251 and 250 verdicts in 50 s give 250 of 1000 (25%), 5.0
    // names/s and (750 / 5 + 0.5) = 150 s, shown as 0:02:30 left. An empty list shows 100%.
    const qint64 position = qMin(progress.nextEntry - 1, m_count);
    const qint64 done = t.free + t.taken + t.unchecked;
    const double seconds = m_clock.elapsed() / 1000.0;
    const double rate = seconds > 0 ? done / seconds : 0.0;
    const int percent = m_count > 0 ? int(position * 100 / m_count) : 100;
    const QString left =
        rate > 0 ? clockText(qint64((m_count - position) / rate + 0.5)) : QStringLiteral("-:--:--");
    // The DNS count appears whenever prefiltering is on, even at 0; the zone count appears only
    // when positive.
    QString dns = progress.dnsPrefilter ? QStringLiteral(" (%1 by DNS)").arg(progress.takenByDns)
                                        : QString();
    if (progress.takenByZone > 0)
        dns += QStringLiteral(" (%1 by zone)").arg(progress.takenByZone);
    // QString::arg fills the lowest remaining placeholder, so the ninth argument (dns) fills %9,
    // which sits right after the taken count. The replace then slips the pacing text in before the
    // trailing erase sequence.
    const QString line = QStringLiteral("\r%1 of %2 entries (%3%), %4 names/s, %5 left: "
                                        "%6 free, %7 taken%9, %8 without verdict\033[K")
                             .arg(position)
                             .arg(m_count)
                             .arg(percent)
                             .arg(rate, 0, 'f', 1)
                             .arg(left)
                             .arg(t.free)
                             .arg(t.taken)
                             .arg(t.unchecked)
                             .arg(dns)
                             .replace(QLatin1String("\033[K"),
                                      m_pacingText.isEmpty() ? QStringLiteral("\033[K")
                                                             : QLatin1String("; ") + m_pacingText +
                                                                   QLatin1String("\033[K"));
    std::fputs(qPrintable(line), m_err);
    std::fflush(m_err);
    m_progressShown = true;
}

void CheckCommand::reportWriteFailure(const QString &path, const QString &cause) {
    // Each path is reported once. The set also gives the summary its count and makes exitStatus()
    // return WriteFailed.
    if (m_failedWrites.contains(path))
        return;
    m_failedWrites.insert(path);
    std::fflush(m_out);
    clearProgress();
    std::fprintf(m_err, "tarvello-check: cannot write %s: %s\n",
                 qPrintable(QDir::toNativeSeparators(path)),
                 qPrintable(cause.isEmpty() ? QStringLiteral("unknown error") : cause));
    std::fflush(m_err);
}

void CheckCommand::reportFileProblem(const QString &text) {
    std::fflush(m_out);
    clearProgress();
    // Only the message is printed here; the run's own fileProblem() is what sets the exit status
    // to 3 and the summary's resume line.
    std::fprintf(m_err, "tarvello-check: stopping: %s\n", qPrintable(text));
    std::fflush(m_err);
}

void CheckCommand::printSummary() {
    const RunSummary s = m_session.summary();
    const CheckTotals &t = s.totals;
    // At most one stop line follows the totals. A file problem resumes at savedPosition. An
    // unreachable server with the next entry past the end suggests no resume; otherwise it resumes
    // at firstUnfinished. Any other early stop resumes at nextEntry. A signal skips the first
    // three branches.
    const bool endOfList = s.endOfList;
    clearProgress();
    std::fprintf(m_err,
                 "names read: %lld, free: %lld, taken: %lld, without verdict: %lld, "
                 "seconds: %.1f\n",
                 static_cast<long long>(t.read), static_cast<long long>(t.free),
                 static_cast<long long>(t.taken), static_cast<long long>(t.unchecked),
                 m_clock.elapsed() / 1000.0);
    if (m_options.engine.dnsPrefilter)
        std::fprintf(m_err, "taken by DNS (no registry query): %lld\n",
                     static_cast<long long>(t.dns));
    if (m_options.engine.confirmFree)
        std::fprintf(m_err, "queries confirming a free answer: %lld, answers disagreed: %lld\n",
                     static_cast<long long>(t.confirmations), static_cast<long long>(t.disagreed));
    // The zone line is printed only when zone lookups were on and at least one name was settled by
    // them.
    if (m_options.engine.useZone && t.zone > 0)
        std::fprintf(m_err, "taken by zone (nothing asked): %lld\n",
                     static_cast<long long>(t.zone));
    if (t.repeats > 0)
        std::fprintf(m_err, "repeated names (asked once): %lld\n",
                     static_cast<long long>(t.repeats));
    for (auto it = t.reasons.cbegin(); it != t.reasons.cend(); ++it)
        std::fprintf(m_err, "  without verdict, %s: %lld\n", qPrintable(it.key()),
                     static_cast<long long>(it.value()));
    if (t.unchecked > 0)
        std::fprintf(m_err, "names without verdict were added to %s: check it again as a list\n",
                     qPrintable(QDir::toNativeSeparators(s.uncheckedPath)));
    for (const QString &path : s.keptFiles)
        std::fprintf(m_err, "free names of an earlier run were kept in %s\n",
                     qPrintable(QDir::toNativeSeparators(path)));
    if (!endOfList && m_signal == 0 && !s.fileProblem.isEmpty()) {
        // The resume hint names the set description (the standard-input copy) if any, else the
        // list file in native separators.
        const QString list = m_listDescription.isEmpty()
                                 ? QDir::toNativeSeparators(m_options.listFile)
                                 : m_listDescription;
        std::fprintf(
            m_err, "stopped at entry %lld of %lld: %s; when mended, go on with --from %lld %s\n",
            static_cast<long long>(s.savedPosition), static_cast<long long>(m_count),
            qPrintable(s.fileProblem), static_cast<long long>(s.savedPosition), qPrintable(list));
    } else if (!endOfList && m_signal == 0 && s.stoppedUnreachable && s.nextEntry > m_count) {
        // When the next entry lies past the list's end, nothing is left to resume, so no --from is
        // suggested.
        std::fprintf(m_err, "stopped: no server could be reached\n");
    } else if (!endOfList && m_signal == 0 && s.stoppedUnreachable) {
        const QString list = m_listDescription.isEmpty()
                                 ? QDir::toNativeSeparators(m_options.listFile)
                                 : m_listDescription;
        std::fprintf(m_err,
                     "stopped at entry %lld of %lld: no server could be reached; when it can, go "
                     "on with --from %lld %s\n",
                     static_cast<long long>(s.firstUnfinished), static_cast<long long>(m_count),
                     static_cast<long long>(s.firstUnfinished), qPrintable(list));
    } else if (!endOfList) {
        const QString list = m_listDescription.isEmpty()
                                 ? QDir::toNativeSeparators(m_options.listFile)
                                 : m_listDescription;
        // With m_signal 0 (a stop with neither a signal nor a known cause), signalName prints "a
        // signal".
        std::fprintf(m_err, "stopped by %s at entry %lld of %lld: go on with --from %lld %s\n",
                     signalName(m_signal), static_cast<long long>(s.nextEntry),
                     static_cast<long long>(m_count), static_cast<long long>(s.nextEntry),
                     qPrintable(list));
    }
    if (!m_failedWrites.isEmpty())
        std::fprintf(m_err, "%lld file(s) could not be written\n",
                     static_cast<long long>(m_failedWrites.size()));
    std::fflush(m_err);
}
