/*
 * Replays a list of fixed WHOIS replies on localhost: serve() picks each new connection's reply by
 * its order, waits for a full query line, writes the reply with "{QUERY}" filled in, and closes
 * unless told not to.
 */
#include "FakeWhoisServer.h"

#include <QFile>
#include <QTcpSocket>

// A single reply that closes the connection serves every connection.
FakeWhoisServer::FakeWhoisServer(const QByteArray &answer)
    : FakeWhoisServer(QList<Reply>{{answer, true}}) {}

FakeWhoisServer::FakeWhoisServer(const QList<Reply> &replies) : m_replies(replies) {
    connect(this, &QTcpServer::newConnection, this, &FakeWhoisServer::serve);
    listen(QHostAddress::LocalHost);
}

QByteArray FakeWhoisServer::fixture(const char *name) {
    QFile f(QStringLiteral(TARVELLO_FIXTURES "/whois/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

void FakeWhoisServer::serve() {
    while (QTcpSocket *socket = nextPendingConnection()) {
        // With two replies, connection 0 gets the first and connections 1 and on the second; an
        // empty list asks for index -1, which QList::value turns into a default Reply with no
        // bytes and closing.
        const Reply reply = m_replies.value(qMin(m_connections, int(m_replies.size()) - 1));
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reply] {
            // Nothing is written until a whole line, CR LF included, has arrived.
            if (!socket->canReadLine())
                return;
            m_queries << socket->readLine();
            QByteArray bytes = reply.bytes;
            bytes.replace("{QUERY}", m_queries.last().trimmed().toUpper());
            if (m_pieces) {
                for (const char c : bytes) {
                    socket->write(&c, 1);
                    socket->flush();
                }
            } else {
                socket->write(bytes);
            }
            if (reply.close)
                socket->disconnectFromHost();
        });
    }
}
