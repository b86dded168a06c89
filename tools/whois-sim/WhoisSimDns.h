#pragma once

#include <QHostAddress>
#include <QObject>

#include <functional>

class QTcpServer;
class QUdpSocket;

// The simulator's DNS side: a UDP responder answering NS queries the way the
// .com/.net zone does, by the registry's free/taken rule. A taken name gets
// two NS records (ns1/ns2.NAME-dns.test) with the question's name as owner; a
// free one gets NXDOMAIN. A query of another type for a taken name gets an
// empty answer (NODATA). Queries are parsed with bounds: anything malformed is
// dropped. The fault mode, when set, answers every query the same wrong way.
// Answers can be held back by a latency, as a recursive resolver's are.
class WhoisSimDns : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        Silent,    // never answers
        ServFail,  // answers SERVFAIL
        OtherName, // NS records owned by another name ("other-NAME")
        NoData,    // an empty NOERROR answer
        Cname,     // a CNAME to another name instead of NS records
        Truncated, // the answer with the truncation bit set; over TCP, accepts and stays silent
        WrongId,   // the answer under another query id
    };
    static QString faultName(Fault fault);
    static bool faultFromText(const QString &text, Fault *fault);

    explicit WhoisSimDns(std::function<bool(const QString &)> isFree, QObject *parent = nullptr);

    // Binds UDP `port` on `address`, a loopback address, and TCP on the same
    // port (where queries are accepted and never answered).
    bool listen(const QHostAddress &address, quint16 port = 53);
    QString errorString() const;
    quint16 port() const;
    void setFault(Fault fault) { m_fault = fault; }
    void setLatency(int ms) { m_latencyMs = qMax(0, ms); }
    int queries() const { return m_queries; }

    // The answer to one query datagram, empty when it is dropped. Public for tests.
    QByteArray answer(const QByteArray &query) const;

private:
    void readPending();

    std::function<bool(const QString &)> m_isFree;
    QUdpSocket *m_socket;
    QTcpServer *m_tcp;
    Fault m_fault = Fault::None;
    int m_latencyMs = 0;
    int m_queries = 0;
};
