#include "DnsPrefilter.h"

#include <QDnsLookup>
#include <QVector>

namespace {

QString bare(QString name) {
    while (name.endsWith(u'.'))
        name.chop(1);
    return name.toLower();
}

} // namespace

DnsPrefilter::DnsPrefilter(QObject *parent) : QObject(parent) {
    m_clock.start();
    connect(&m_expiry, &QTimer::timeout, this, &DnsPrefilter::expire);
}

DnsPrefilter::~DnsPrefilter() {
    clear();
}

void DnsPrefilter::setCap(int cap) {
    m_cap = qMax(1, cap);
    m_window = qMin(m_window, m_cap);
}

void DnsPrefilter::limitResolverWait() {
    if (qEnvironmentVariableIsEmpty("RES_OPTIONS"))
        qputenv("RES_OPTIONS", "timeout:1 attempts:2");
}

bool DnsPrefilter::isDelegated(const QString &name, const QStringList &nsOwners) {
    const QString wanted = bare(name);
    for (const QString &owner : nsOwners) {
        if (bare(owner) == wanted)
            return true;
    }
    return false;
}

void DnsPrefilter::submit(qint64 id, const QString &name) {
    m_queue.push_back({id, name, m_clock.elapsed()});
    startLookups();
    if (!m_expiry.isActive())
        m_expiry.start(qMax(1, m_timeoutMs / 4));
}

bool DnsPrefilter::withdraw(qint64 id) {
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->id == id) {
            m_queue.erase(it);
            return true;
        }
    }
    for (auto it = m_lookups.begin(); it != m_lookups.end(); ++it) {
        if (it.value().id == id && !it.value().told) {
            it.value().told = true; // still holds its lookup thread until it ends
            return true;
        }
    }
    return false;
}

void DnsPrefilter::clear() {
    m_queue.clear();
    const auto lookups = m_lookups.keys();
    m_lookups.clear();
    for (QDnsLookup *lookup : lookups) {
        // An aborted lookup's query may still be under way on Qt's lookup
        // threads; its answer is ignored.
        lookup->disconnect(this);
        lookup->abort();
        lookup->deleteLater();
    }
    m_expiry.stop();
}

void DnsPrefilter::startLookups() {
    while (!m_queue.empty() && inFlight() < m_window) {
        const Waiting next = m_queue.front();
        m_queue.pop_front();
        auto *lookup = new QDnsLookup(QDnsLookup::NS, next.name, this);
        if (!m_nameserver.isNull())
            lookup->setNameserver(m_nameserver);
        connect(lookup, &QDnsLookup::finished, this, [this, lookup] { finishLookup(lookup); });
        m_lookups.insert(lookup, {next.id, m_clock.elapsed(), false});
        lookup->lookup();
    }
}

void DnsPrefilter::finishLookup(QDnsLookup *lookup) {
    const auto found = m_lookups.constFind(lookup);
    if (found == m_lookups.cend())
        return;
    const Lookup ended = found.value();
    m_lookups.erase(found);
    lookup->deleteLater();
    if (ended.told) { // timed out or withdrawn: its thread is free again
        startLookups();
        return;
    }
    const QString name = lookup->name();
    const QDnsLookup::Error error = lookup->error();
    QStringList owners;
    if (error == QDnsLookup::NoError) {
        const auto records = lookup->nameServerRecords();
        for (const auto &record : records)
            owners.append(record.name());
    }
    if (error == QDnsLookup::NoError || error == QDnsLookup::NotFoundError) {
        m_window = qMin(m_cap, m_window + 1); // an answer
    } else {
        narrow();
    }
    if (isDelegated(name, owners)) {
        ++m_delegated;
        emit delegated(ended.id, name);
    } else {
        emit toRegistry(ended.id, name);
    }
    startLookups();
}

void DnsPrefilter::narrow() {
    // At most once per timeout, as the pacing of a channel halves once per round trip.
    const qint64 now = m_clock.elapsed();
    if (m_lastNarrowed >= 0 && now - m_lastNarrowed < m_timeoutMs)
        return;
    m_lastNarrowed = now;
    m_window = qMax(1, m_window / 2);
}

void DnsPrefilter::expire() {
    const qint64 now = m_clock.elapsed();
    QVector<Waiting> late;
    for (auto it = m_lookups.begin(); it != m_lookups.end(); ++it) {
        if (!it.value().told && now - it.value().started >= m_timeoutMs) {
            // The name goes on now; the lookup keeps its place in the window
            // until it ends, so a stuck resolver never gets more lookups
            // piled on it than the window.
            it.value().told = true;
            late.append({it.value().id, it.key()->name(), 0});
        }
    }
    if (!late.isEmpty())
        narrow();
    while (!m_queue.empty() && now - m_queue.front().since >= m_timeoutMs) {
        late.append(m_queue.front());
        m_queue.pop_front();
    }
    if (m_queue.empty() && m_lookups.isEmpty())
        m_expiry.stop();
    for (const Waiting &w : std::as_const(late))
        emit toRegistry(w.id, w.name);
    startLookups();
}
