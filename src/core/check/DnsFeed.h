#pragma once

#include "core/check/CheckJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVector>
#include <deque>
#include <functional>
#include <map>

class DnsPrefilter;
struct RunOptions;

// The DNS pre-filter's queue in a check run: entries read ahead and looked up
// in DNS, and the names DNS has sent on, waiting for a registry slot. Entries
// are read ahead only while few names wait for the registry, so a slow
// registry does not make the run read far.
class DnsFeed : public QObject {
    Q_OBJECT
public:
    // `tickMs`: the run's tick, which times the pauses of the lookups' pacing.
    DnsFeed(const RunOptions &options, int tickMs, QObject *parent = nullptr);

    // Reads entries through `next` into DNS while few names wait for the
    // registry and the lookups have room; stops when `next` returns false.
    void feed(const std::function<bool(CheckJob *)> &next);
    // The next name for a registry slot: one DNS has sent on, else the oldest
    // one still being looked up (its lookup is withdrawn), unless DNS is
    // deciding names: see mayTakeLookups(). False when none.
    bool take(CheckJob *job);
    bool isEmpty() const { return m_pending.empty() && m_passed.empty(); }
    // The lowest entry number held, or `limit` when that is lower.
    qint64 firstNumber(qint64 limit) const;
    // The entry numbers of every name held.
    QVector<qint64> numbers() const;
    // Every name held, the lookups ended.
    QVector<CheckJob> takeAll();
    // Ends the lookups and forgets the names held.
    void clear();

signals:
    // DNS found `name` delegated: it is taken, and no longer held.
    void delegated(const QString &name);
    // DNS sent a name on to the registry: take() has one more.
    void sentOn();

private:
    // Whether a registry slot may take a name still being looked up. Not
    // while DNS finds names delegated (one within the last tick): most names
    // being looked up will be too, and a registry query on one would spend
    // the registry's allowance on a name DNS decides for nothing. Nor in the
    // first tick of the lookups, before DNS has had time to answer. A silent
    // or dead resolver, or one that delegates nothing, holds the registry
    // back for one tick at most.
    bool mayTakeLookups() const;
    void onDelegated(qint64 number);
    void onSentOn(qint64 number);

    DnsPrefilter *m_dns;
    int m_connections;
    int m_tickMs;
    QElapsedTimer m_lookupsBegan;  // since the first lookup
    QElapsedTimer m_lastDelegated; // since DNS last found a name delegated
    std::map<qint64, CheckJob> m_pending; // looked up in DNS, by entry number
    std::deque<CheckJob> m_passed;        // sent on by DNS, waiting for a registry slot
};
