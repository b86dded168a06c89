#include "core/check/CheckRun.h"

#include "core/check/DnsPrefilter.h"
#include "core/check/RdapSlot.h"
#include "core/check/WhoisSlot.h"
#include "core/names/NameCleaning.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"

#include <QNetworkAccessManager>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kReadAhead = 25;       // entries read from the list at a time
constexpr qint64 kSyncEveryMs = 250; // the position goes to disk at most this often
// Names DNS has sent on that may wait for a registry slot, per connection:
// reading ahead for DNS stops there.
constexpr int kPassedPerConnection = 2;

} // namespace

CheckRun::CheckRun(ResultLists *results, SettingsStore *settings, QObject *parent)
    : QObject(parent), m_results(results), m_settings(settings), m_tickTimer(new QTimer(this)),
      m_pumpTimer(new QTimer(this)) {
    m_tickTimer->setInterval(m_tickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &CheckRun::onTick);
    // New queries start from the event loop, never inside the socket or timer
    // handler that freed their slot, so calls never nest.
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(0);
    connect(m_pumpTimer, &QTimer::timeout, this, &CheckRun::pump);
}

CheckRun::~CheckRun() {
    m_running = false;
    clearChannels();
}

void CheckRun::setEndpoint(const WhoisEndpoint &endpoint) {
    m_endpoint = endpoint;
}

void CheckRun::setTickInterval(int ms) {
    m_tickMs = qMax(1, ms);
    m_tickTimer->setInterval(m_tickMs);
    for (Worker &w : m_workers)
        w.slot->setTickInterval(m_tickMs);
    for (Channel &c : m_channels)
        c.pacing->setTickInterval(m_tickMs);
}

void CheckRun::setListPath(const QString &path) {
    m_list.setPath(path);
}

void CheckRun::setOptions(const RunOptions &options) {
    m_options = options;
    m_optionsSet = true;
}

void CheckRun::clearChannels() {
    for (Worker &w : m_workers) {
        if (w.busy)
            m_channels[w.channel].pacing->endAbandoned(w.token);
        w.busy = false;
        w.slot->close();
        delete w.slot;
    }
    m_workers.clear();
    for (Channel &c : m_channels)
        c.pacing->disconnect(this);
    m_channels.clear();
}

void CheckRun::buildChannels() {
    clearChannels();
    const bool whois = m_options.via != RunOptions::Via::Rdap;
    const bool rdap = m_options.via != RunOptions::Via::Whois;
    if (rdap && !m_network)
        m_network = new QNetworkAccessManager(this);
    for (int kind = 0; kind < 2; ++kind) {
        if ((kind == 0 && !whois) || (kind == 1 && !rdap))
            continue;
        Channel channel;
        channel.rdap = kind == 1;
        channel.pacing =
            ChannelPacing::shared(kind == 0 ? QStringLiteral("WHOIS ") + m_endpoint.toString()
                                            : QStringLiteral("RDAP ") + m_options.rdapServer);
        channel.pacing->setCap(m_options.connections);
        channel.pacing->resetIfIdle();
        channel.pacing->setTickInterval(m_tickMs);
        connect(channel.pacing.get(), &ChannelPacing::resumed, this, &CheckRun::schedulePump);
        connect(channel.pacing.get(), &ChannelPacing::changed, this, &CheckRun::showPacing);
        const int c = int(m_channels.size());
        for (int i = 0; i < m_options.connections; ++i) {
            Worker w;
            if (kind == 0) {
                auto *slot = new WhoisSlot(kReconnectTicks, this);
                slot->setEndpoint(m_endpoint);
                w.slot = slot;
            } else {
                w.slot = new RdapSlot(m_network, m_options.rdapServer, this);
            }
            w.slot->setTickInterval(m_tickMs);
            w.channel = c;
            w.index = i;
            const int n = int(m_workers.size());
            connect(w.slot, &QuerySlot::answered, this,
                    [this, n](const QString &, bool free) { onAnswered(n, free); });
            connect(w.slot, &QuerySlot::noVerdict, this,
                    [this, n](const QString &, const QString &cause, int retryAfter) {
                        onNoVerdict(n, cause, retryAfter);
                    });
            connect(w.slot, &QuerySlot::reconnecting, this, [this, n] {
                // Silence counts as an answer without a verdict; the slot asks
                // again at once, as a new query.
                Worker &worker = m_workers[n];
                ChannelPacing *pacing = m_channels[worker.channel].pacing.get();
                pacing->endWithoutVerdict(worker.token, QStringLiteral("server is silent"));
                worker.token = pacing->begin();
            });
            connect(w.slot, &QuerySlot::queryStarted, this, [this, n](const QString &query) {
                if (!m_running)
                    return;
                const Worker &worker = m_workers[n];
                if (!m_channels[worker.channel].rdap) // a WHOIS query goes out once connected
                    m_channels[worker.channel].reached = true;
                const ChannelPacing::State state = m_channels[worker.channel].pacing->state();
                if (!state.slowed())
                    emit connectionStatusChanged(
                        QStringLiteral("connecting(%1): - Search String: %2")
                            .arg(m_channels.size() > 1 ? n : worker.index)
                            .arg(query));
            });
            channel.workers << n;
            m_workers << w;
        }
        m_channels << channel;
    }
}

bool CheckRun::start(qint64 firstEntry, qint64 entryCount) {
    if (m_running)
        return false;
    if (!m_optionsSet)
        m_options = RunOptions::fromSettings(*m_settings);
    buildChannels();
    if (m_dns) {
        m_dns->clear();
        m_dns->disconnect(this);
        m_dns->deleteLater();
        m_dns = nullptr;
    }
    m_dnsPending.clear();
    m_dnsPassed.clear();
    if (m_options.dnsPrefilter) {
        m_dns = new DnsPrefilter(this);
        m_dns->setNameserver(m_options.dnsServer);
        m_dns->setTimeout(m_options.dnsTimeoutMs);
        connect(m_dns, &DnsPrefilter::delegated, this,
                [this](qint64 number, const QString &) { onDelegated(number); });
        connect(m_dns, &DnsPrefilter::toRegistry, this,
                [this](qint64 number, const QString &) { onSentOn(number); });
    }
    m_running = true;
    m_totals = Totals();
    m_stoppedUnreachable = false;
    m_unreachableTexts.clear();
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
    m_writtenPosition = -1;
    m_positionDirty = false;
    m_sinceSync.start();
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
    if (m_options.scheduling == RunOptions::Scheduling::Waves)
        openWave();
    else
        pumpContinuous();
    maybeFinish();
}

int CheckRun::busyCount() const {
    int n = 0;
    for (const Worker &w : m_workers)
        n += w.busy ? 1 : 0;
    return n;
}

// A free slot on a channel that may take a query now: on `preferredChannel`
// if it has room, else on the channel with the most room that is not
// `avoidChannel` (unless that is the only one with room).
int CheckRun::freeWorker(int preferredChannel, int avoidChannel) const {
    int best = -1;
    int bestRoom = 0;
    for (int c = 0; c < m_channels.size(); ++c) {
        const ChannelPacing &pacing = *m_channels[c].pacing;
        if (m_channels[c].unreachable || !pacing.hasRoom())
            continue;
        int room = pacing.allowed() - pacing.inFlight();
        if (c == preferredChannel)
            room += 1000;
        else if (c == avoidChannel)
            room -= 1000;
        if (best >= 0 && room <= bestRoom)
            continue;
        for (int w : m_channels[c].workers) {
            if (!m_workers[w].busy) {
                best = w;
                bestRoom = room;
                break;
            }
        }
    }
    return best;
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
            const int other = m_channels.size() > 1 ? 1 - job.lastChannel : -1;
            const int w = freeWorker(other, -1);
            if (w < 0)
                return;
            Job retry = m_retries.front();
            m_retries.pop_front();
            ++m_totals.retries;
            launch(w, retry);
            continue;
        }
        const int w = freeWorker(-1, -1);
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
    if (!m_dns)
        return;
    const size_t passedLimit = size_t(kPassedPerConnection * m_options.connections);
    const size_t pendingLimit = size_t(qMax(m_options.connections, 2 * m_dns->window()));
    while (m_running && m_dnsPassed.size() < passedLimit && m_dnsPending.size() < pendingLimit) {
        Job job;
        if (!nextSendableJob(&job))
            return;
        m_dnsPending.emplace(job.number, job);
        m_dns->submit(job.number, job.name);
    }
}

// The next name for a registry slot that may query now: without DNS the next
// entry; with it, a name DNS has sent on, else the oldest one still being
// looked up.
bool CheckRun::takeForRegistry(Job *job) {
    if (!m_dns)
        return nextSendableJob(job);
    feedDns();
    if (!m_dnsPassed.empty()) {
        *job = m_dnsPassed.front();
        m_dnsPassed.pop_front();
        return true;
    }
    if (m_dnsPending.empty())
        return false;
    const auto oldest = m_dnsPending.begin();
    *job = oldest->second;
    m_dnsPending.erase(oldest);
    m_dns->withdraw(job->number);
    return true;
}

void CheckRun::onDelegated(qint64 number) {
    const auto found = m_dnsPending.find(number);
    if (!m_running || found == m_dnsPending.end())
        return;
    const QString name = found->second.name;
    m_dnsPending.erase(found);
    ++m_totals.dns;
    fileVerdict(name, false);
    if (!m_running)
        return; // a handler of `verdict` stopped the run
    writePosition();
    showOpenConnections();
    schedulePump();
}

void CheckRun::onSentOn(qint64 number) {
    const auto found = m_dnsPending.find(number);
    if (!m_running || found == m_dnsPending.end())
        return;
    m_dnsPassed.push_back(found->second);
    m_dnsPending.erase(found);
    schedulePump();
}

void CheckRun::openWave() {
    if (m_waveOpen)
        return;
    if (m_endOfList && m_retries.empty() && m_dnsPending.empty() && m_dnsPassed.empty())
        return;
    if (freeWorker(-1, -1) < 0)
        return; // every channel paused: the wave opens when one resumes
    m_waveOpen = true;
    m_waveOpened = 0;
    m_waveDone = 0;
    m_waveTicks = 0;
    emit waveStarted(m_wordNum);
    // Retries first, then new entries, while the channels have room.
    while (m_running && !m_retries.empty()) {
        const Job &job = m_retries.front();
        const int w = freeWorker(m_channels.size() > 1 ? 1 - job.lastChannel : -1, -1);
        if (w < 0)
            break;
        Job retry = job;
        m_retries.pop_front();
        ++m_totals.retries;
        ++m_waveOpened;
        launch(w, retry);
    }
    while (m_running && m_retries.empty()) {
        const int w = freeWorker(-1, -1);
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
    Worker &w = m_workers[n];
    ++job.attempts;
    job.lastChannel = w.channel;
    w.job = job;
    w.busy = true;
    w.ticks = 0;
    w.token = m_channels[w.channel].pacing->begin();
    writePosition();
    showOpenConnections();
    w.slot->open(job.name);
}

void CheckRun::onAnswered(int n, bool free) {
    Worker &w = m_workers[n];
    if (!m_running || !w.busy)
        return;
    m_channels[w.channel].pacing->endWithVerdict(w.token);
    m_channels[w.channel].reached = true;
    w.busy = false;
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

void CheckRun::onNoVerdict(int n, const QString &cause, int retryAfter) {
    Worker &w = m_workers[n];
    if (!m_running || !w.busy)
        return;
    m_channels[w.channel].pacing->endWithoutVerdict(w.token, cause, retryAfter);
    w.busy = false;
    w.slot->close();
    w.job.reason = NoVerdictReason::fromCause(cause);
    const int channel = w.channel;
    const NoVerdictReason reason = w.job.reason;
    attemptFailed(w.job);
    showOpenConnections();
    if (m_waveOpen && ++m_waveDone >= m_waveOpened)
        endWave();
    schedulePump();
    noteConnection(channel, reason);
}

// Counts the connections a server failed before it ever answered; the
// kUnreachableGrace-th in a row makes it unreachable for this run.
void CheckRun::noteConnection(int channel, const NoVerdictReason &reason) {
    Channel &c = m_channels[channel];
    const bool failed = reason.kind == NoVerdictReason::Kind::HostNotFound ||
                        reason.kind == NoVerdictReason::Kind::ConnectionRefused;
    if (!failed) {
        // Silence tells nothing of whether the connection got through.
        if (reason.kind != NoVerdictReason::Kind::NoAnswerInTime)
            c.reached = true;
        return;
    }
    if (c.reached || c.unreachable || ++c.failedInARow < kUnreachableGrace)
        return;
    c.unreachable = true;
    const QString text = unreachableText(channel, reason);
    m_unreachableTexts << text;
    bool anyLeft = false;
    for (const Channel &other : std::as_const(m_channels))
        anyLeft = anyLeft || !other.unreachable;
    if (!anyLeft) {
        m_stoppedUnreachable = true;
        m_leftoverReason = reason;
        schedulePump(); // the run stops from the event loop
    }
    emit connectionStatusChanged(text);
    emit serverUnreachable(text);
}

QString CheckRun::unreachableText(int channel, const NoVerdictReason &reason) const {
    if (m_channels[channel].rdap)
        return QStringLiteral("cannot reach %1: %2 — set RdapServer or --rdap-server")
            .arg(m_options.rdapServer, reason.text());
    const QString host = m_endpoint.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + m_endpoint.host + QLatin1Char(']')
                             : m_endpoint.host;
    return QStringLiteral("cannot reach %1:%2: %3 — set WhoisHost or --whois-host")
        .arg(host)
        .arg(m_endpoint.port)
        .arg(reason.text());
}

// The attempt of a busy slot is given up (its time is over).
void CheckRun::endAttempt(int n) {
    Worker &w = m_workers[n];
    m_channels[w.channel].pacing->endWithoutVerdict(w.token, QStringLiteral("server is silent"));
    w.busy = false;
    w.slot->close();
    w.job.reason.kind = NoVerdictReason::Kind::NoAnswerInTime;
    attemptFailed(w.job);
}

void CheckRun::attemptFailed(const Job &job) {
    if (job.attempts >= m_options.attempts) {
        reportUnchecked({job.entry}, {job.reason});
        writePosition();
        return;
    }
    m_retries.push_back(job);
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
        for (int n = 0; n < m_workers.size(); ++n) {
            if (m_workers[n].busy && ++m_workers[n].ticks >= kNameLimitTicks) {
                endAttempt(n);
                ended = true;
            }
        }
        if (ended)
            showOpenConnections();
    }
    syncPosition(false);
    schedulePump(); // another asker may have freed room on a shared server
}

void CheckRun::endWave() {
    m_waveOpen = false;
    m_waveTicks = 0;
    for (int n = 0; n < m_workers.size(); ++n) {
        if (m_workers[n].busy)
            endAttempt(n);
    }
    showOpenConnections();
    syncPosition(true);
    schedulePump();
}

void CheckRun::maybeFinish() {
    if (m_running && m_endOfList && m_retries.empty() && m_dnsPending.empty() &&
        m_dnsPassed.empty() && !m_waveOpen && busyCount() == 0)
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
    for (Worker &w : m_workers) {
        if (w.busy) {
            m_channels[w.channel].pacing->endAbandoned(w.token);
            left << w.job;
        }
        w.busy = false;
        w.slot->close();
    }
    left.append(QVector<Job>(m_retries.begin(), m_retries.end()));
    m_retries.clear();
    for (const auto &pending : m_dnsPending)
        left << pending.second;
    left.append(QVector<Job>(m_dnsPassed.begin(), m_dnsPassed.end()));
    m_dnsPending.clear();
    m_dnsPassed.clear();
    if (m_dns)
        m_dns->clear();
    std::sort(left.begin(), left.end(),
              [](const Job &a, const Job &b) { return a.number < b.number; });
    QStringList entries;
    QVector<NoVerdictReason> reasons;
    for (const Job &job : left) {
        entries << job.entry;
        reasons << m_leftoverReason;
    }
    reportUnchecked(entries, reasons);
    if (m_writtenPosition >= 0) // nothing handed out, nothing to write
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
    for (const Worker &w : m_workers) {
        if (w.busy)
            position = qMin(position, w.job.number);
    }
    for (const Job &job : m_retries)
        position = qMin(position, job.number);
    if (!m_dnsPending.empty())
        position = qMin(position, m_dnsPending.begin()->first);
    for (const Job &job : m_dnsPassed)
        position = qMin(position, job.number);
    return position;
}

void CheckRun::writePosition() {
    const qint64 position = safePosition();
    if (position == m_writtenPosition)
        return;
    m_writtenPosition = position;
    const QString next = QString::number(position);
    if (!m_positionKey.isEmpty())
        m_settings->write(m_positionKey, next);
    m_settings->write(QStringLiteral("wordNumber"), next);
    m_positionDirty = true;
    syncPosition(false);
}

void CheckRun::syncPosition(bool force) {
    // Putting the settings on disk costs milliseconds (an fsync): not for
    // every entry.
    if (!m_positionDirty || (!force && m_sinceSync.elapsed() < kSyncEveryMs))
        return;
    m_settings->sync();
    m_positionDirty = false;
    m_sinceSync.restart();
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
                       : QStringLiteral("Open: %1").arg(busyCount());
    if (m_dns)
        text += QStringLiteral(", taken by DNS: %1").arg(m_totals.dns);
    emit openConnectionsChanged(text);
}

void CheckRun::showPacing(const ChannelPacing::State &state) {
    if (!m_running)
        return;
    emit pacingChanged(state);
    if (state.slowed())
        emit connectionStatusChanged(m_channels.size() > 1
                                         ? state.server + QLatin1String(": ") + state.text()
                                         : state.text());
}

QVector<ChannelPacing::State> CheckRun::pacing() const {
    QVector<ChannelPacing::State> states;
    for (const Channel &c : m_channels)
        states << c.pacing->state();
    return states;
}

QString CheckRun::Totals::withoutVerdictText() const {
    if (unchecked == 0)
        return QString();
    QVector<QPair<qint64, QString>> counts;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        counts.append({it.value(), it.key()});
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList parts;
    for (const auto &count : std::as_const(counts))
        parts << QString::number(count.first) + QLatin1Char(' ') + count.second;
    return QString::number(unchecked) + QLatin1String(" without verdict: ") +
           parts.join(QLatin1String(", "));
}
