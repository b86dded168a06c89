#pragma once

#include "WhoisSimVerdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;
class WhoisSimRdap;

// What the server does with one query line.
struct WhoisSimReply {
    QByteArray answer;
    int latencyMs = 0;
    bool closeUnanswered = false; // past the allowance: close at once, sending nothing
};

// Counts queries per wall-clock second (or a shorter window, for tests with
// short ticks) against an allowance.
class WhoisSimAllowance {
public:
    void setPerSecond(int n) { m_perSecond = n; }
    int perSecond() const { return m_perSecond; }
    void setWindow(int ms) { m_windowMs = qMax(1, ms); }
    int window() const { return m_windowMs; }
    // Counts one query; false when it is past the allowance of its second.
    bool admit(qint64 nowMs);
    int pastAllowance() const { return m_past; } // queries past it in the current second
    qint64 msToNextSecond(qint64 nowMs) const { return m_windowMs - nowMs % m_windowMs; }

private:
    int m_windowMs = 1000;
    int m_perSecond = -1; // no limit
    qint64 m_second = -1;
    int m_count = 0;
    int m_past = 0;
};

// A local WHOIS server that answers like the .com/.net registry: one query line per connection,
// an answer after a configurable latency, then the connection is closed. Which names are free
// is decided by WhoisSimVerdict. Queries are Latin-1; answers upper-case the ASCII letters. Faults
// can be applied to every connection or, with a seeded random generator, to a fraction of them.
// Everything runs on the owner's event loop.
class WhoisSimServer : public QObject {
    Q_OBJECT
public:
    // How one connection misbehaves once its query line has been read.
    enum class Fault {
        None,               // the answer after the latency, then close
        NeverClose,         // the answer after the latency, then keep the connection open
        Silent,             // send nothing and keep the connection open
        CloseWithoutAnswer, // close at once (no latency), sending nothing
        Flood,              // endless filler lines without "No match for", never close
        ResetMidAnswer,     // the first half of the answer, then a TCP reset
        Drip,               // the answer one byte per drip interval, then close
        Garbage,            // random binary bytes, then close
        OneBytePieces,      // the answer one byte per write, then close
        Throttle,           // a query-limit notice instead of the answer, then close
    };
    Q_ENUM(Fault)

    explicit WhoisSimServer(QObject *parent = nullptr);
    ~WhoisSimServer() override;

    // Listens on 127.0.0.1; port 0 picks a free port. Calling it again after close() resumes
    // listening (pass port() to keep the same port).
    bool listen(quint16 port = 0);
    void close();
    bool isListening() const;
    quint16 port() const; // the port listened on last, also after close()
    QString errorString() const;

    // What is answered.
    void setLatency(int ms);
    int latency() const { return m_latencyMs; }
    // Each name gets its own latency from LO to HI ms instead: most names quick, a few slow
    // (LO + (HI - LO) * u^3, u taken from a hash of the name, so it never changes).
    void setLatencySpread(int loMs, int hiMs);
    int latencyFor(const QString &name) const;

    // Registry-style throttling. Past `perSecond` queries in one second, connections are
    // closed unanswered; with a penalty, a client that asks twice its allowance in one second
    // (strict: any query past it) is refused everything (the port is closed) for
    // `penaltySeconds`. -1 / 0: none. A "second" lasts `windowMs` (1000); the penalty is
    // counted in those seconds too.
    void setMaxPerSecond(int perSecond) {
        m_whoisAllowance.setPerSecond(perSecond);
        m_rdapAllowance.setPerSecond(perSecond);
    }
    void setAllowanceWindow(int windowMs) {
        m_whoisAllowance.setWindow(windowMs);
        m_rdapAllowance.setWindow(windowMs);
    }
    void setPenalty(int seconds) { m_penaltySeconds = seconds; }
    void setStrictPenalty(bool strict) { m_strictPenalty = strict; }
    bool inPenalty() const;

    // An RDAP side on another port (HTTP/1.1 on 127.0.0.1): GET .../domain/NAME answers
    // 404 for a free name, 200 with a domain object for a taken one, and 429 with
    // Retry-After past its own allowance (the same queries per second as the WHOIS side).
    bool listenRdap(quint16 port = 0);
    quint16 rdapPort() const;
    void setFreePercent(int percent) { m_verdict.setFreePercent(percent); }
    bool loadTakenNames(const QString &path, QString *error = nullptr);
    bool loadFreeNames(const QString &path, QString *error = nullptr);
    void addTakenName(const QString &name) { m_verdict.addTaken(name); }
    void addFreeName(const QString &name) { m_verdict.addFree(name); }
    void setVerdictFunction(std::function<bool(const QString &)> isFree);
    bool isFree(const QString &name) const { return m_verdict.isFree(name); }
    QByteArray answerFor(const QString &name) const; // the full answer a well-behaved run sends

    // A registry under load: each answer about a taken name says "not found"
    // (WHOIS "No match for", RDAP 404) with probability `percent` / 100, drawn
    // afresh for every query from a generator seeded by setSeed(). 0: never.
    void setLieFreePercent(int percent) { m_lieFreePercent = qBound(0, percent, 100); }
    // What one query about `name` is told: free, or taken (draws a lie).
    bool answersFree(const QString &name);
    int lies() const { return m_lies; } // "not found" answers about taken names
    // Those answers about `name` (any letter case).
    int liesAbout(const QString &name) const { return m_liesPerName.value(name.toLower()); }

    // How connections misbehave. setFaults() picks, for each accepted connection and with
    // probability `rate`, one fault from `faults` at random; rate 1 applies them to all.
    void setFault(Fault fault, double rate = 1.0);
    void setFaults(const QList<Fault> &faults, double rate = 1.0);
    void setSeed(quint32 seed) {
        m_random.seed(seed);
        m_lieRandom.seed(seed);
    }
    void setDripInterval(int ms) { m_dripIntervalMs = qMax(1, ms); }
    // After `connections` accepted connections the server stops listening, so the system
    // refuses further attempts; connections already queued beyond the limit are aborted.
    // -1 (the default) never refuses. The limit counts from the last resetStatistics().
    void setRefuseAfter(int connections) { m_refuseAfter = connections; }
    static std::optional<Fault> faultFromName(const QString &name); // "drip", "one-byte-pieces"
    static QString faultName(Fault fault);

    // What happened. Counts start at zero and at resetStatistics().
    void setRecordQueries(bool record) { m_recordQueries = record; }
    int connectionsAccepted() const { return m_accepted; }
    int connectionsRefused() const { return m_refused; } // aborted at the limit, not OS refusals
    int queriesReceived() const { return m_queries; }
    int queriesAnswered() const { return m_answered; } // full registry answers written out
    int faultCount(Fault fault) const { return m_faultCounts.value(fault); }
    int activeConnections() const { return m_active; }
    int closedUnanswered() const { return m_closedUnanswered; } // past the allowance
    int penalties() const { return m_penalties; }
    int rdapRequests() const;
    int rdapThrottled() const;                                  // answered 429
    QList<QByteArray> receivedLines() const { return m_lines; } // exact bytes, line end included
    QStringList receivedQueries() const;                        // line end stripped, Latin-1
    void resetStatistics();

signals:
    void queryReceived(const QString &name);

private:
    void acceptConnections();
    void startConnection(QTcpSocket *socket);
    Fault pickFault();
    WhoisSimReply takeQuery(const QByteArray &line);
    void startPenalty();

    QTcpServer *m_tcp;
    quint16 m_port = 0;
    WhoisSimVerdict m_verdict;
    QDateTime m_databaseUpdate;
    int m_latencyMs = 0;
    int m_spreadLoMs = -1;
    int m_spreadHiMs = -1;
    WhoisSimAllowance m_whoisAllowance;
    WhoisSimAllowance m_rdapAllowance;
    int m_penaltySeconds = 0;
    bool m_strictPenalty = false;
    QTimer *m_penaltyTimer;
    WhoisSimRdap *m_rdap = nullptr;
    int m_closedUnanswered = 0;
    int m_penalties = 0;
    int m_dripIntervalMs = 100;
    int m_refuseAfter = -1;
    QList<Fault> m_faults;
    double m_faultRate = 0.0;
    QRandomGenerator m_random{1};
    QRandomGenerator m_lieRandom{1}; // apart, so lying leaves the fault picks as they were
    int m_lieFreePercent = 0;
    int m_lies = 0;
    QHash<QString, int> m_liesPerName;
    bool m_recordQueries = true;
    int m_accepted = 0;
    int m_refused = 0;
    int m_queries = 0;
    int m_answered = 0;
    int m_active = 0;
    QHash<Fault, int> m_faultCounts;
    QList<QByteArray> m_lines;
};
