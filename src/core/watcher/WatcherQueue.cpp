#include "core/watcher/WatcherQueue.h"

#include "core/check/ChannelPacing.h"
#include "core/check/DnsPrefilter.h"
#include "core/check/WhoisSlot.h"
#include "core/names/NameCleaning.h"
#include "core/results/ResultLists.h"
#include "core/watcher/PageExtractor.h"

#include <QTimer>

namespace {

// Names that are filed nowhere: a bare ending, or the remains of a quoted
// attribute ("...".com).
bool isNoName(const QString &name) {
    return name == QLatin1String(".com") || name == QLatin1String(".net") ||
           name.contains(QLatin1String("\".com"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("\".net"), Qt::CaseInsensitive);
}

} // namespace

WatcherQueue::WatcherQueue(const PageExtractor *extractor, ResultLists *results, QObject *parent)
    : QObject(parent), m_extractor(extractor), m_results(results), m_queue(extractor->queuePath()),
      m_slot(new WhoisSlot(kTimeoutTicks, this)), m_idleTimer(new QTimer(this)) {
    setTickInterval(1000);
    connect(m_idleTimer, &QTimer::timeout, this, &WatcherQueue::checkNext);
    connect(m_slot, &WhoisSlot::answered, this,
            [this](const QString &, bool free) { onAnswered(free); });
    connect(m_slot, &WhoisSlot::noVerdict, this,
            [this](const QString &, const QString &cause, int) { onNoVerdict(cause); });
    connect(m_slot, &WhoisSlot::reconnecting, this,
            [this] { onNoVerdict(QStringLiteral("server is silent")); });
    m_idleTimer->start();
}

void WatcherQueue::setTickInterval(int ms) {
    m_idleTimer->setInterval(ms);
    m_slot->setTickInterval(ms);
}

void WatcherQueue::setEndpointSource(std::function<WhoisEndpoint()> source) {
    m_endpointSource = std::move(source);
}

void WatcherQueue::setEndpoint(const WhoisEndpoint &endpoint) {
    setEndpointSource([endpoint] { return endpoint; });
}

void WatcherQueue::setDnsPrefilter(bool on, const QString &servers, int timeoutMs) {
    delete m_dns;
    m_dns = nullptr;
    m_dnsPending.clear();
    m_dnsDelegated.clear();
    m_dnsNext = m_takenCount;
    if (!on)
        return;
    m_dns = new DnsPrefilter(this);
    m_dns->setServers(servers);
    m_dns->setTimeout(timeoutMs);
    connect(m_dns, &DnsPrefilter::delegated, this, [this](qint64 index, const QString &) {
        if (m_dnsPending.remove(index))
            m_dnsDelegated.insert(index);
    });
    connect(m_dns, &DnsPrefilter::toRegistry, this,
            [this](qint64 index, const QString &) { m_dnsPending.remove(index); });
}

// Looks up the names queued just ahead of the queue's position.
void WatcherQueue::feedDns() {
    if (!m_dns)
        return;
    m_dnsNext = qMax(m_dnsNext, qint64(m_takenCount));
    const qint64 end = qMin(qint64(m_extractor->queuedCount()), qint64(m_takenCount) + kDnsAhead);
    for (; m_dnsNext < end; ++m_dnsNext) {
        const QString entry = m_queue.readListLine(m_dnsNext + 1);
        if (isOverlongEntry(entry))
            continue;
        const QString name = cleanCandidate(entry);
        if (!hasComOrNet(name) || !isSendableName(name) || isNoName(name))
            continue;
        m_dnsPending.insert(m_dnsNext);
        m_dns->submit(m_dnsNext, name);
    }
}

// True when DNS found the entry at `index` delegated; a lookup still under
// way is withdrawn (the entry goes to WHOIS).
bool WatcherQueue::takeDnsVerdict(qint64 index) {
    if (!m_dns)
        return false;
    if (m_dnsPending.remove(index))
        m_dns->withdraw(index);
    return m_dnsDelegated.remove(index);
}

bool WatcherQueue::isQuerying() const {
    return m_querying;
}

void WatcherQueue::checkNext() {
    // Skipped and filed entries move straight on to the next one.
    while (m_takenCount < m_extractor->queuedCount()) {
        m_idleTimer->stop();
        feedDns();
        if (checkName(m_queue.readListLine(qint64(m_takenCount) + 1)) == Step::Querying)
            return;
    }
    m_idleTimer->start();
}

WatcherQueue::Step WatcherQueue::checkName(const QString &entry) {
    // An over-long entry is refused before any cleaning work.
    if (isOverlongEntry(entry)) {
        m_uncheckedFile.append({entry});
        skip(entry);
        return Step::Skipped;
    }
    m_currentName = cleanCandidate(entry);
    if (!hasComOrNet(m_currentName)) {
        skip(entry);
        return Step::Skipped;
    }
    if (isSendableName(m_currentName) && takeDnsVerdict(m_takenCount)) {
        endQuery();
        ++m_dnsDecided;
        fileVerdict(false);
        ++m_takenCount;
        return Step::Filed;
    }
    if (!isSendableName(m_currentName) || !startQuery()) {
        m_uncheckedFile.append({entry});
        skip(entry);
        return Step::Skipped;
    }
    return Step::Querying;
}

void WatcherQueue::finish() {
    m_idleTimer->stop();
    endQuery();
    if (m_dns)
        m_dns->clear();
    m_dnsPending.clear();
    m_dnsDelegated.clear();
    QStringList left;
    for (qint64 i = m_takenCount; i < m_extractor->queuedCount(); ++i) {
        const QString entry = m_queue.readListLine(i + 1);
        if (!entry.isNull() && (isOverlongEntry(entry) || hasComOrNet(cleanCandidate(entry))))
            left << entry;
    }
    m_takenCount = m_extractor->queuedCount();
    m_uncheckedFile.append(left);
}

bool WatcherQueue::startQuery() {
    // A WhoisHost that names no endpoint is a rejected argument: it is read
    // again, at most kArgumentRetries times, then the name is skipped.
    WhoisEndpoint endpoint;
    for (int read = 0; read <= kArgumentRetries && m_endpointSource && !endpoint.isValid(); ++read)
        endpoint = m_endpointSource();
    if (!endpoint.isValid())
        return false;
    endQuery();
    m_querying = true;
    m_pacing = ChannelPacing::shared(QStringLiteral("WHOIS ") + endpoint.toString());
    m_pacing->setTickInterval(m_idleTimer->interval());
    if (!m_pacing->hasRoom()) {
        // The server's allowance is used up or paused: ask at a later tick.
        m_idleTimer->start();
        return true;
    }
    emit queryStarted(m_currentName);
    m_token = m_pacing->begin();
    m_asking = true;
    m_slot->setEndpoint(endpoint);
    m_slot->open(m_currentName);
    return true;
}

// Ends the query under way, if any, without a verdict and without telling the
// server's pacing anything.
void WatcherQueue::endQuery() {
    m_querying = false;
    m_slot->close();
    if (m_asking)
        m_pacing->endAbandoned(m_token);
    m_asking = false;
}

void WatcherQueue::skip(const QString &entry) {
    ++m_takenCount;
    endQuery();
    emit skipped(entry);
}

void WatcherQueue::onAnswered(bool free) {
    if (m_asking)
        m_pacing->endWithVerdict(m_token);
    m_asking = false;
    m_querying = false;
    fileVerdict(free);
    ++m_takenCount;
    checkNext();
}

void WatcherQueue::onNoVerdict(const QString &cause) {
    // The same name is asked again at a later tick, once the server's pacing
    // allows.
    m_slot->close();
    if (m_asking)
        m_pacing->endWithoutVerdict(m_token, cause);
    m_asking = false;
    m_idleTimer->start();
}

void WatcherQueue::fileVerdict(bool free) {
    if (isNoName(m_currentName))
        return;
    if (free) {
        m_results->addFreeName(m_currentName);
        emit filedFree(m_currentName, m_results->counter(ResultList::High) +
                                          m_results->counter(ResultList::Mid) +
                                          m_results->counter(ResultList::Low));
    } else {
        m_results->addTakenName(m_currentName);
        emit filedTaken(m_currentName, m_results->counter(ResultList::Registered));
    }
}
