/*
 * Serves RDAP over HTTP for the simulator, one request per connection, asking the registry for
 * each name's verdict and latency. serve buffers a connection's bytes up to the blank line that
 * ends the headers and then calls answer once. answer checks the request line and the allowance,
 * writes 400 or 429 at once, or writes a 404 or 200 reply after the name's latency, and closes the
 * connection each time.
 */
#include "WhoisSimRdap.h"

#include "WhoisSimServer.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// A connection whose buffered bytes pass this before the headers end is aborted.
constexpr int maxRequest = 16384;

QByteArray response(int status, const QByteArray &reason, const QByteArray &body,
                    const QByteArray &extraHeaders = QByteArray()) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/rdap+json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" +
           body;
}

QByteArray domainObject(const QByteArray &upperName, quint32 hash) {
    const QByteArray tld = upperName.mid(upperName.lastIndexOf('.') + 1);
    // The handle number is 100000000 plus the hash modulo 900000000, so it always has nine digits;
    // the TLD is the text after the last dot, "COM" for "EXAMPLE.COM".
    return "{\"objectClassName\":\"domain\",\"handle\":\"" +
           QByteArray::number(100000000 + hash % 900000000) + "_DOMAIN_" + tld +
           "-VRSN\",\"ldhName\":\"" + upperName +
           "\",\"status\":[\"client transfer prohibited\"],\"events\":[{\"eventAction\":"
           "\"registration\",\"eventDate\":\"2001-09-15T04:00:00Z\"}]}";
}

} // namespace

WhoisSimRdap::WhoisSimRdap(WhoisSimServer *registry, WhoisSimAllowance *allowance, QObject *parent)
    : QObject(parent), m_registry(registry), m_allowance(allowance), m_tcp(new QTcpServer(this)) {
    m_tcp->setListenBacklogSize(256);
    connect(m_tcp, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_tcp->nextPendingConnection())
            serve(socket);
    });
}

bool WhoisSimRdap::listen(quint16 port) {
    return m_tcp->listen(QHostAddress::LocalHost, port);
}

quint16 WhoisSimRdap::port() const {
    return m_tcp->serverPort();
}

void WhoisSimRdap::serve(QTcpSocket *socket) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The request buffer lives in the connection, which dies with the socket.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        // Once truncated to end with the blank line, the buffer marks the request as taken, and
        // later bytes are ignored.
        if (request->endsWith("\r\n\r\n") && request->size() > 4)
            return; // answered or being answered
        *request += socket->readAll();
        if (request->size() > maxRequest) {
            socket->abort();
            return;
        }
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        request->truncate(end + 4);
        answer(socket, *request);
    });
}

void WhoisSimRdap::answer(QTcpSocket *socket, const QByteArray &request) {
    // Every complete request counts, including those answered 400 or 429.
    ++m_requests;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray target = words.value(1);
    // The last "/domain/" is used, so any prefix passes, and the name is what follows its 8
    // characters: "GET /rdap/domain/example.com HTTP/1.1" asks for example.com.
    const qsizetype at = target.lastIndexOf("/domain/");
    if (words.value(0) != "GET" || at < 0) {
        socket->write(response(400, "Bad Request", "{}"));
        socket->disconnectFromHost();
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_allowance->admit(now)) {
        ++m_throttled;
        const qint64 window = m_allowance->window();
        // Rounds up to whole windows: 300 ms left of a 1000 ms window gives (300 + 999) / 1000 =
        // 1.
        const qint64 wait = (m_allowance->msToNextSecond(now) + window - 1) / window;
        socket->write(response(429, "Too Many Requests", "{\"errorCode\":429}",
                               "Retry-After: " + QByteArray::number(wait) + "\r\n"));
        socket->disconnectFromHost();
        return;
    }
    const QString name = QString::fromLatin1(target.mid(at + 8));
    // answersFree may report a taken name as free and counts that lie.
    const QByteArray reply =
        m_registry->answersFree(name)
            ? response(404, "Not Found", "{\"errorCode\":404,\"title\":\"Not Found\"}")
            : response(200, "OK",
                       domainObject(name.toUpper().toLatin1(), WhoisSimVerdict::hash(name)));
    // The socket is the timer's context, so a reply is never written to a socket already deleted.
    QTimer::singleShot(m_registry->latencyFor(name), Qt::PreciseTimer, socket, [socket, reply] {
        socket->write(reply);
        socket->disconnectFromHost();
    });
}
