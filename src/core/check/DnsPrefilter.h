#pragma once

#include "core/check/ChannelPacing.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <deque>

class QSocketNotifier;
struct ares_channeldata;

// Files delegated names as taken without asking the registry: an NS lookup
// for each name submitted (under the caller's id), many at a time on one
// asynchronous resolver (c-ares) driven from the event loop: its sockets are
// watched by socket notifiers and its timeouts by a timer, so no lookup ever
// holds a thread, and ending the lookups (clear(), the destructor) closes
// their sockets at once: nothing waits for a resolver, also not at exit.
//
// An answer holding NS records owned by exactly that name gives delegated();
// everything else (no such name, no NS records, an error, a timeout, records
// for another name, a CNAME, an answer cut short) gives toRegistry(). DNS
// never decides that a name is free. A truncated answer is never asked again
// over TCP: the registry answers the name instead.
//
// It never holds the registry back: a name whose lookup has not answered
// within the timeout, or that waited that long for room, goes to the registry;
// and a caller whose registry channel is idle may withdraw() a name still
// waiting or in flight and ask the registry itself.
//
// The lookups in flight are paced like a registry channel (ChannelPacing):
// SERVFAIL, REFUSED, an unreachable resolver and timeouts halve them and pause
// the next lookup; answers (also NXDOMAIN) widen them again, up to the cap.
class DnsPrefilter : public QObject {
    Q_OBJECT
public:
    // Lookups in flight at most by default (the DnsInFlight setting).
    static constexpr int kDefaultCap = 100;

    explicit DnsPrefilter(QObject *parent = nullptr);
    ~DnsPrefilter() override;

    // The resolvers to ask: "ADDRESS[:PORT],..." (an IPv6 address with a port
    // in brackets); empty asks the system's resolvers (/etc/resolv.conf).
    // Takes effect for lookups started afterwards.
    void setServers(const QString &servers);
    void setCap(int cap);
    void setTimeout(int ms);
    void setTickInterval(int ms) { m_pacing.setTickInterval(ms); }

    // `id` tells the names apart in the signals (a list may hold a name twice).
    void submit(qint64 id, const QString &name);
    // Drops the name of `id`, waiting or in flight, without a signal; false
    // when it has already been told.
    bool withdraw(qint64 id);
    // Ends every lookup and drops every name waiting, without a signal.
    void clear();

    int window() const { return m_pacing.allowed(); }
    int inFlight() const { return int(m_lookups.size()); }
    int waiting() const { return int(m_queue.size()); }
    qint64 delegatedCount() const { return m_delegated; }
    ChannelPacing::State pacing() const { return m_pacing.state(); }

    // The answer rule, for the lookup's outcome: true when `nsOwners` (the
    // owner names of the NS records of an answer without error) holds `name`.
    static bool isDelegated(const QString &name, const QStringList &nsOwners);

signals:
    void delegated(qint64 id, const QString &name);
    void toRegistry(qint64 id, const QString &name);

private:
    struct Waiting {
        qint64 id;
        QString name;
        qint64 since;
    };
    struct Lookup {
        qint64 id = 0;
        QString name;
        qint64 started = 0;
        qint64 token = 0;
        bool told = false;  // the name went on (timeout, withdrawn): the answer is ignored
        bool paced = false; // its end was told to the pacing already
    };
    // What a lookup's callback left for handling outside the resolver's calls.
    struct Ended {
        quint64 key;
        int status;
        QByteArray answer;
    };
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    bool ensureChannel();
    void destroyChannel();
    void startLookups();
    void process(int readFd, int writeFd);
    void handleEnded();
    void finishLookup(const Ended &ended);
    void rearmResolverTimer();
    void expire();
    void watchSocket(int fd, bool readable, bool writable);
    static void onSocketState(void *data, int fd, int readable, int writable);
    static void onAnswer(void *arg, int status, int timeouts, unsigned char *answer, int length);

    ares_channeldata *m_channel = nullptr;
    bool m_channelFailed = false;
    QString m_servers;
    int m_cap = kDefaultCap;
    int m_timeoutMs = 2000;
    ChannelPacing m_pacing;
    std::deque<Waiting> m_queue;
    QHash<quint64, Lookup> m_lookups; // by key, the callback's argument
    quint64 m_nextKey = 1;
    QVector<Ended> m_ended;
    QHash<int, Watch> m_watches; // by socket; kept (disabled) when the resolver closes it
    int m_processing = 0;        // inside a call of the resolver
    QElapsedTimer m_clock;
    QTimer m_expiry;
    QTimer m_resolverTimer;
    qint64 m_delegated = 0;
};
