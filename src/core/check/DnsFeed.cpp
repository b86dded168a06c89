/*
 * Sits between the run's entry reader and its registry slots. feed() pulls entries through a
 * callback into m_pending and submits each to the DNS pre-filter. The pre-filter's signals then
 * either drop an entry as delegated, reported as taken, or move it to m_passed. take() hands a
 * registry slot a name from m_passed first, else the lowest-numbered name still in m_pending,
 * gated by the two timers. firstNumber() and numbers() tell the run which entries are still held,
 * and takeAll() and clear() end the lookups.
 */
#include "core/check/DnsFeed.h"

#include "core/check/DnsPrefilter.h"
#include "core/check/RunOptions.h"

#include <QtGlobal>

namespace {

// Names DNS has sent on that may wait for a registry slot, per connection:
// reading ahead for DNS stops there.
constexpr int kPassedPerConnection = 2;

} // namespace

DnsFeed::DnsFeed(const RunOptions &options, int tickMs, QObject *parent)
    : QObject(parent), m_dns(new DnsPrefilter(this)), m_connections(options.connections),
      m_tickMs(tickMs) {
    m_dns->setServers(options.dnsServer);
    m_dns->setTimeout(options.dnsTimeoutMs);
    m_dns->setCap(options.dnsInFlight);
    m_dns->setTickInterval(tickMs);
    connect(m_dns, &DnsPrefilter::delegated, this,
            [this](qint64 number, const QString &) { onDelegated(number); });
    connect(m_dns, &DnsPrefilter::toRegistry, this,
            [this](qint64 number, const QString &) { onSentOn(number); });
}

void DnsFeed::feed(const std::function<bool(CheckJob *)> &next) {
    // With 3 connections, reading stops once 6 names wait for a registry slot. Lookups are capped
    // at the larger of the connections and twice the pre-filter's window: window 8 gives 16.
    const size_t passedLimit = size_t(kPassedPerConnection * m_connections);
    const size_t pendingLimit = size_t(qMax(m_connections, 2 * m_dns->window()));
    while (m_passed.size() < passedLimit && m_pending.size() < pendingLimit) {
        CheckJob job;
        if (!next(&job))
            return;
        // Started only once, at the first entry this feed ever reads; clear() does not reset it.
        if (!m_lookupsBegan.isValid())
            m_lookupsBegan.start();
        // Keyed by entry number, so m_pending.begin() is always the earliest entry still being
        // looked up.
        m_pending.emplace(job.number, job);
        m_dns->submit(job.number, job.name);
    }
}

bool DnsFeed::take(CheckJob *job) {
    if (!m_passed.empty()) {
        *job = m_passed.front();
        m_passed.pop_front();
        return true;
    }
    if (m_pending.empty())
        return false;
    if (!mayTakeLookups())
        return false; // sentOn() tells when DNS has one for the registry
    // If the pre-filter still reports on a withdrawn number, onDelegated() and onSentOn() find no
    // entry for it and ignore it.
    const auto oldest = m_pending.begin();
    *job = oldest->second;
    m_pending.erase(oldest);
    m_dns->withdraw(job->number);
    return true;
}

bool DnsFeed::mayTakeLookups() const {
    // Once any name was delegated, only this clock decides: with a 1000 ms tick, lookups are taken
    // only after a full second without a delegation.
    if (m_lastDelegated.isValid())
        return m_lastDelegated.elapsed() >= m_tickMs;
    return m_lookupsBegan.isValid() && m_lookupsBegan.elapsed() >= m_tickMs;
}

qint64 DnsFeed::firstNumber(qint64 limit) const {
    qint64 first = limit;
    if (!m_pending.empty())
        first = qMin(first, m_pending.begin()->first);
    // m_passed is in the order DNS sent names on, not by number, so it is scanned whole.
    for (const CheckJob &job : m_passed)
        first = qMin(first, job.number);
    return first;
}

QVector<qint64> DnsFeed::numbers() const {
    QVector<qint64> out;
    for (const auto &entry : m_pending)
        out << entry.first;
    for (const CheckJob &job : m_passed)
        out << job.number;
    return out;
}

QVector<CheckJob> DnsFeed::takeAll() {
    QVector<CheckJob> jobs;
    for (const auto &pending : m_pending)
        jobs << pending.second;
    // The pending names come first, in number order, then the passed ones in the order DNS sent
    // them on.
    jobs.append(QVector<CheckJob>(m_passed.begin(), m_passed.end()));
    clear();
    return jobs;
}

void DnsFeed::clear() {
    m_pending.clear();
    m_passed.clear();
    m_dns->clear();
}

void DnsFeed::onDelegated(qint64 number) {
    // Restarted even for a number no longer pending, so a late delegation still holds the lookups
    // back for a tick.
    m_lastDelegated.start();
    const auto found = m_pending.find(number);
    if (found == m_pending.end())
        return;
    const QString name = found->second.name;
    m_pending.erase(found);
    emit delegated(name);
}

void DnsFeed::onSentOn(qint64 number) {
    const auto found = m_pending.find(number);
    if (found == m_pending.end())
        return;
    // Only a name still pending moves here, so a name already taken for a slot is never queued
    // twice.
    m_passed.push_back(found->second);
    m_pending.erase(found);
    emit sentOn();
}
