#include "core/check/WhoisConnection.h"

#include <QNetworkProxy>
#include <QTcpSocket>

WhoisConnection::WhoisConnection(QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)) {
    // WHOIS goes straight to port 43; looking up a proxy for every connection
    // would only cost time.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, &WhoisConnection::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &WhoisConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &WhoisConnection::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &WhoisConnection::onError);
}

void WhoisConnection::start(const QByteArray &query) {
    abort();
    m_query = query;
    m_active = true;
    m_socket->connectToHost(m_endpoint.host, m_endpoint.port);
}

void WhoisConnection::abort() {
    m_active = false;
    m_socket->abort();
}

QAbstractSocket::SocketError WhoisConnection::error() const {
    return m_socket->error();
}

void WhoisConnection::onConnected() {
    if (!m_active)
        return;
    const QByteArray line = m_query + "\r\n";
    if (m_socket->write(line) != line.size()) {
        abort();
        emit sendFailed();
        return;
    }
    emit querySent();
}

void WhoisConnection::onReadyRead() {
    if (!m_active) {
        m_socket->readAll();
        return;
    }
    // Only what has arrived is read, straight onto the end of the answer.
    const qsizetype room = kMaxAnswer - m_answer.size();
    const qsizetype wanted = qMin<qsizetype>(room, m_socket->bytesAvailable());
    if (wanted > 0) {
        const qsizetype had = m_answer.size();
        m_answer.resize(had + wanted);
        const qint64 got = m_socket->read(m_answer.data() + had, wanted);
        m_answer.resize(had + qMax<qint64>(got, 0));
    }
    if (m_answer.size() >= kMaxAnswer)
        finish();
}

void WhoisConnection::onDisconnected() {
    if (!m_active)
        return;
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (m_active)
        finish();
}

void WhoisConnection::onError() {
    if (!m_active)
        return;
    // A normal close by the server also reports RemoteHostClosedError before
    // `disconnected`; that is the end of the answer, not a failure.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    const QString reason = m_socket->errorString();
    m_active = false;
    m_socket->abort();
    emit failed(reason);
}

void WhoisConnection::finish() {
    m_active = false;
    m_socket->abort();
    emit closedByServer();
}
