/*
 * Queries one name at a time over a WhoisConnection, with a repeating timer that counts ticks of
 * silence. open() clears the answer and connects; after m_reconnectTicks silent ticks the slot
 * emits reconnecting() and connects again, keeping the bytes gathered so far. Every close by the
 * server is judged: a verdict ends the query with answered(), and anything else is reported by
 * noVerdict() while the slot stays busy.
 */
#include "core/check/WhoisSlot.h"

#include "core/check/WhoisAnswer.h"

#include <QTimer>

WhoisSlot::WhoisSlot(int reconnectTicks, QObject *parent)
    : QuerySlot(parent), m_reconnectTicks(reconnectTicks), m_connection(new WhoisConnection(this)),
      m_timer(new QTimer(this)) {
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &WhoisSlot::onTick);
    connect(m_connection, &WhoisConnection::querySent, this, [this] {
        // Silence is counted from the moment the query went out, not from open().
        m_ticks = 0;
        emit queryStarted(m_name);
    });
    // A failed send connects again at once instead of waiting for the reconnect point.
    connect(m_connection, &WhoisConnection::sendFailed, this, &WhoisSlot::reconnect);
    connect(m_connection, &WhoisConnection::closedByServer, this, &WhoisSlot::onClosedByServer);
    connect(m_connection, &WhoisConnection::failed, this, [this] {
        if (!m_busy)
            return;
        using Kind = NoVerdictReason::Kind;
        // After a failure the slot stays busy and its timer keeps running, so it connects again at
        // the next reconnect point.
        switch (m_connection->error()) {
        case QAbstractSocket::ConnectionRefusedError:
            emit noVerdict(m_name, NoVerdictReason(Kind::ConnectionRefused), -1);
            break;
        case QAbstractSocket::HostNotFoundError:
            emit noVerdict(m_name, NoVerdictReason(Kind::HostNotFound), -1);
            break;
        default:
            emit noVerdict(m_name, NoVerdictReason(Kind::ConnectionFailed), -1);
            break;
        }
    });
}

void WhoisSlot::setTickInterval(int ms) {
    m_timer->setInterval(ms);
}

void WhoisSlot::open(const QString &name) {
    m_name = name;
    m_ticks = 0;
    m_busy = true;
    m_connection->clearAnswer();
    m_timer->start();
    m_connection->start(name.toLatin1());
}

void WhoisSlot::close() {
    m_busy = false;
    m_timer->stop();
    m_ticks = 0;
    m_connection->abort();
}

void WhoisSlot::reconnect() {
    m_ticks = 0;
    m_timer->start(); // next tick a full interval from now
    m_connection->start(m_name.toLatin1());
}

void WhoisSlot::onTick() {
    if (!m_busy) {
        m_timer->stop();
        return;
    }
    // With 5 reconnect ticks and the 1000 ms interval, a server that stays silent for five ticks,
    // about five seconds, is connected to again.
    if (++m_ticks < m_reconnectTicks)
        return;
    emit reconnecting(m_name);
    // A receiver of reconnecting() may have closed the slot; then no new connection is made.
    if (m_busy)
        reconnect();
}

void WhoisSlot::onClosedByServer() {
    if (!m_busy)
        return;
    const QByteArray answer = m_connection->answer();
    NoVerdictReason::Kind why = NoVerdictReason::Kind::AnswerWithoutVerdict;
    Verdict verdict = Verdict::None;
    if (answer.size() >= WhoisConnection::kMaxAnswer)
        why = NoVerdictReason::Kind::AnswerTooLong; // cut: the deciding line may be lost
    else
        verdict = whoisVerdict(answer, m_name, &why);
    if (verdict == Verdict::None) {
        emit noVerdict(m_name, NoVerdictReason(why), -1);
        return; // unless closed now, the timer connects again at its next turn
    }
    // Busy is cleared before the signal, so a receiver may open the slot for the next name at
    // once.
    m_busy = false;
    m_timer->stop();
    emit answered(m_name, verdict == Verdict::Free);
}
