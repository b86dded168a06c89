#pragma once

#include "core/check/WhoisEndpoint.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>

class QTcpSocket;

// One WHOIS exchange over TCP: connect, send the query and CR LF, gather every
// byte the server sends until it closes the connection.
//
// The answer is kept across attempts (start() does not empty it; clearAnswer()
// does), so a caller that reconnects judges everything received. Gathering
// stops at kMaxAnswer bytes: the connection is then closed as if the server
// had closed it, so a server that never stops sending cannot exhaust memory.
class WhoisConnection : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxAnswer = 1 << 20;

    explicit WhoisConnection(QObject *parent = nullptr);

    void setEndpoint(const WhoisEndpoint &endpoint) { m_endpoint = endpoint; }
    WhoisEndpoint endpoint() const { return m_endpoint; }

    // Drops any current connection (silently) and connects anew; the query is
    // sent once the connection is up.
    void start(const QByteArray &query);
    // Drops the current connection; no signal follows.
    void abort();
    bool isActive() const { return m_active; }
    // The socket's error of the last failed() (refused, reset, ...).
    QAbstractSocket::SocketError error() const;

    QByteArray answer() const { return m_answer; }
    void clearAnswer() { m_answer.clear(); }

signals:
    // The connection is up and the query went out.
    void querySent();
    // Writing the query failed; the connection was dropped.
    void sendFailed();
    // The server closed the connection (or the answer reached its limit).
    void closedByServer();
    // The connection could not be made or broke (not a normal close).
    void failed(const QString &reason);

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onError();
    void finish();

    QTcpSocket *m_socket;
    WhoisEndpoint m_endpoint;
    QByteArray m_query;
    QByteArray m_answer;
    bool m_active = false;
};
