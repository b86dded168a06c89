#include "core/check/CheckRun.h"

#include "core/check/DnsFeed.h"
#include "core/check/QuerySlot.h"
#include "core/names/NameCleaning.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr int kReadAhead = 25; // entries read from the list at a time

} // namespace

CheckRun::CheckRun(ResultLists *results, SettingsStore *settings, QObject *parent)
    : QObject(parent), m_results(results), m_settings(settings), m_tickTimer(new QTimer(this)),
      m_pumpTimer(new QTimer(this)), m_position(settings) {
    m_tickTimer->setInterval(m_tickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &CheckRun::onTick);
    // New queries start from the event loop, never inside the socket or timer
    // handler that freed their slot, so calls never nest.
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(0);
    connect(m_pumpTimer, &QTimer::timeout, this, &CheckRun::pump);
    connect(&m_servers, &RunChannels::answered, this, &CheckRun::onAnswered);
    connect(&m_servers, &RunChannels::noVerdict, this, &CheckRun::onNoVerdict);
    connect(&m_servers, &RunChannels::queryStarted, this, &CheckRun::onQueryStarted);
    connect(&m_servers, &RunChannels::resumed, this, &CheckRun::schedulePump);
    connect(&m_servers, &RunChannels::pacingChanged, this, &CheckRun::showPacing);
}

CheckRun::~CheckRun() {
    m_running = false;
    m_servers.clear();
}

void CheckRun::setEndpoint(const WhoisEndpoint &endpoint) {
    m_endpoint = endpoint;
}

void CheckRun::setTickInterval(int ms) {
    m_tickMs = qMax(1, ms);
    m_tickTimer->setInterval(m_tickMs);
    m_servers.setTickInterval(m_tickMs);
}

void CheckRun::setListPath(const QString &path) {
    m_list.setPath(path);
}

void CheckRun::setOptions(const RunOptions &options) {
    m_options = options;
    m_optionsSet = true;
}

bool CheckRun::start(qint64 firstEntry, qint64 entryCount) {
    if (m_running)
        return false;
    if (!m_optionsSet)
        m_options = RunOptions::fromSettings(*m_settings);
    m_servers.build(m_options, m_endpoint, m_tickMs);
    for (Channel &channel : m_servers.channels())
        channel.canary.start(m_options.canaryNames);
    if (m_dns) {
        m_dns->clear();
        m_dns->disconnect(this);
        m_dns->deleteLater();
        m_dns = nullptr;
    }
    if (m_options.dnsPrefilter) {
        m_dns = new DnsFeed(m_options, this);
        connect(m_dns, &DnsFeed::delegated, this, &CheckRun::onDelegated);
        connect(m_dns, &DnsFeed::sentOn, this, &CheckRun::schedulePump);
    }
    m_running = true;
    m_totals = Totals();
    m_stoppedUnreachable = false;
    m_unreachableTexts.clear();
    m_droppedNoRegistry = false;
    m_leftoverReason = NoVerdictReason();
    m_leftoverReason.kind = NoVerdictReason::Kind::Stopped;
    m_results->zeroCounters();
    m_wordNum = firstEntry;
    m_wordMax = entryCount;
    m_uncheckedFile.keepApartFrom(m_list.path());
    m_readAhead.clear();
    m_retries.clear();
    m_endOfList = false;
    m_waveOpen = false;
    m_position.reset();
    m_tickTimer->start();
    pump();
    return true;
}

void CheckRun::schedulePump() {
    if (m_running && !m_pumpTimer->isActive())
        m_pumpTimer->start();
}

void CheckRun::pump() {
    if (!m_running)
        return;
    if (m_stoppedUnreachable) {
        finish(false);
        return;
    }
    feedDns(); // DNS looks ahead even while every slot is busy
    launchCanaries();
    if (m_options.scheduling == RunOptions::Scheduling::Waves)
        openWave();
    else
        pumpContinuous();
    maybeFinish();
}

// Reads the next list entry into `job`; false at the end of the list.
bool CheckRun::nextJob(Job *job) {
    if (m_endOfList)
        return false;
    if (m_readAhead.isEmpty())
        m_readAhead = m_list.readEntries(m_wordNum, kReadAhead);
    if (m_readAhead.isEmpty()) { // past the last entry: a later run resumes here
        m_endOfList = true;
        emit openConnectionsChanged(QStringLiteral("Open: Closing connections..."));
        return false;
    }
    const QString entry = m_readAhead.takeFirst();
    job->number = m_wordNum++;
    job->entry = entry;
    // An over-long entry is refused before any cleaning work.
    job->name = isOverlongEntry(entry) ? QString() : prepareQueryName(entry);
    if (m_wordNum <= m_wordMax)
        emit entryStatusChanged(QStringLiteral("%1 of %2").arg(m_wordNum).arg(m_wordMax));
    ++m_totals.read;
    return true;
}

void CheckRun::pumpContinuous() {
    while (m_running) {
        if (!m_retries.empty()) {
            // Retries go first: new entries wait behind them.
            const Job &job = m_retries.front();
            const int other = m_servers.channels().size() > 1 ? 1 - job.lastChannel : -1;
            const int w = m_servers.freeWorker(other, -1);
            if (w < 0)
                return;
            Job retry = m_retries.front();
            m_retries.pop_front();
            ++m_totals.retries;
            launch(w, retry);
            continue;
        }
        const int w = m_servers.freeWorker(-1, -1);
        if (w < 0)
            return;
        Job job;
        if (!takeForRegistry(&job))
            return;
        launch(w, job);
    }
}

// Reads the next entry that can go out as a query; the others go to the
// unchecked file on the way. False at the end of the list.
bool CheckRun::nextSendableJob(Job *job) {
    while (m_running && nextJob(job)) {
        if (isSendableName(job->name))
            return true;
        reportUnchecked({job->entry}, {NoVerdictReason::unsendable(job->entry, job->name)});
        writePosition();
    }
    return false;
}

// Reads entries ahead into the DNS pre-filter while few names wait for the
// registry and the lookups have room.
void CheckRun::feedDns() {
    if (m_dns)
        m_dns->feed([this](Job *job) { return nextSendableJob(job); });
}

// The next name for a registry slot that may query now: without DNS the next
// entry; with it, a name DNS has sent on, else the oldest one still being
// looked up.
bool CheckRun::takeForRegistry(Job *job) {
    if (!m_dns)
        return nextSendableJob(job);
    feedDns();
    return m_dns->take(job);
}

void CheckRun::onDelegated(const QString &name) {
    if (!m_running)
        return;
    ++m_totals.dns;
    fileVerdict(name, false);
    if (!m_running)
        return; // a handler of `verdict` stopped the run
    writePosition();
    showOpenConnections();
    schedulePump();
}

void CheckRun::openWave() {
    if (m_waveOpen)
        return;
    if (m_endOfList && m_retries.empty() && (!m_dns || m_dns->isEmpty()))
        return;
    if (m_servers.freeWorker(-1, -1) < 0)
        return; // every channel paused: the wave opens when one resumes
    m_waveOpen = true;
    m_waveOpened = 0;
    m_waveDone = 0;
    m_waveTicks = 0;
    emit waveStarted(m_wordNum);
    // Retries first, then new entries, while the channels have room.
    while (m_running && !m_retries.empty()) {
        const Job &job = m_retries.front();
        const int w =
            m_servers.freeWorker(m_servers.channels().size() > 1 ? 1 - job.lastChannel : -1, -1);
        if (w < 0)
            break;
        Job retry = job;
        m_retries.pop_front();
        ++m_totals.retries;
        ++m_waveOpened;
        launch(w, retry);
    }
    while (m_running && m_retries.empty()) {
        const int w = m_servers.freeWorker(-1, -1);
        if (w < 0)
            break;
        Job job;
        if (!takeForRegistry(&job))
            break;
        ++m_waveOpened;
        launch(w, job);
    }
    feedDns();
    if (m_running && m_waveDone >= m_waveOpened)
        endWave();
}

void CheckRun::launch(int n, Job job) {
    Worker &w = m_servers.workers()[n];
    if (!job.canary)
        m_servers.channels()[w.channel].canary.noteName();
    ++job.attempts;
    job.lastChannel = w.channel;
    w.job = job;
    w.busy = true;
    w.ticks = 0;
    w.token = m_servers.channels()[w.channel].pacing->begin();
    writePosition();
    showOpenConnections();
    w.slot->open(job.name);
}

void CheckRun::onAnswered(int n, bool free) {
    Worker &w = m_servers.workers()[n];
    if (!m_running || !w.busy)
        return;
    m_servers.channels()[w.channel].pacing->endWithVerdict(w.token);
    m_servers.channels()[w.channel].reachability.noteVerdict();
    w.busy = false;
    if (w.job.canary) {
        onCanaryEnded(w.channel, w.job.name, free ? Verdict::Free : Verdict::Taken);
        return;
    }
    fileVerdict(w.job.name, free);
    if (!m_running)
        return; // a handler of `verdict` stopped the run
    writePosition();
    showOpenConnections();
    if (m_waveOpen && ++m_waveDone >= m_waveOpened)
        endWave();
    schedulePump();
}

void CheckRun::fileVerdict(const QString &name, bool free) {
    if (free) {
        m_results->addFreeName(name);
        ++m_totals.free;
    } else {
        m_results->addTakenName(name);
        ++m_totals.taken;
    }
    // A free-name list at its limit is saved to the overflow files and the
    // lists start again empty (ResultLists signals overflowed()).
    m_results->applyOverflowRule();
    // The verdict is told before the position moves past its entry.
    emit verdict(name, free);
}

void CheckRun::onNoVerdict(int n, const QString &cause, int retryAfter,
                           const NoVerdictReason &why) {
    Worker &w = m_servers.workers()[n];
    if (!m_running || !w.busy)
        return;
    m_servers.channels()[w.channel].pacing->endWithoutVerdict(w.token, cause, retryAfter);
    w.busy = false;
    w.slot->close();
    w.job.reason = why;
    const int channel = w.channel;
    const NoVerdictReason reason = w.job.reason;
    if (w.job.canary) {
        onCanaryEnded(channel, w.job.name, Verdict::None);
        noteConnection(channel, reason);
        return;
    }
    attemptFailed(w.job);
    showOpenConnections();
    if (m_waveOpen && ++m_waveDone >= m_waveOpened)
        endWave();
    schedulePump();
    noteConnection(channel, reason);
}

// A server that cannot be reached is asked no more; with none left the run
// stops.
void CheckRun::noteConnection(int channel, const NoVerdictReason &reason) {
    Channel &c = m_servers.channels()[channel];
    if (!c.reachability.noteNoVerdict(reason))
        return;
    if (c.reachability.isNoRegistry()) {
        const QString server = c.rdap ? ServerReachability::serverName(m_options.rdapServer)
                                      : ServerReachability::serverName(m_endpoint);
        NoVerdictReason never;
        never.kind = NoVerdictReason::Kind::NeverRegistryAnswer;
        dropChannel(channel, ServerReachability::junkText(server), never);
        return;
    }
    const QString text = c.rdap ? ServerReachability::rdapText(m_options.rdapServer, reason)
                                : ServerReachability::whoisText(m_endpoint, reason);
    dropChannel(channel, text, reason);
}

// Canaries go out first on every channel that has one due and room for it.
void CheckRun::launchCanaries() {
    for (int c = 0; c < m_servers.channels().size(); ++c) {
        while (m_running && m_servers.channels()[c].canary.hasDue()) {
            const int w = m_servers.freeCanaryWorker(c);
            if (w < 0)
                break;
            Job job;
            job.canary = true;
            job.name = job.entry = m_servers.channels()[c].canary.takeDue();
            launch(w, job);
        }
    }
}

// A canary's query ended. Free: the channel's server is no registry, and it
// is dropped with every name it holds; taken, or no verdict (asked again
// later), changes nothing else. Canaries are never filed nor counted.
void CheckRun::onCanaryEnded(int channel, const QString &canary, Verdict verdict) {
    Channel &c = m_servers.channels()[channel];
    if (verdict == Verdict::Free) {
        if (!c.reachability.noteCanaryFree())
            return;
        // Answers still due from this server are not to be believed: its
        // names go back to be asked elsewhere, their attempt not counted.
        for (int n : c.workers) {
            Worker &w = m_servers.workers()[n];
            if (!w.busy)
                continue;
            c.pacing->endAbandoned(w.token);
            w.busy = false;
            w.slot->close();
            if (!w.job.canary) {
                --w.job.attempts;
                m_retries.push_front(w.job);
                if (m_waveOpen)
                    ++m_waveDone;
            }
        }
        const QString server = c.rdap ? ServerReachability::serverName(m_options.rdapServer)
                                      : ServerReachability::serverName(m_endpoint);
        NoVerdictReason reason;
        reason.kind = NoVerdictReason::Kind::CallsCanaryFree;
        dropChannel(channel,
                    ServerReachability::canaryText(server, canary,
                                                   c.rdap ? QStringLiteral("RdapServer")
                                                          : QStringLiteral("WhoisHost")),
                    reason);
        if (m_waveOpen && m_waveDone >= m_waveOpened)
            endWave();
        showOpenConnections();
    } else {
        c.canary.ended(canary, verdict == Verdict::Taken);
    }
    schedulePump();
}

// Asks `channel` no more, and tells why; with no channel left the run stops,
// its names left to the unchecked file for `reason`.
void CheckRun::dropChannel(int channel, const QString &text, const NoVerdictReason &reason) {
    m_droppedNoRegistry =
        m_droppedNoRegistry || m_servers.channels()[channel].reachability.isNoRegistry();
    m_unreachableTexts << text;
    bool anyLeft = false;
    for (const Channel &other : std::as_const(m_servers.channels()))
        anyLeft = anyLeft || !other.reachability.isUnreachable();
    if (!anyLeft) {
        m_stoppedUnreachable = true;
        m_leftoverReason = reason;
        schedulePump(); // the run stops from the event loop
    }
    emit connectionStatusChanged(text);
    emit serverUnreachable(text);
}

// The attempt of a busy slot is given up (its time is over).
void CheckRun::endAttempt(int n) {
    Worker &w = m_servers.workers()[n];
    m_servers.channels()[w.channel].pacing->endWithoutVerdict(w.token,
                                                              QStringLiteral("server is silent"));
    w.busy = false;
    w.slot->close();
    w.job.reason.kind = NoVerdictReason::Kind::NoAnswerInTime;
    attemptFailed(w.job);
}

void CheckRun::attemptFailed(const Job &job) {
    if (job.canary) {
        if (job.lastChannel >= 0 && job.lastChannel < m_servers.channels().size())
            m_servers.channels()[job.lastChannel].canary.ended(job.name, false);
        return;
    }
    if (job.attempts >= m_options.attempts) {
        reportUnchecked({job.entry}, {job.reason});
        writePosition();
        return;
    }
    m_retries.push_back(job);
}

void CheckRun::onQueryStarted(int n, const QString &query) {
    if (!m_running)
        return;
    const Worker &worker = m_servers.workers()[n];
    Channel &channel = m_servers.channels()[worker.channel];
    if (!channel.rdap) // a WHOIS query goes out once connected
        channel.reachability.noteReached();
    if (!channel.pacing->state().slowed())
        emit connectionStatusChanged(QStringLiteral("connecting(%1): - Search String: %2")
                                         .arg(m_servers.channels().size() > 1 ? n : worker.index)
                                         .arg(query));
}

void CheckRun::onTick() {
    if (!m_running) {
        m_tickTimer->stop();
        return;
    }
    if (m_options.scheduling == RunOptions::Scheduling::Waves) {
        if (m_waveOpen && ++m_waveTicks >= kNameLimitTicks)
            endWave();
    } else {
        bool ended = false;
        for (int n = 0; n < m_servers.workers().size(); ++n) {
            Worker &w = m_servers.workers()[n];
            if (w.busy && ++w.ticks >= kNameLimitTicks) {
                endAttempt(n);
                ended = true;
            }
        }
        if (ended)
            showOpenConnections();
    }
    for (Channel &channel : m_servers.channels())
        channel.canary.tick();
    syncPosition(false);
    schedulePump(); // another asker may have freed room on a shared server
}

void CheckRun::endWave() {
    m_waveOpen = false;
    m_waveTicks = 0;
    for (int n = 0; n < m_servers.workers().size(); ++n) {
        if (m_servers.workers()[n].busy)
            endAttempt(n);
    }
    showOpenConnections();
    syncPosition(true);
    schedulePump();
}

void CheckRun::maybeFinish() {
    if (m_running && m_endOfList && m_retries.empty() && (!m_dns || m_dns->isEmpty()) &&
        !m_waveOpen && m_servers.busyCount() == 0)
        finish(true);
}

void CheckRun::stop() {
    finish(false);
}

void CheckRun::finish(bool endOfList) {
    if (!m_running)
        return;
    m_running = false;
    m_tickTimer->stop();
    m_pumpTimer->stop();
    m_waveOpen = false;
    QVector<Job> left;
    for (Worker &w : m_servers.workers()) {
        if (w.busy) {
            m_servers.channels()[w.channel].pacing->endAbandoned(w.token);
            if (!w.job.canary)
                left << w.job;
        }
        w.busy = false;
        w.slot->close();
    }
    left.append(QVector<Job>(m_retries.begin(), m_retries.end()));
    m_retries.clear();
    if (m_dns)
        left.append(m_dns->takeAll());
    std::sort(left.begin(), left.end(),
              [](const Job &a, const Job &b) { return a.number < b.number; });
    QStringList entries;
    QVector<NoVerdictReason> reasons;
    for (const Job &job : left) {
        entries << job.entry;
        reasons << m_leftoverReason;
    }
    reportUnchecked(entries, reasons);
    if (m_position.hasWritten()) // nothing handed out, nothing to write
        writePosition();
    syncPosition(true);
    emit entryStatusChanged(QStringLiteral("Entry Status"));
    emit openConnectionsChanged(QStringLiteral("Open Connections"));
    emit connectionStatusChanged(m_stoppedUnreachable ? m_unreachableTexts.join(QLatin1String("; "))
                                                      : QStringLiteral("Connection Status"));
    emit stopped(endOfList);
}

qint64 CheckRun::safePosition() const {
    qint64 position = m_wordNum;
    for (const Worker &w : m_servers.workers()) {
        if (w.busy && !w.job.canary)
            position = qMin(position, w.job.number);
    }
    for (const Job &job : m_retries)
        position = qMin(position, job.number);
    return m_dns ? m_dns->firstNumber(position) : position;
}

void CheckRun::writePosition() {
    m_position.write(safePosition());
}

void CheckRun::syncPosition(bool force) {
    m_position.sync(force);
}

void CheckRun::reportUnchecked(QStringList entries, const QVector<NoVerdictReason> &reasons) {
    if (entries.isEmpty())
        return;
    m_totals.unchecked += entries.size();
    if (!m_uncheckedFile.append(entries))
        emit writeFailed(m_uncheckedFile.path());
    for (int i = 0; i < entries.size(); ++i) {
        const QString reason = reasons.value(i).text();
        ++m_totals.reasons[reason];
        emit unchecked(entries.at(i), reason);
    }
}

void CheckRun::showOpenConnections() {
    if (!m_running)
        return;
    QString text = m_endOfList && m_wordNum > m_wordMax
                       ? QStringLiteral("Open: Closing connections...")
                       : QStringLiteral("Open: %1").arg(m_servers.busyCount());
    if (m_dns)
        text += QStringLiteral(", taken by DNS: %1").arg(m_totals.dns);
    emit openConnectionsChanged(text);
}

void CheckRun::showPacing(const ChannelPacing::State &state) {
    if (!m_running)
        return;
    emit pacingChanged(state);
    if (state.slowed())
        emit connectionStatusChanged(m_servers.channels().size() > 1
                                         ? state.server + QLatin1String(": ") + state.text()
                                         : state.text());
}

QVector<ChannelPacing::State> CheckRun::pacing() const {
    return m_servers.pacing();
}
