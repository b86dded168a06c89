#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <deque>

class QDnsLookup;

// Files delegated names as taken without asking the registry: an NS lookup
// for each name submitted (under the caller's id), at most window() in
// flight. An answer holding NS records owned by exactly that name gives
// delegated(); everything else (no
// such name, no NS records, an error, a timeout, records for another name)
// gives toRegistry(). DNS never decides that a name is free.
//
// It never holds the registry back: a name whose lookup has not answered
// within the timeout, or that waited that long for room, goes to the registry;
// and a caller whose registry channel is idle may withdraw() a name still
// waiting or in flight and ask the registry itself.
// Errors and timeouts halve the window (down to one); answers widen it again,
// one lookup at a time, up to the cap.
//
// A lookup that timed out or was withdrawn keeps its place in the window until
// it ends: QDnsLookup runs each lookup as a blocking call on a pool of Qt's
// (five threads in Qt 6.4) that cannot be cancelled, so lookups started past
// the stuck ones would only queue behind them.
class DnsPrefilter : public QObject {
    Q_OBJECT
public:
    // Twice the lookups Qt 6.4 runs at once: enough to keep its threads busy
    // (more would only wait in its queue, where a timeout cannot reach them).
    static constexpr int kDefaultCap = 10;

    explicit DnsPrefilter(QObject *parent = nullptr);
    ~DnsPrefilter() override;

    // The resolver to ask; a null address asks the system's resolver.
    void setNameserver(const QHostAddress &address) { m_nameserver = address; }
    void setCap(int cap);
    void setTimeout(int ms) { m_timeoutMs = qMax(1, ms); }

    // `id` tells the names apart in the signals (a list may hold a name twice).
    void submit(qint64 id, const QString &name);
    // Drops the name of `id`, waiting or in flight, without a signal; false
    // when it has already been told.
    bool withdraw(qint64 id);
    // Drops every name waiting or in flight without a signal.
    void clear();

    int window() const { return m_window; }
    int inFlight() const { return int(m_lookups.size()); }
    int waiting() const { return int(m_queue.size()); }
    qint64 delegatedCount() const { return m_delegated; }

    // Shortens the C library's wait for a silent resolver (5 s times 2 tries
    // by default) to 1 s times 2 tries through RES_OPTIONS, unless the user
    // has set it: a timed-out lookup still holds one of Qt's lookup threads
    // that long, and the program's exit waits for those threads. For main(),
    // before any thread starts.
    static void limitResolverWait();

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
        qint64 id;
        qint64 started;
        bool told; // the name went on (timeout, withdrawn): the answer is ignored
    };
    void startLookups();
    void finishLookup(QDnsLookup *lookup);
    void expire();
    void narrow();

    QHostAddress m_nameserver;
    int m_cap = kDefaultCap;
    int m_window = kDefaultCap;
    int m_timeoutMs = 2000;
    std::deque<Waiting> m_queue;
    QHash<QDnsLookup *, Lookup> m_lookups;
    QElapsedTimer m_clock;
    QTimer m_expiry;
    qint64 m_lastNarrowed = -1;
    qint64 m_delegated = 0;
};
