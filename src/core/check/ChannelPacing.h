#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;

// How hard one server (a WHOIS server, an RDAP service) may be asked, learnt
// from its answers. Every query on the server starts with begin() and ends
// with one of the end calls, whoever asks (the check run, the page watcher):
// they share one pacing per server, so together they never push it harder
// than one of them would.
//
// An answer without a verdict (closed unanswered, refused, reset, a query-limit
// notice, silence, HTTP 429) halves the open connections allowed, at most once
// per round trip (a query that began before the last cut does not cut again),
// and pauses the next query: one tick, doubling while failures go on without a
// verdict between them, up to kMaxPauseTicks; a Retry-After given by the
// server lengthens the pause to it (one second counts as one tick). Verdicts
// widen the allowance again, one connection each time as many verdicts in a
// row have come as connections are allowed, up to the cap.
class ChannelPacing : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPauseTicks = 60;

    // What the pacing looks like now, for status texts.
    struct State {
        QString server;
        int connections = 0; // allowed now
        int cap = 0;
        qint64 pauseMs = 0; // left of the current pause
        QString cause;      // of the last slow-down ("server refuses")
        bool slowed() const { return connections < cap || pauseMs > 0; }
        // "server refuses: 6 connections, pausing 4 s"; "" when not slowed.
        QString text() const;
    };

    explicit ChannelPacing(const QString &server, QObject *parent = nullptr);

    // The one pacing of `server` in this program (made on first use).
    static std::shared_ptr<ChannelPacing> shared(const QString &server);

    QString server() const { return m_server; }
    void setCap(int connections);
    int cap() const { return m_cap; }
    void setTickInterval(int ms) { m_tickMs = qMax(1, ms); }

    // Forgets what was learnt when nobody is asking and no pause is on: a new
    // run starts at the cap.
    void resetIfIdle();

    int allowed() const { return m_allowed; }
    int inFlight() const { return m_inFlight; }
    bool isPaused() const;
    // A query may begin now.
    bool hasRoom() const { return !isPaused() && m_inFlight < m_allowed; }
    State state() const;

    // A query begins; the token goes back with its end.
    qint64 begin();
    void endWithVerdict(qint64 token);
    void endWithoutVerdict(qint64 token, const QString &cause, int retryAfterSeconds = -1);
    // Ended by the asker (stop, a name given up): tells nothing about the server.
    void endAbandoned(qint64 token);

signals:
    // The allowance or the pause changed.
    void changed(const ChannelPacing::State &state);
    // A pause is over: queries may begin again.
    void resumed();

private:
    qint64 now() const { return m_clock.nsecsElapsed(); }
    void release();

    QString m_server;
    QElapsedTimer m_clock;
    QTimer *m_pauseTimer;
    int m_cap = 25;
    int m_allowed = 25;
    int m_inFlight = 0;
    int m_tickMs = 1000;
    int m_pauseTicks = 0; // of the last pause; 0 after a verdict
    int m_verdictRun = 0;
    qint64 m_lastCut = -1; // time of the last cut, in ns
    QString m_cause;
};
