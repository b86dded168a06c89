/*
 * Serves canned HTTP answers to tests on localhost. Each accepted socket's bytes collect in
 * m_pending until the blank line ending the request head; the target is then read from the request
 * line, logged in m_requests and signalled. A held target parks the socket in m_waiting until
 * releaseHeld(); otherwise answer() replies at once. answer() looks a page up by full target, then
 * by path alone, and writes either the page's raw head or a made HTTP/1.0 reply, closing the
 * connection unless a raw answer keeps it open.
 */
#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace {
// A request head larger than this is refused: a test never sends one.
constexpr qsizetype kLargestHead = 64 * 1024;
} // namespace

// The QTcpServer is a child of this object and is deleted with it.
FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::listen(quint16 port) {
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeHttpServer::port() const {
    return m_server->serverPort();
}

QString FakeHttpServer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString FakeHttpServer::url(const QString &target) const {
    return QStringLiteral("http://") + hostAndPort() + target;
}

void FakeHttpServer::setPage(const QString &target, const QByteArray &body,
                             const QByteArray &contentType) {
    m_pages.insert(target, Page{contentType, body});
}

void FakeHttpServer::setRawAnswer(const QString &target, const QByteArray &head,
                                  const QByteArray &body, bool keepOpen) {
    m_pages.insert(target, Page{QByteArray(), body, head, keepOpen});
}

void FakeHttpServer::removePage(const QString &target) {
    m_pages.remove(target);
}

void FakeHttpServer::holdPage(const QString &target) {
    m_held << target;
}

void FakeHttpServer::releaseHeld() {
    m_held.clear();
    // m_waiting is emptied before any answer is written, so the loop works on its own copy.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[socket, target] : waiting) {
        // A parked socket may already be gone after its client hung up and deleteLater ran;
        // QPointer turns that into null and it is skipped.
        if (socket)
            answer(socket, target);
    }
}

bool FakeHttpServer::isHeld(const QString &target) const {
    // A request "/a?x=1" is held if either "/a?x=1" or "/a" was passed to holdPage().
    return m_held.contains(target) || m_held.contains(target.section(QLatin1Char('?'), 0, 0));
}

void FakeHttpServer::onNewConnection() {
    // Drains every pending connection; a disconnected socket is dropped from m_pending and deleted
    // later, whether or not it was answered.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket) {
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return; // already answered
    // A request head may arrive over several readyRead signals, so bytes accumulate until CR LF CR
    // LF appears.
    it.value() += socket->readAll();
    const QByteArray &head = it.value();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head that never ends is cut off once it passes 64 KiB rather than buffered without
        // limit.
        if (head.size() > kLargestHead)
            socket->abort();
        return;
    }
    // Request line: METHOD SP TARGET SP VERSION
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    // "GET /a?b HTTP/1.0" yields "/a?b"; a request line with fewer than two parts yields an empty
    // target.
    const QString target = parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
    // Removing the entry first makes any later bytes on this socket be ignored by the check above.
    m_pending.erase(it);
    m_requests << target;
    emit requestReceived(target);
    if (isHeld(target))
        m_waiting.append({socket, target});
    else
        answer(socket, target);
}

void FakeHttpServer::answer(QTcpSocket *socket, const QString &target) {
    auto page = m_pages.constFind(target);
    if (page == m_pages.constEnd())
        page = m_pages.constFind(target.section(QLatin1Char('?'), 0, 0));
    QByteArray status = "200 OK";
    Page found;
    if (page != m_pages.constEnd() && !page->rawHead.isEmpty()) {
        // The raw head's lines each end in CR LF; one more CR LF makes the empty line before the
        // body.
        socket->write(page->rawHead + "\r\n");
        socket->write(page->body);
        // Left open, the client sees no end of data unless the head's own length says so.
        if (!page->keepOpen)
            socket->disconnectFromHost();
        return;
    }
    if (page != m_pages.constEnd()) {
        found = page.value();
    } else {
        status = "404 Not Found";
        found = Page{"text/html; charset=utf-8", "<html><body>Not Found</body></html>"};
    }
    // Content-Length is the body's byte count, and Connection: close matches the disconnect that
    // follows.
    QByteArray reply = "HTTP/1.0 " + status + "\r\nContent-Type: " + found.contentType +
                       "\r\nContent-Length: " + QByteArray::number(found.body.size()) +
                       "\r\nConnection: close\r\n\r\n" + found.body;
    socket->write(reply);
    socket->disconnectFromHost();
}
