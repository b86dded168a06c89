#pragma once

#include "core/check/NoVerdictReason.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class QTimer;

// How hard one server (a WHOIS server, an RDAP service, a DNS resolver) may be
// asked, learnt from its answers. Every query on the server starts with
// begin() and ends with one of the end calls, whoever asks: runs that share
// a pacing book (PacingBook) share one pacing per server, so together they
// never push it harder than one of them would.
//
// Time runs in ticks (one second in the program, shorter in tests): "per
// second" below means per tick.
//
// The allowance is learnt at the first refusal (an answer without a verdict:
// closed unanswered, refused, reset, a query-limit notice, silence, HTTP 429):
// the queries that began in the second before the refused one and got a
// verdict are what the server allows per second. From then on queries go out
// at kSafeShare of that rate, spaced evenly by a token bucket holding one
// query or a few (kBucketShare of a second's, for a timer that fires late),
// never in bursts; and never do more queries begin in any one second than one
// less than the allowance, so no second of the server's sees more than it
// allows. After kProbeAfterTicks clean seconds the rate goes
// up by kProbeStep of the allowance; a refusal while above the safe share
// brings it back, one at or below it with clearly fewer verdicts than the
// rate in the second before learns the allowance again (never higher), and
// one with about as many lowers it to kPenaltyBoxShare of the rate if the
// server still refuses after the pause (a penalty box: the rate was too
// much, though every second of the run's saw as many verdicts).
// After a refusal the pacing waits (half a second at a time,
// or as long as the server's Retry-After asks), then sends one query; its
// verdict resumes the learnt rate at once, with the connections as they were.
// A fixed rate (setMaxRate()) replaces the learning.
//
// Until a rate is known (no verdict came before the first refusal), a refusal
// halves the open connections allowed, at most once per round trip (a query
// that began before the last cut does not cut again), and pauses the next
// query: one second, doubling while failures go on without a verdict between
// them, up to kMaxPauseTicks; a Retry-After lengthens the pause to it.
// Verdicts widen the connections again, one each time as many verdicts in a
// row have come as connections are allowed, up to the cap.
class ChannelPacing : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPauseTicks = 60;
    static constexpr double kSafeShare = 0.98;
    static constexpr int kProbeAfterTicks = 30;
    static constexpr double kProbeStep = 0.05;
    static constexpr double kBucketShare = 0.1;
    // A refusal at the learnt rate lowers the allowance only when fewer
    // queries than this share of the rate got a verdict in the second before.
    static constexpr double kLowerBelow = 0.9;
    // A refusal at the learnt rate that lowered nothing, followed by a
    // refused probe, shows a penalty box: the rate was past the allowance
    // after all, and the allowance drops to this share of it.
    static constexpr double kPenaltyBoxShare = 0.8;

    // What the pacing looks like now, for status texts.
    struct State {
        QString server;
        QString host;        // the server's host name alone, for texts about it
        int connections = 0; // allowed now
        int cap = 0;
        qint64 pauseMs = 0;     // left of the current pause
        NoVerdictReason cause;  // of the last slow-down
        bool resolver = false;  // the server is a DNS resolver
        double allowance = 0;   // learnt queries per second; 0: not known
        double rate = 0;        // queries per second sent at most; 0: no limit
        bool fixedRate = false; // the rate is a setting, not learnt
        bool slowed() const { return connections < cap || pauseMs > 0; }
        // "server refuses: 6 connections, pausing 4 s" (the cause's
        // slowDownText()); "" when not slowed.
        QString text() const;
        // "whois.verisign-grs.com allows about 95/s" ("at most 50/s" for a
        // fixed rate); "" while nothing is known.
        QString rateText() const;
    };

    explicit ChannelPacing(const QString &server, QObject *parent = nullptr);

    QString server() const { return m_server; }
    void setHost(const QString &host) { m_host = host; }
    void setCap(int connections);
    int cap() const { return m_cap; }
    void setTickInterval(int ms) { m_tickMs = qMax(1, ms); }
    // Queries per second at most, instead of learning the allowance; 0 learns.
    void setMaxRate(double perSecond);

    // Forgets the slow-down when nobody is asking and no pause is on: a new
    // run starts at the cap (and at the allowance learnt, if any).
    void resetIfIdle();

    int allowed() const { return m_allowed; }
    int inFlight() const { return m_inFlight; }
    bool isPaused() const;
    // The query of `token` is the one sent alone after a pause, to learn
    // whether the server answers again.
    bool isProbe(qint64 token) const { return m_probeOne && token >= m_lastCut; }
    // A query may begin now. When the rate is what holds it back, resumed()
    // follows once it may.
    bool hasRoom() const;
    double allowance() const { return m_allowance; }
    double rate() const { return m_rate; }
    State state() const;

    // A query begins; the token goes back with its end.
    qint64 begin();
    void endWithVerdict(qint64 token);
    void endWithoutVerdict(qint64 token, const NoVerdictReason &cause,
                           int retryAfterSeconds = -1);
    // The server is a DNS resolver (for the status texts).
    void setResolver(bool on) { m_resolver = on; }
    // Ended by the asker (stop, a name given up): tells nothing about the server.
    void endAbandoned(qint64 token);

signals:
    // The allowance, the rate or the pause changed.
    void changed(const ChannelPacing::State &state);
    // A pause is over, or the rate allows the next query: queries may begin again.
    void resumed();

private:
    qint64 now() const { return m_clock.nsecsElapsed(); }
    qint64 tickNs() const { return qint64(m_tickMs) * 1000000; }
    void release();
    double tokensNow() const;
    static double bucketSize(double perSecond);
    // Queries that may begin in any one second; -1: no limit.
    int windowLimit() const;
    int verdictsBegunIn(qint64 from, qint64 to) const;
    void setRateFromAllowance();
    void learnAtRefusal(qint64 token, qint64 previousCut);

    QString m_server;
    QString m_host;
    QElapsedTimer m_clock;
    QTimer *m_pauseTimer;
    QTimer *m_rateTimer;
    int m_cap = 25;
    int m_allowed = 25;
    int m_inFlight = 0;
    int m_tickMs = 1000;
    int m_pauseTicks = 0; // of the last pause; 0 after a verdict
    int m_verdictRun = 0;
    qint64 m_lastCut = -1; // time of the last cut, in ns
    NoVerdictReason m_cause;
    bool m_resolver = false;

    double m_maxRate = 0;   // the setting; 0: learn
    double m_allowance = 0; // learnt, per tick
    double m_rate = 0;      // sent at most, per tick; 0: no limit
    double m_tokens = 1;
    qint64 m_tokensAt = 0;
    std::deque<qint64> m_verdictBegins; // begin times of recent queries with a verdict
    std::deque<qint64> m_begins;        // begin times of the queries of the last second
    qint64 m_windowEnd = -1;    // begin time of the refused query the allowance was learnt at
    int m_windowCount = 0;      // verdicts of queries begun in the second before it
    double m_windowCeiling = 0; // the allowance before: late verdicts never raise it past
    bool m_windowLearns = false;
    bool m_probeOne = false;   // after a pause: one query until a verdict
    bool m_aboveShare = false; // probing upward
    bool m_keptAtRefusal = false; // the last refusal, at the learnt rate, lowered nothing
    qint64 m_cleanSince = 0;
};
