/*
 * Wraps one WhoisConnection with a single-shot time limit. The server's close ends the lookup with
 * finished(). A socket failure, a failed send or the timer all go through fail(), which stops both
 * and reports what had arrived.
 */
#include "core/check/WhoisLookup.h"

#include "core/names/NameCleaning.h"
#include "core/check/WhoisConnection.h"

#include <QTimer>

WhoisLookup::WhoisLookup(QObject *parent)
    : QObject(parent), m_connection(new WhoisConnection(this)), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The limit is shown in seconds: 30000 ms reads as "30".
        fail(QStringLiteral("no answer within %1 seconds").arg(m_timeoutMs / 1000.0));
    });
    connect(m_connection, &WhoisConnection::closedByServer, this, [this] {
        m_timer->stop();
        emit finished(QString::fromLatin1(m_connection->answer()));
    });
    connect(m_connection, &WhoisConnection::failed, this, &WhoisLookup::fail);
    connect(m_connection, &WhoisConnection::sendFailed, this,
            [this] { fail(QStringLiteral("the query could not be sent")); });
}

void WhoisLookup::setEndpoint(const WhoisEndpoint &endpoint) {
    m_connection->setEndpoint(endpoint);
}

WhoisEndpoint WhoisLookup::endpoint() const {
    return m_connection->endpoint();
}

bool WhoisLookup::isActive() const {
    return m_connection->isActive();
}

void WhoisLookup::start(const QString &name) {
    // Aborting first stops the abandoned lookup's timer and signals, and clearing keeps its bytes
    // out of this answer.
    abort();
    m_connection->clearAnswer();
    if (hasControlCharacter(name)) {
        // A line break inside the name would send a second query line.
        emit failed(QStringLiteral("the name holds a control character"), QString());
        return;
    }
    if (!m_connection->endpoint().isValid()) {
        // These early failures have no partial answer, so an empty one is sent.
        emit failed(QStringLiteral("no WHOIS server is set"), QString());
        return;
    }
    m_timer->start(m_timeoutMs);
    m_connection->start(name.toLatin1());
}

void WhoisLookup::abort() {
    m_timer->stop();
    m_connection->abort();
}

void WhoisLookup::fail(const QString &reason) {
    // Abort comes before the signal, so a receiver that starts a new lookup from it is not undone
    // afterwards.
    abort();
    emit failed(reason, QString::fromLatin1(m_connection->answer()));
}
