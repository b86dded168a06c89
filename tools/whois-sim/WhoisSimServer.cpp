/*
 * Runs the simulated WHOIS registry. acceptConnections takes connections from a loopback
 * QTcpServer and refuses those past a limit; startConnection gives each one a WhoisSimConnection
 * with a fault from pickFault and takeQuery as its responder. takeQuery records and counts the
 * query, applies the WHOIS allowance and penalty, and otherwise builds the answer from the
 * verdict, the lie rate and the name's latency. The RDAP side, created by listenRdap, calls back
 * into answersFree and latencyFor under its own allowance, and every counter is a plain field
 * cleared by resetStatistics.
 */
#include "WhoisSimServer.h"

#include "WhoisSimAnswers.h"
#include "WhoisSimConnection.h"
#include "WhoisSimRdap.h"

#include <QDateTime>
#include <cmath>

#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray withoutLineEnd(QByteArray line) {
    // "example.com\r\n" and "example.com\n" both become "example.com".
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QString simplifiedFaultName(const QString &name) {
    // "One-Byte_Pieces" and "onebytepieces" both become "onebytepieces".
    return name.toLower().remove(u'-').remove(u'_');
}

} // namespace

bool WhoisSimAllowance::admit(qint64 nowMs) {
    // Integer division numbers the windows, and a new window clears both counts: with perSecond 2
    // and window 1000, queries at 5000, 5400 and 5900 ms are admitted, admitted and refused, and
    // one at 6000 ms is admitted again.
    const qint64 second = nowMs / m_windowMs;
    if (second != m_second) {
        m_second = second;
        m_count = 0;
        m_past = 0;
    }
    ++m_count;
    // A negative allowance admits everything but still counts.
    if (m_perSecond < 0 || m_count <= m_perSecond)
        return true;
    ++m_past;
    return false;
}

WhoisSimServer::WhoisSimServer(QObject *parent)
    : QObject(parent), m_tcp(new QTcpServer(this)),
      m_databaseUpdate(QDateTime::currentDateTimeUtc()), m_penaltyTimer(new QTimer(this)) {
    m_tcp->setListenBacklogSize(256);
    connect(m_tcp, &QTcpServer::newConnection, this, &WhoisSimServer::acceptConnections);
    m_penaltyTimer->setSingleShot(true);
    // When the penalty ends, the server listens again on the port it had.
    connect(m_penaltyTimer, &QTimer::timeout, this, [this] { listen(m_port); });
}

WhoisSimServer::~WhoisSimServer() {
    // Connections call back into this object; end them while it is still whole.
    const auto connections = findChildren<WhoisSimConnection *>(Qt::FindDirectChildrenOnly);
    for (WhoisSimConnection *connection : connections) {
        // Drops the destroyed and answerSent handlers, so deleting a connection no longer reaches
        // the server's counters.
        connection->disconnect(this);
        delete connection;
    }
}

bool WhoisSimServer::listen(quint16 port) {
    if (!m_tcp->listen(QHostAddress::LocalHost, port))
        return false;
    // Port 0 turns here into the port the system chose, which close() keeps.
    m_port = m_tcp->serverPort();
    return true;
}

void WhoisSimServer::close() {
    m_tcp->close();
}

bool WhoisSimServer::isListening() const {
    return m_tcp->isListening();
}

quint16 WhoisSimServer::port() const {
    return m_port;
}

QString WhoisSimServer::errorString() const {
    return m_tcp->errorString();
}

void WhoisSimServer::setLatency(int ms) {
    m_latencyMs = qMax(0, ms);
}

void WhoisSimServer::setLatencySpread(int loMs, int hiMs) {
    m_spreadLoMs = qMax(0, loMs);
    // HI is raised to LO when lower; any spread makes LO non-negative, which switches latencyFor
    // away from the fixed latency.
    m_spreadHiMs = qMax(m_spreadLoMs, hiMs);
}

int WhoisSimServer::latencyFor(const QString &name) const {
    if (m_spreadLoMs < 0)
        return m_latencyMs;
    // A second hash of the name, so the latency does not follow the verdict.
    const quint32 mixed = WhoisSimVerdict::hash(name) * 2654435761u;
    // The top 24 bits give u in [0, 1); with LO 50, HI 2050 and u 0.5, the latency is 50 + 2000 *
    // 0.125 = 300 ms.
    const double u = (mixed >> 8) / double(1 << 24);
    return m_spreadLoMs + int(std::lround((m_spreadHiMs - m_spreadLoMs) * u * u * u));
}

bool WhoisSimServer::inPenalty() const {
    return m_penaltyTimer->isActive();
}

void WhoisSimServer::startPenalty() {
    ++m_penalties;
    m_tcp->close(); // connection attempts are refused until the penalty ends
    // The penalty lasts penaltySeconds windows: 3 with the default 1000 ms window is 3000 ms.
    m_penaltyTimer->start(m_penaltySeconds * m_whoisAllowance.window());
}

bool WhoisSimServer::listenRdap(quint16 port) {
    // Created once and given the RDAP allowance, so RDAP and WHOIS queries are counted apart.
    if (!m_rdap)
        m_rdap = new WhoisSimRdap(this, &m_rdapAllowance, this);
    return m_rdap->listen(port);
}

quint16 WhoisSimServer::rdapPort() const {
    return m_rdap ? m_rdap->port() : 0;
}

int WhoisSimServer::rdapRequests() const {
    return m_rdap ? m_rdap->requests() : 0;
}

int WhoisSimServer::rdapThrottled() const {
    return m_rdap ? m_rdap->throttled() : 0;
}

bool WhoisSimServer::loadTakenNames(const QString &path, QString *error) {
    return m_verdict.loadTaken(path, error);
}

bool WhoisSimServer::loadFreeNames(const QString &path, QString *error) {
    return m_verdict.loadFree(path, error);
}

void WhoisSimServer::setVerdictFunction(std::function<bool(const QString &)> isFree) {
    m_verdict.setFunction(std::move(isFree));
}

QByteArray WhoisSimServer::answerFor(const QString &name) const {
    const QByteArray latin1 = name.toLatin1();
    // Uses the verdict alone, drawing no lie and counting nothing.
    if (m_verdict.isFree(name))
        return WhoisSimAnswers::notFound(latin1, m_databaseUpdate);
    return WhoisSimAnswers::record(latin1, WhoisSimVerdict::hash(name), m_databaseUpdate);
}

bool WhoisSimServer::answersFree(const QString &name) {
    if (m_verdict.isFree(name))
        return true;
    // bounded(100) gives 0 to 99, so with 30 percent the draws 0 to 29 lie, 30 of the 100 values.
    if (m_lieFreePercent <= 0 || int(m_lieRandom.bounded(100)) >= m_lieFreePercent)
        return false;
    ++m_lies;
    ++m_liesPerName[name.toLower()];
    return true;
}

void WhoisSimServer::setFault(Fault fault, double rate) {
    setFaults({fault}, rate);
}

void WhoisSimServer::setFaults(const QList<Fault> &faults, double rate) {
    m_faults = faults;
    m_faultRate = qBound(0.0, rate, 1.0);
}

std::optional<WhoisSimServer::Fault> WhoisSimServer::faultFromName(const QString &name) {
    const QMetaEnum faults = QMetaEnum::fromType<Fault>();
    for (int i = 0; i < faults.keyCount(); ++i) {
        if (simplifiedFaultName(QLatin1String(faults.key(i))) == simplifiedFaultName(name))
            return Fault(faults.value(i));
    }
    return std::nullopt;
}

QString WhoisSimServer::faultName(Fault fault) {
    // NeverClose -> never-close
    QString name;
    // A dash goes before each capital except the first.
    for (const char c : QByteArray(QMetaEnum::fromType<Fault>().valueToKey(int(fault)))) {
        if (QChar::isUpper(c) && !name.isEmpty())
            name += u'-';
        name += QChar::fromLatin1(c).toLower();
    }
    return name;
}

QStringList WhoisSimServer::receivedQueries() const {
    QStringList names;
    for (const QByteArray &line : m_lines)
        names += QString::fromLatin1(withoutLineEnd(line));
    return names;
}

void WhoisSimServer::resetStatistics() {
    m_accepted = m_refused = m_queries = m_answered = 0;
    m_closedUnanswered = m_penalties = 0;
    m_lies = 0;
    m_liesPerName.clear();
    m_faultCounts.clear();
    m_lines.clear();
}

void WhoisSimServer::acceptConnections() {
    const bool limited = m_refuseAfter >= 0;
    while (m_tcp->hasPendingConnections()) {
        QTcpSocket *socket = m_tcp->nextPendingConnection();
        // With refuseAfter 2 and three connections queued at once, the third is aborted and
        // counted as refused.
        if (limited && m_accepted >= m_refuseAfter) {
            ++m_refused;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        startConnection(socket);
    }
    // Closing the server leaves further attempts to the system to refuse; resetStatistics does not
    // reopen it.
    if (limited && m_accepted >= m_refuseAfter)
        m_tcp->close();
}

void WhoisSimServer::startConnection(QTcpSocket *socket) {
    ++m_accepted;
    WhoisSimConnection::Plan plan;
    plan.fault = pickFault();
    plan.dripIntervalMs = m_dripIntervalMs;
    plan.seed = m_random.generate();
    ++m_faultCounts[plan.fault];

    auto *connection = new WhoisSimConnection(
        socket, plan, [this](const QByteArray &line) { return takeQuery(line); }, this);
    ++m_active;
    // m_active drops when the connection deletes itself, however it ended.
    connect(connection, &QObject::destroyed, this, [this] { --m_active; });
    connect(connection, &WhoisSimConnection::answerSent, this, [this] { ++m_answered; });
}

WhoisSimServer::Fault WhoisSimServer::pickFault() {
    if (m_faults.isEmpty() || m_faultRate <= 0.0)
        return Fault::None;
    // With rate 0.25 about one connection in four gets a fault, picked evenly from the list; rate
    // 1 skips this draw.
    if (m_faultRate < 1.0 && m_random.generateDouble() >= m_faultRate)
        return Fault::None;
    return m_faults.at(m_random.bounded(int(m_faults.size())));
}

WhoisSimReply WhoisSimServer::takeQuery(const QByteArray &line) {
    ++m_queries;
    // Throttled queries are also recorded, counted and signalled, because that happens before the
    // allowance check.
    if (m_recordQueries)
        m_lines += line;
    const QString name = QString::fromLatin1(withoutLineEnd(line));
    emit queryReceived(name);
    WhoisSimReply reply;
    if (!m_whoisAllowance.admit(QDateTime::currentMSecsSinceEpoch())) {
        ++m_closedUnanswered;
        reply.closeUnanswered = true;
        // When not strict, the penalty starts once the queries past the allowance equal the
        // allowance: with 5 per second, at the 10th query of one window.
        if (m_penaltySeconds > 0 && !inPenalty() &&
            (m_strictPenalty || m_whoisAllowance.pastAllowance() >= m_whoisAllowance.perSecond()))
            startPenalty();
        return reply;
    }
    const QByteArray latin1 = name.toLatin1();
    reply.answer = answersFree(name) ? WhoisSimAnswers::notFound(latin1, m_databaseUpdate)
                                     : WhoisSimAnswers::record(latin1, WhoisSimVerdict::hash(name),
                                                               m_databaseUpdate);
    reply.latencyMs = latencyFor(name);
    return reply;
}
