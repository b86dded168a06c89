#include "core/check/ChannelPacing.h"

#include <QHash>
#include <QTimer>
#include <cmath>

QString ChannelPacing::State::text() const {
    if (!slowed())
        return QString();
    QString text =
        QStringLiteral("%1: %2 connections").arg(cause.slowDownText(resolver)).arg(connections);
    if (pauseMs > 0)
        text += QStringLiteral(", pausing %1 s").arg((pauseMs + 999) / 1000);
    return text;
}

QString ChannelPacing::State::rateText() const {
    const QString name = host.isEmpty() ? server : host;
    if (fixedRate)
        return QStringLiteral("%1 at most %2/s").arg(name).arg(qRound(rate));
    if (allowance <= 0)
        return QString();
    return QStringLiteral("%1 allows about %2/s").arg(name).arg(qRound(allowance));
}

ChannelPacing::ChannelPacing(const QString &server, QObject *parent)
    : QObject(parent), m_server(server), m_pauseTimer(new QTimer(this)),
      m_rateTimer(new QTimer(this)) {
    m_clock.start();
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, [this] {
        m_tokens = 1; // after a pause, never a burst
        m_tokensAt = now();
        emit changed(state());
        emit resumed();
    });
    m_rateTimer->setSingleShot(true);
    // Queries are spaced by this timer: a coarse one would fire late.
    m_rateTimer->setTimerType(Qt::PreciseTimer);
    connect(m_rateTimer, &QTimer::timeout, this, &ChannelPacing::resumed);
}

void ChannelPacing::setCap(int connections) {
    const bool full = m_allowed >= m_cap;
    m_cap = qMax(1, connections);
    if (full || m_allowed > m_cap)
        m_allowed = m_cap;
}

void ChannelPacing::setMaxRate(double perSecond) {
    m_maxRate = qMax(0.0, perSecond);
    if (m_maxRate > 0)
        m_rate = m_maxRate;
    else
        setRateFromAllowance();
}

void ChannelPacing::setRateFromAllowance() {
    if (m_maxRate > 0) {
        m_rate = m_maxRate;
        return;
    }
    m_rate = m_allowance > 0 ? qMax(1.0, m_allowance * kSafeShare) : 0.0;
    m_aboveShare = false;
}

void ChannelPacing::resetIfIdle() {
    if (m_inFlight > 0 || isPaused())
        return;
    m_allowed = m_cap;
    m_pauseTicks = 0;
    m_verdictRun = 0;
    m_probeOne = false;
    setRateFromAllowance();
}

bool ChannelPacing::isPaused() const {
    return m_pauseTimer->isActive();
}

double ChannelPacing::bucketSize(double perSecond) {
    // Slack for a timer that fires late (a busy machine wakes the program
    // tens of milliseconds late): a few queries, kBucketShare of a second's.
    return qMax(1.0, std::floor(perSecond * kBucketShare));
}

int ChannelPacing::windowLimit() const {
    if (m_maxRate > 0)
        return qMax(1, int(std::ceil(m_maxRate)));
    if (m_allowance <= 0)
        return -1;
    return qMax(1, qMax(int(m_allowance) - 1, int(std::ceil(m_rate))));
}

double ChannelPacing::tokensNow() const {
    if (m_rate <= 0)
        return 1;
    const double gained = double(now() - m_tokensAt) / double(tickNs()) * m_rate;
    return qMin(bucketSize(m_rate), m_tokens + gained);
}

bool ChannelPacing::hasRoom() const {
    if (isPaused() || m_inFlight >= (m_probeOne ? 1 : m_allowed))
        return false;
    const double tokens = tokensNow();
    double waitMs = 0;
    if (tokens < 1.0 - 1e-9) // the next query may go once the bucket holds one again
        waitMs = (1.0 - tokens) / m_rate * m_tickMs;
    // And never more queries begun in any second than the allowance leaves
    // room for, whatever a late timer let the bucket hold.
    const int limit = windowLimit();
    if (limit > 0) {
        const qint64 t = now();
        int inWindow = 0;
        qint64 oldest = -1;
        for (auto it = m_begins.rbegin(); it != m_begins.rend() && *it > t - tickNs(); ++it) {
            ++inWindow;
            oldest = *it;
        }
        if (inWindow >= limit)
            waitMs = qMax(waitMs, double(oldest + tickNs() - t) / 1e6);
    }
    if (waitMs <= 0)
        return true;
    if (!m_rateTimer->isActive())
        m_rateTimer->start(qMax(1, int(std::ceil(waitMs))));
    return false;
}

ChannelPacing::State ChannelPacing::state() const {
    State s;
    s.server = m_server;
    s.host = m_host;
    s.connections = m_allowed;
    s.cap = m_cap;
    s.pauseMs = isPaused() ? qMax(0, m_pauseTimer->remainingTime()) : 0;
    s.cause = m_cause;
    s.resolver = m_resolver;
    s.allowance = m_allowance;
    s.rate = m_rate;
    s.fixedRate = m_maxRate > 0;
    return s;
}

qint64 ChannelPacing::begin() {
    ++m_inFlight;
    const qint64 t = now();
    if (m_rate > 0) {
        m_tokens = qMax(-1.0, tokensNow() - 1.0);
        m_tokensAt = t;
        m_begins.push_back(t);
        while (m_begins.size() > 1 && m_begins.front() <= t - tickNs())
            m_begins.pop_front();
    }
    return t;
}

void ChannelPacing::release() {
    m_inFlight = qMax(0, m_inFlight - 1);
}

void ChannelPacing::endAbandoned(qint64) {
    release();
}

int ChannelPacing::verdictsBegunIn(qint64 from, qint64 to) const {
    int n = 0;
    for (const qint64 begun : m_verdictBegins)
        n += (begun > from && begun <= to) ? 1 : 0;
    return n;
}

void ChannelPacing::endWithVerdict(qint64 token) {
    release();
    const qint64 t = now();
    m_verdictBegins.push_back(token);
    while (!m_verdictBegins.empty() && m_verdictBegins.front() < t - 2 * tickNs())
        m_verdictBegins.pop_front();
    m_pauseTicks = 0;
    bool tell = false;
    // A query that was under way when the allowance was learnt and got its
    // verdict since counts in it too.
    if (m_windowLearns && token <= m_windowEnd && token > m_windowEnd - tickNs() &&
        m_maxRate <= 0) {
        ++m_windowCount;
        if (m_windowCount > m_allowance && m_windowCount <= m_windowCeiling) {
            m_allowance = m_windowCount;
            setRateFromAllowance();
            tell = true;
        }
    }
    if (m_probeOne) { // the server answers again: on at the learnt rate
        m_probeOne = false;
        m_keptAtRefusal = false;
        m_cleanSince = t;
        tell = true;
        emit resumed();
    }
    // Probing upward after a long clean stretch.
    if (m_allowance > 0 && m_maxRate <= 0 && m_cleanSince > 0 &&
        t - m_cleanSince >= qint64(kProbeAfterTicks) * tickNs()) {
        m_cleanSince = t;
        m_rate += kProbeStep * m_allowance;
        m_aboveShare = true;
        tell = true;
    }
    if (m_allowed < m_cap && ++m_verdictRun >= m_allowed) {
        m_verdictRun = 0;
        ++m_allowed;
        tell = true;
    }
    if (tell)
        emit changed(state());
}

void ChannelPacing::learnAtRefusal(qint64 token, qint64 previousCut) {
    if (m_maxRate > 0)
        return;
    // The second before the refused query covers the server's own second
    // that refused it: what got a verdict in it is at least what the server
    // allows (queries still under way add to it as their verdicts come).
    // Queries begun before the previous refusal belong to that one: a probe
    // refused half a second after it (a server still in its penalty) would
    // otherwise count half of the burst that found the allowance, and learn
    // a lower one.
    const int counted = verdictsBegunIn(qMax(token - tickNs(), previousCut), token);
    if (counted == 0) {
        // Refused after a pause: the server is still refusing. When the
        // refusal before came at the learnt rate with about as many verdicts
        // as were sent, that rate was too much for a server that counts its
        // seconds otherwise than the run (a burst split by the server's
        // second learns up to twice its allowance, and a steady rate above
        // it then still sees as many verdicts in every second of the run's).
        if (m_keptAtRefusal && m_allowance > 0) {
            m_allowance = qMax(1.0, qMin(m_allowance, m_rate) * kPenaltyBoxShare);
            m_windowLearns = false;
        }
        m_keptAtRefusal = false;
        setRateFromAllowance();
        return;
    }
    // A refusal while probing upward only brings the rate back.
    // A refusal while the server still answered about as many as were sent
    // (one name's SERVFAIL, one silent connection) says nothing about the
    // allowance: only one that came with clearly fewer answers than the rate
    // lowers it.
    m_windowLearns = m_allowance <= 0 || (!m_aboveShare && counted < m_rate * kLowerBelow);
    m_keptAtRefusal = !m_windowLearns && !m_aboveShare;
    m_windowCeiling = m_allowance > 0 ? m_allowance : 1e18;
    if (m_windowLearns)
        m_allowance = qMin(m_windowCeiling, double(counted));
    m_windowEnd = token;
    m_windowCount = counted;
    setRateFromAllowance();
}

void ChannelPacing::endWithoutVerdict(qint64 token, const NoVerdictReason &cause,
                                      int retryAfterSeconds) {
    release();
    m_verdictRun = 0;
    const qint64 retryAfterMs = retryAfterSeconds > 0 ? qint64(retryAfterSeconds) * m_tickMs : 0;
    if (token < m_lastCut) {
        // Under way before the last cut: that cut already answered it.
        if (retryAfterMs > m_pauseTimer->remainingTime()) {
            m_cause = cause;
            m_pauseTimer->start(int(qMin<qint64>(retryAfterMs, kMaxPauseTicks * qint64(m_tickMs))));
            emit changed(state());
        }
        return;
    }
    const bool knewRate = m_allowance > 0 || m_maxRate > 0;
    const qint64 previousCut = m_lastCut;
    m_lastCut = now();
    m_cleanSince = m_lastCut;
    m_cause = cause;
    learnAtRefusal(token, previousCut);
    qint64 pauseMs = 0;
    if (m_allowance > 0 || m_maxRate > 0) {
        // Paced by rate: the connections stay; wait, then one query tells
        // whether the server answers again. The first time the rate is learnt
        // the connections are cut once, as the burst that found it was too
        // much.
        if (!knewRate)
            m_allowed = qMax(1, m_allowed / 2);
        m_pauseTicks = 1;
        pauseMs = qMax<qint64>(m_tickMs / 2, retryAfterMs);
        m_probeOne = true;
    } else {
        m_allowed = qMax(1, m_allowed / 2);
        m_pauseTicks = m_pauseTicks == 0 ? 1 : qMin(m_pauseTicks * 2, kMaxPauseTicks);
        pauseMs = qMax<qint64>(qint64(m_pauseTicks) * m_tickMs, retryAfterMs);
    }
    pauseMs = qMin<qint64>(pauseMs, kMaxPauseTicks * qint64(m_tickMs));
    m_pauseTimer->start(int(qMax<qint64>(1, pauseMs)));
    emit changed(state());
}
