#include "core/check/ChannelPacing.h"

#include <QHash>
#include <QTimer>

QString ChannelPacing::State::text() const {
    if (!slowed())
        return QString();
    QString text = QStringLiteral("%1: %2 connections").arg(cause).arg(connections);
    if (pauseMs > 0)
        text += QStringLiteral(", pausing %1 s").arg((pauseMs + 999) / 1000);
    return text;
}

ChannelPacing::ChannelPacing(const QString &server, QObject *parent)
    : QObject(parent), m_server(server), m_pauseTimer(new QTimer(this)) {
    m_clock.start();
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, [this] {
        emit changed(state());
        emit resumed();
    });
}

std::shared_ptr<ChannelPacing> ChannelPacing::shared(const QString &server) {
    static QHash<QString, std::weak_ptr<ChannelPacing>> pacings;
    std::shared_ptr<ChannelPacing> pacing = pacings.value(server).lock();
    if (!pacing) {
        pacing = std::make_shared<ChannelPacing>(server);
        pacings.insert(server, pacing);
    }
    return pacing;
}

void ChannelPacing::setCap(int connections) {
    const bool full = m_allowed >= m_cap;
    m_cap = qMax(1, connections);
    if (full || m_allowed > m_cap)
        m_allowed = m_cap;
}

void ChannelPacing::resetIfIdle() {
    if (m_inFlight > 0 || isPaused())
        return;
    m_allowed = m_cap;
    m_pauseTicks = 0;
    m_verdictRun = 0;
}

bool ChannelPacing::isPaused() const {
    return m_pauseTimer->isActive();
}

ChannelPacing::State ChannelPacing::state() const {
    State s;
    s.server = m_server;
    s.connections = m_allowed;
    s.cap = m_cap;
    s.pauseMs = isPaused() ? qMax(0, m_pauseTimer->remainingTime()) : 0;
    s.cause = m_cause;
    return s;
}

qint64 ChannelPacing::begin() {
    ++m_inFlight;
    return now();
}

void ChannelPacing::release() {
    m_inFlight = qMax(0, m_inFlight - 1);
}

void ChannelPacing::endAbandoned(qint64) {
    release();
}

void ChannelPacing::endWithVerdict(qint64) {
    release();
    m_pauseTicks = 0;
    if (m_allowed >= m_cap)
        return;
    if (++m_verdictRun < m_allowed)
        return;
    m_verdictRun = 0;
    ++m_allowed;
    emit changed(state());
}

void ChannelPacing::endWithoutVerdict(qint64 token, const QString &cause, int retryAfterSeconds) {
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
    m_lastCut = now();
    m_cause = cause;
    m_allowed = qMax(1, m_allowed / 2);
    m_pauseTicks = m_pauseTicks == 0 ? 1 : qMin(m_pauseTicks * 2, kMaxPauseTicks);
    const qint64 pauseMs = qMin<qint64>(qMax<qint64>(qint64(m_pauseTicks) * m_tickMs, retryAfterMs),
                                        kMaxPauseTicks * qint64(m_tickMs));
    m_pauseTimer->start(int(pauseMs));
    emit changed(state());
}
