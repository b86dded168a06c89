#pragma once

#include <QObject>

#include <functional>

class QTcpServer;
class QTcpSocket;
class WhoisSimServer;
class WhoisSimAllowance;

// The simulator's RDAP side: HTTP/1.1 on 127.0.0.1, one request per connection
// (answers carry "Connection: close"). GET .../domain/NAME answers 404 for a
// free name, 200 with a domain object (objectClassName "domain", ldhName the
// name in capitals) for a taken one, after the name's latency; past the
// allowance, 429 with "Retry-After" (seconds to the next second). Anything
// else gets 400.
class WhoisSimRdap : public QObject {
    Q_OBJECT
public:
    WhoisSimRdap(WhoisSimServer *registry, WhoisSimAllowance *allowance, QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    int requests() const { return m_requests; }
    int throttled() const { return m_throttled; }

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &request);

    WhoisSimServer *m_registry;
    WhoisSimAllowance *m_allowance;
    QTcpServer *m_tcp;
    int m_requests = 0;
    int m_throttled = 0;
};
