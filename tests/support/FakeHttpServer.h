#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A small local web server for tests: serves pages from a map of request
// targets to (content type, body) over HTTP/1.0 on 127.0.0.1 and logs every
// request target in arrival order. One request per connection; the connection
// is closed after the answer. A target that is not in the map gets 404.
//
// A page is looked up by its full target (path and query, as the browser sent
// it) first, then by its path alone, so a page can be served under a fixed
// address or for any query.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free port.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "127.0.0.1:port", and "http://127.0.0.1:port" + target.
    QString hostAndPort() const;
    QString url(const QString &target) const;

    void setPage(const QString &target, const QByteArray &body,
                 const QByteArray &contentType = "text/html; charset=utf-8");
    void removePage(const QString &target);
    // Answers requests for `target` (matched as pages are) with exactly `head`
    // (the status line and header lines, each ending in CR LF), an empty
    // line and `body`: any status, any headers, a Content-Length that lies.
    // The connection is closed after it, or left open with `keepOpen`.
    void setRawAnswer(const QString &target, const QByteArray &head, const QByteArray &body = {},
                      bool keepOpen = false);

    // Requests for `target` (matched as pages are) are logged but get no
    // answer, their connections left open, until releaseHeld() answers them.
    void holdPage(const QString &target);
    void releaseHeld();

    // The request targets received so far ("/path?query"), oldest first.
    QStringList requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const QString &target);

private:
    struct Page {
        QByteArray contentType;
        QByteArray body;
        QByteArray rawHead; // when set, sent as it is instead of a made head
        bool keepOpen = false;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &target);
    bool isHeld(const QString &target) const;

    QTcpServer *m_server;
    QHash<QString, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_requests;
    QStringList m_held;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
};
