#include "core/check/WhoisSlot.h"

#include <QTimer>

WhoisSlot::WhoisSlot(int index, QObject *parent)
    : QObject(parent), m_index(index), m_connection(new WhoisConnection(this)),
      m_timer(new QTimer(this)) {
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &WhoisSlot::onTick);
    connect(m_connection, &WhoisConnection::querySent, this, [this] {
        m_ticks = 0;
        emit queryStarted(m_index, m_name);
    });
    connect(m_connection, &WhoisConnection::sendFailed, this, &WhoisSlot::reconnect);
    connect(m_connection, &WhoisConnection::closedByServer, this, &WhoisSlot::onClosedByServer);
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
    if (++m_ticks < kReconnectTicks)
        return;
    reconnect();
}

void WhoisSlot::onClosedByServer() {
    if (!m_busy)
        return;
    const WhoisConnection::Verdict verdict = WhoisConnection::verdictOf(m_connection->answer());
    if (verdict == WhoisConnection::Verdict::None)
        return; // the timer reconnects at its next turn
    m_busy = false;
    m_timer->stop();
    emit answered(m_index, m_name, verdict == WhoisConnection::Verdict::Free);
}
