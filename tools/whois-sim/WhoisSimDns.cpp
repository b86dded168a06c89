/*
 * Answers DNS queries received over UDP for the simulator. readPending counts each datagram,
 * passes it to answer and writes any non-empty reply back, either at once or after the set
 * latency. answer reads the header and the single question within bounds, picks the response code
 * and records from the class, the fault mode and the isFree callback, and builds the reply by hand
 * with put16, put32, wireName and putRecord. A TCP server on the same port accepts connections and
 * keeps them without reading or answering.
 */
#include "WhoisSimDns.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {

constexpr int kHeaderSize = 12;
constexpr quint16 kTypeNs = 2;
constexpr quint16 kTypeCname = 5;
constexpr quint16 kClassIn = 1;
constexpr int kNoError = 0;
constexpr int kServFail = 2;
constexpr int kNxDomain = 3;
constexpr int kNotImplemented = 4;

void put16(QByteArray &out, quint16 value) {
    out.append(char(value >> 8));
    out.append(char(value & 0xff));
}

void put32(QByteArray &out, quint32 value) {
    put16(out, quint16(value >> 16));
    put16(out, quint16(value & 0xffff));
}

quint16 get16(const QByteArray &data, int at) {
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

// A name in wire form: length-prefixed labels, then a zero byte.
QByteArray wireName(const QByteArray &dotted) {
    QByteArray out;
    // Empty labels, as from a trailing dot or "a..b", are skipped, and labels over 63 bytes are
    // cut to 63: "ns1.ab-dns.test" becomes 3 ns1 6 ab-dns 4 test 0.
    for (const QByteArray &label : dotted.split('.')) {
        if (label.isEmpty())
            continue;
        out.append(char(qMin(label.size(), 63)));
        out.append(label.left(63));
    }
    out.append('\0');
    return out;
}

// One resource record; `owner` is a wire name or a compression pointer.
void putRecord(QByteArray &out, const QByteArray &owner, quint16 type, const QByteArray &data) {
    out.append(owner);
    put16(out, type);
    put16(out, kClassIn);
    // Every record carries class IN and a TTL of 172800 seconds.
    put32(out, 172800);
    put16(out, quint16(data.size()));
    out.append(data);
}

} // namespace

QString WhoisSimDns::faultName(Fault fault) {
    switch (fault) {
    case Fault::None:
        return QStringLiteral("none");
    case Fault::Silent:
        return QStringLiteral("silent");
    case Fault::ServFail:
        return QStringLiteral("servfail");
    case Fault::OtherName:
        return QStringLiteral("other-name");
    case Fault::NoData:
        return QStringLiteral("nodata");
    case Fault::Cname:
        return QStringLiteral("cname");
    case Fault::Truncated:
        return QStringLiteral("truncated");
    case Fault::WrongId:
        return QStringLiteral("wrong-id");
    }
    return QString();
}

bool WhoisSimDns::faultFromText(const QString &text, Fault *fault) {
    // Relies on the enum values running from 0 to WrongId without gaps.
    for (int i = 0; i <= int(Fault::WrongId); ++i) {
        if (faultName(Fault(i)) == text) {
            *fault = Fault(i);
            return true;
        }
    }
    return false;
}

WhoisSimDns::WhoisSimDns(std::function<bool(const QString &)> isFree, QObject *parent)
    : QObject(parent), m_isFree(std::move(isFree)), m_socket(new QUdpSocket(this)),
      m_tcp(new QTcpServer(this)) {
    connect(m_socket, &QUdpSocket::readyRead, this, &WhoisSimDns::readPending);
    // A client that asks again over TCP gets a connection and then silence:
    // the connections stay open until the simulator ends.
    connect(m_tcp, &QTcpServer::newConnection, this, [this] {
        // Reparented to the responder, these sockets are never read or written.
        while (QTcpSocket *client = m_tcp->nextPendingConnection())
            client->setParent(this);
    });
}

bool WhoisSimDns::listen(const QHostAddress &address, quint16 port) {
    if (!m_socket->bind(address, port))
        return false;
    // TCP takes the port UDP got, so with port 0 both share the chosen port; a failed TCP listen
    // is ignored.
    m_tcp->listen(address, m_socket->localPort()); // UDP is what matters
    return true;
}

QString WhoisSimDns::errorString() const {
    return m_socket->errorString();
}

quint16 WhoisSimDns::port() const {
    return m_socket->localPort();
}

void WhoisSimDns::readPending() {
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(4096);
        // Every datagram counts, also those dropped without a reply.
        ++m_queries;
        const QByteArray reply = answer(datagram.data());
        if (reply.isEmpty())
            continue;
        const QHostAddress to = datagram.senderAddress();
        const quint16 port = quint16(datagram.senderPort());
        // The reply, address and port are captured by value, so each delayed reply goes back to
        // its own sender.
        if (m_latencyMs == 0)
            m_socket->writeDatagram(reply, to, port);
        else
            QTimer::singleShot(m_latencyMs, this, [this, reply, to, port] {
                m_socket->writeDatagram(reply, to, port);
            });
    }
}

QByteArray WhoisSimDns::answer(const QByteArray &query) const {
    // Silent drops everything; datagrams shorter than a header or longer than 512 bytes are
    // dropped too.
    if (m_fault == Fault::Silent || query.size() < kHeaderSize || query.size() > 512)
        return QByteArray();
    const quint16 flags = get16(query, 2);
    if ((flags & 0x8000) != 0 || get16(query, 4) != 1) // a response, or not one question
        return QByteArray();

    // The question: labels up to the zero byte, no compression, bounded.
    int at = kHeaderSize;
    QByteArray name;
    while (true) {
        if (at >= query.size())
            return QByteArray();
        const int length = quint8(query[at]);
        if (length == 0)
            break;
        // A length over 63 also rejects compression pointers, whose length byte is 0xc0 or more;
        // "example.com" must come as 7 example 3 com 0, and the dotted name may total at most 253
        // bytes.
        if (length > 63 || at + 1 + length > query.size() || name.size() + length + 1 > 253)
            return QByteArray();
        if (!name.isEmpty())
            name.append('.');
        name.append(query.mid(at + 1, length));
        at += 1 + length;
    }
    // Steps over the zero byte; type and class then need four more bytes.
    ++at;
    if (at + 4 > query.size())
        return QByteArray();
    const quint16 type = get16(query, at);
    const quint16 klass = get16(query, at + 2);
    const int questionEnd = at + 4;

    int rcode = kNoError;
    QVector<QPair<quint16, QByteArray>> records;    // type, data
    // Offset 12 is where the question's name starts, right after the header.
    QByteArray owner = QByteArray::fromHex("c00c"); // pointer to the question's name
    const QByteArray lower = name.toLower();
    // The first match decides: a class other than IN, then SERVFAIL, then a free name, then CNAME,
    // then NS records; whatever is left, such as another type or NoData, gets NOERROR with no
    // records.
    if (klass != kClassIn) {
        rcode = kNotImplemented;
    } else if (m_fault == Fault::ServFail) {
        rcode = kServFail;
    } else if (m_isFree(QString::fromLatin1(lower))) {
        rcode = kNxDomain;
    } else if (m_fault == Fault::Cname) {
        records.append({kTypeCname, wireName("other-" + lower)});
    } else if (type == kTypeNs && m_fault != Fault::NoData) {
        // A truncated answer still holds the records: a client must not take them.
        const QByteArray label = lower.left(lower.indexOf('.'));
        // For "example.com" the records name ns1.example-dns.test and ns2.example-dns.test.
        records.append({kTypeNs, wireName("ns1." + label + "-dns.test")});
        records.append({kTypeNs, wireName("ns2." + label + "-dns.test")});
        // OtherName owns the records by a full wire name instead of the pointer.
        if (m_fault == Fault::OtherName)
            owner = wireName("other-" + lower);
    }

    QByteArray out;
    const quint16 id = get16(query, 0);
    // WrongId flips bits of the id: 0x1234 becomes 0x486e.
    put16(out, m_fault == Fault::WrongId ? quint16(id ^ 0x5a5a) : id);
    const quint16 truncated = m_fault == Fault::Truncated ? 0x0200 : 0;
    // 0x8400 sets QR and AA; a query with RD set that is answered NXDOMAIN gives 0x8503, or 0x8703
    // under Truncated.
    put16(out, quint16(0x8400 | truncated | (flags & 0x0100) | rcode)); // QR, AA, TC, RD echoed
    put16(out, 1);
    put16(out, quint16(records.size()));
    put16(out, 0);
    put16(out, 0);
    // The question is copied byte for byte, so the pointer in owner refers to its name.
    out.append(query.mid(kHeaderSize, questionEnd - kHeaderSize));
    for (const auto &record : records)
        putRecord(out, owner, record.first, record.second);
    return out;
}
