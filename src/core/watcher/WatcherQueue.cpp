#include "core/watcher/WatcherQueue.h"

#include "core/check/WhoisConnection.h"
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
      m_connection(new WhoisConnection(this)), m_idleTimer(new QTimer(this)),
      m_timeoutTimer(new QTimer(this)) {
    setTickInterval(1000);
    connect(m_idleTimer, &QTimer::timeout, this, &WatcherQueue::checkNext);
    connect(m_timeoutTimer, &QTimer::timeout, this, &WatcherQueue::onTimeoutTick);
    connect(m_connection, &WhoisConnection::closedByServer, this, &WatcherQueue::onClosedByServer);
    // A failed send or connection is not handled: the timeout queries the name again.
    m_idleTimer->start();
}

void WatcherQueue::setTickInterval(int ms) {
    m_idleTimer->setInterval(ms);
    m_timeoutTimer->setInterval(ms);
}

void WatcherQueue::setEndpointSource(std::function<WhoisEndpoint()> source) {
    m_endpointSource = std::move(source);
}

void WatcherQueue::setEndpoint(const WhoisEndpoint &endpoint) {
    setEndpointSource([endpoint] { return endpoint; });
}

QByteArray WatcherQueue::answerText() const {
    return m_connection->answer();
}

bool WatcherQueue::isQuerying() const {
    return m_timeoutTimer->isActive();
}

void WatcherQueue::checkNext() {
    // Skipped entries move straight on to the next one.
    while (m_takenCount < m_extractor->queuedCount()) {
        m_idleTimer->stop();
        if (checkName(m_queue.readListLine(qint64(m_takenCount) + 1)))
            return;
    }
    m_idleTimer->start();
}

bool WatcherQueue::checkName(const QString &entry) {
    m_currentName = cleanCandidate(entry);
    if (!hasComOrNet(m_currentName)) {
        skip(entry);
        return false;
    }
    if (!isSendableName(m_currentName) || !startQuery()) {
        m_uncheckedFile.append({entry});
        skip(entry);
        return false;
    }
    return true;
}

void WatcherQueue::finish() {
    m_idleTimer->stop();
    m_timeoutTimer->stop();
    m_connection->abort();
    QStringList left;
    for (qint64 i = m_takenCount; i < m_extractor->queuedCount(); ++i) {
        const QString entry = m_queue.readListLine(i + 1);
        if (entry != CandidateList::kEndMarker && hasComOrNet(cleanCandidate(entry)))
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
    m_connection->clearAnswer();
    m_timeoutTicks = 0;
    m_timeoutTimer->start();
    emit queryStarted(m_currentName);
    m_connection->setEndpoint(endpoint);
    m_connection->start(m_currentName.toLatin1());
    return true;
}

void WatcherQueue::skip(const QString &entry) {
    ++m_takenCount;
    m_timeoutTimer->stop();
    m_connection->abort();
    emit skipped(entry);
}

void WatcherQueue::onClosedByServer() {
    const WhoisConnection::Verdict verdict = WhoisConnection::verdictOf(m_connection->answer());
    if (verdict == WhoisConnection::Verdict::None)
        return; // no verdict: the timeout queries the name again
    m_timeoutTimer->stop();
    fileVerdict(verdict == WhoisConnection::Verdict::Free);
    ++m_takenCount;
    m_connection->abort();
    checkNext();
}

void WatcherQueue::fileVerdict(bool free) {
    if (isNoName(m_currentName))
        return;
    if (free) {
        if (m_currentName.contains(QLatin1String("endoffile"), Qt::CaseInsensitive))
            return;
        m_results->addFreeName(m_currentName);
        emit filedFree(m_currentName, m_results->counter(ResultList::High) +
                                          m_results->counter(ResultList::Mid) +
                                          m_results->counter(ResultList::Low));
    } else {
        m_results->addTakenName(m_currentName);
        emit filedTaken(m_currentName, m_results->counter(ResultList::Registered));
    }
}

void WatcherQueue::onTimeoutTick() {
    if (++m_timeoutTicks < kTimeoutTicks)
        return;
    m_timeoutTimer->stop();
    m_timeoutTicks = 0;
    m_connection->abort();
    checkNext();
}
