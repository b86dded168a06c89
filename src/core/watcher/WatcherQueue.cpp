#include "core/watcher/WatcherQueue.h"

#include "core/results/ResultLists.h"
#include "core/watcher/PageExtractor.h"

WatcherQueue::WatcherQueue(const PageExtractor *extractor, ResultLists *results, QObject *parent)
    : QObject(parent), m_extractor(extractor), m_results(results),
      m_run(results, nullptr, this) {
    m_options.connections = kConnections;
    m_options.dnsPrefilter = false;
    m_run.setQueuePath(extractor->queuePath());
    m_run.setTickInterval(m_tickMs);
    connect(&m_run, &CheckRun::queryLaunched, this, [this](const QString &name) {
        m_currentName = name;
        emit queryStarted(name);
    });
    connect(&m_run, &CheckRun::verdict, this, &WatcherQueue::onVerdict);
    connect(&m_run, &CheckRun::unchecked, this, &WatcherQueue::unchecked);
}

void WatcherQueue::setTickInterval(int ms) {
    m_tickMs = ms;
    m_run.setTickInterval(ms);
}

void WatcherQueue::setEndpointSource(std::function<WhoisEndpoint()> source) {
    m_endpointSource = std::move(source);
}

void WatcherQueue::setEndpoint(const WhoisEndpoint &endpoint) {
    setEndpointSource([endpoint] { return endpoint; });
}

void WatcherQueue::setDnsPrefilter(bool on, const QString &servers, int timeoutMs) {
    m_options.dnsPrefilter = on;
    m_options.dnsServer = servers;
    m_options.dnsTimeoutMs = timeoutMs;
}

void WatcherQueue::checkNext() {
    if (m_run.isRunning()) {
        m_run.entriesQueued(m_extractor->queuedCount());
        return;
    }
    if (takenCount() < m_extractor->queuedCount())
        startRun();
}

// Starts a run at the first entry no run has taken yet.
bool WatcherQueue::startRun() {
    // A WhoisHost that names no endpoint is a rejected argument: it is read
    // again, at most kArgumentRetries times; the run then asks it anyway and
    // finds it cannot be reached.
    WhoisEndpoint endpoint;
    for (int read = 0; read <= kArgumentRetries && m_endpointSource && !endpoint.isValid(); ++read)
        endpoint = m_endpointSource();
    m_dnsDecided += m_run.totals().dns;
    m_finished = takenCount();
    m_run.setEndpoint(endpoint);
    m_run.setOptions(m_options);
    m_run.setTickInterval(m_tickMs);
    if (!m_run.start(qint64(m_finished) + 1, 0))
        return false;
    m_run.entriesQueued(m_extractor->queuedCount());
    return true;
}

void WatcherQueue::finish() {
    if (!m_run.isRunning() && takenCount() < m_extractor->queuedCount())
        startRun(); // what is left goes to the unchecked file as the run stops
    m_run.entriesQueued(m_extractor->queuedCount());
    m_run.stop();
}

qint32 WatcherQueue::takenCount() const {
    if (!m_run.isRunning()) // a run that stopped finished all it read
        return qint32(qMax<qint64>(m_finished, m_run.nextEntry() - 1));
    return qint32(m_run.safePosition() - 1);
}

bool WatcherQueue::isQuerying() const {
    return m_run.isRunning() && m_run.safePosition() < m_run.nextEntry();
}

void WatcherQueue::onVerdict(const QString &name, bool free) {
    if (free)
        emit filedFree(name, m_results->counter(ResultList::High) +
                                 m_results->counter(ResultList::Mid) +
                                 m_results->counter(ResultList::Low));
    else
        emit filedTaken(name, m_results->counter(ResultList::Registered));
}
