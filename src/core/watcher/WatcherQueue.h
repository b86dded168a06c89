#pragma once

#include "core/check/WhoisEndpoint.h"
#include "core/lists/CandidateList.h"
#include "core/lists/UncheckedFile.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class ChannelPacing;
class DnsPrefilter;
class PageExtractor;
class QTimer;
class ResultLists;
class WhoisSlot;

// The page watcher's check queue: takes the names the extraction has queued,
// one at a time and in order, queries each over a single WHOIS connection and
// files the verdict in the shared result lists.
//
// Waiting: the idle timer asks for the next entry every tick. Querying: a
// WHOIS slot whose reconnect tick count is kTimeoutTicks: when the server has
// been silent that long, the same name is queried again.
//
// The queue asks under the server's shared pacing (ChannelPacing), as check
// runs do: a query waits while the server's allowance is used up or paused,
// and every answer without a verdict (silence included) slows the server's
// pacing down before the same name is asked again. Each verdict and each skipped entry moves on to
// the next entry; a timeout does not. A checkNext() that comes while a query
// is under way starts that query over.
//
// An entry is skipped without a connection when, after cleaning, it holds
// neither ".com" nor ".net", or cannot go out as a query (a control character,
// longer than a domain name can be). An answer that says nothing about the name
// (empty, a query-limit notice, garbage) is no verdict: the name is queried
// again once the server's pacing allows.
//
// With the DNS pre-filter on, the next kDnsAhead queued names are looked up in
// DNS (NS records) ahead of the queue: a name found delegated is filed as
// taken without a WHOIS query when its turn comes. A name whose lookup has
// not answered by its turn (or went wrong) is queried over WHOIS as before:
// DNS never makes the queue wait.
class WatcherQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutTicks = 5;
    // How often reading WhoisHost is tried again when it names no endpoint,
    // before the name is skipped.
    static constexpr int kArgumentRetries = 3;
    // Queued names looked up in DNS ahead of the one being checked.
    static constexpr int kDnsAhead = 25;

    // Reads the entries `extractor` has queued; files verdicts in `results`.
    // The idle timer starts running at once.
    WatcherQueue(const PageExtractor *extractor, ResultLists *results, QObject *parent = nullptr);

    void setTickInterval(int ms);
    // Where each query goes, read when the query starts.
    void setEndpointSource(std::function<WhoisEndpoint()> source);
    void setEndpoint(const WhoisEndpoint &endpoint);

    // Where names that end without a verdict are appended ("" for nowhere):
    // names that cannot be sent, and at finish() every name still queued.
    void setUncheckedPath(const QString &path) { m_uncheckedFile.setPath(path); }

    // Turns the DNS pre-filter on (asking `servers`, "ADDRESS[:PORT],...", or
    // the system's resolvers when empty) or off (the default).
    void setDnsPrefilter(bool on, const QString &servers = QString(), int timeoutMs = 2000);
    // Names filed as taken by DNS, without a WHOIS query.
    qint64 dnsDecided() const { return m_dnsDecided; }

    // CheckNext: takes the next queued entry, or waits for one.
    void checkNext();

    // Ends the queue (the window closes): the query under way is dropped and
    // every name queued but not yet answered goes to the unchecked file.
    void finish();

    // TakenCount: entries taken so far, the index (from 0) of the next one.
    qint32 takenCount() const { return m_takenCount; }
    // CurrentName: the name under query, cleaned.
    QString currentName() const { return m_currentName; }
    bool isQuerying() const;

signals:
    // The query of `name` has started (connecting).
    void queryStarted(const QString &name);
    // A verdict was filed; `freeTotal` is HighCount + MidCount + LowCount.
    void filedFree(const QString &name, int freeTotal);
    void filedTaken(const QString &name, int registeredCount);
    // An entry was taken without a query.
    void skipped(const QString &entry);

private:
    enum class Step { Querying, Skipped, Filed };
    // CheckName.
    Step checkName(const QString &entry);
    bool startQuery();
    void endQuery();
    void skip(const QString &entry);
    void onAnswered(bool free);
    void onNoVerdict(const QString &cause);
    void fileVerdict(bool free);
    void feedDns();
    bool takeDnsVerdict(qint64 index);

    const PageExtractor *m_extractor;
    ResultLists *m_results;
    CandidateList m_queue;
    WhoisSlot *m_slot;
    QTimer *m_idleTimer; // Timer1
    std::function<WhoisEndpoint()> m_endpointSource;
    UncheckedFile m_uncheckedFile;
    qint32 m_takenCount = 0;
    QString m_currentName;
    bool m_querying = false;
    bool m_asking = false; // the slot holds a query of the pacing
    std::shared_ptr<ChannelPacing> m_pacing;
    qint64 m_token = 0;
    DnsPrefilter *m_dns = nullptr;
    QSet<qint64> m_dnsPending;   // entry indexes being looked up
    QSet<qint64> m_dnsDelegated; // entry indexes found delegated, not yet taken
    qint64 m_dnsNext = 0;        // the next entry index to look up
    qint64 m_dnsDecided = 0;
};
