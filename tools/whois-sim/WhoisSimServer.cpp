#include "WhoisSimServer.h"

#include "WhoisSimAnswers.h"
#include "WhoisSimConnection.h"

#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

QByteArray withoutLineEnd(QByteArray line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QString simplifiedFaultName(const QString &name) {
    return name.toLower().remove(u'-').remove(u'_');
}

} // namespace

WhoisSimServer::WhoisSimServer(QObject *parent)
    : QObject(parent), m_tcp(new QTcpServer(this)),
      m_databaseUpdate(QDateTime::currentDateTimeUtc()) {
    m_tcp->setListenBacklogSize(256);
    connect(m_tcp, &QTcpServer::newConnection, this, &WhoisSimServer::acceptConnections);
}

WhoisSimServer::~WhoisSimServer() {
    // Connections call back into this object; end them while it is still whole.
    const auto connections = findChildren<WhoisSimConnection *>(Qt::FindDirectChildrenOnly);
    for (WhoisSimConnection *connection : connections) {
        connection->disconnect(this);
        delete connection;
    }
}

bool WhoisSimServer::listen(quint16 port) {
    if (!m_tcp->listen(QHostAddress::LocalHost, port))
        return false;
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
    if (m_verdict.isFree(name))
        return WhoisSimAnswers::notFound(latin1, m_databaseUpdate);
    return WhoisSimAnswers::record(latin1, WhoisSimVerdict::hash(name), m_databaseUpdate);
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
    m_faultCounts.clear();
    m_lines.clear();
}

void WhoisSimServer::acceptConnections() {
    const bool limited = m_refuseAfter >= 0;
    while (m_tcp->hasPendingConnections()) {
        QTcpSocket *socket = m_tcp->nextPendingConnection();
        if (limited && m_accepted >= m_refuseAfter) {
            ++m_refused;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        startConnection(socket);
    }
    if (limited && m_accepted >= m_refuseAfter)
        m_tcp->close();
}

void WhoisSimServer::startConnection(QTcpSocket *socket) {
    ++m_accepted;
    WhoisSimConnection::Plan plan;
    plan.fault = pickFault();
    plan.latencyMs = m_latencyMs;
    plan.dripIntervalMs = m_dripIntervalMs;
    plan.seed = m_random.generate();
    ++m_faultCounts[plan.fault];

    auto *connection = new WhoisSimConnection(
        socket, plan, [this](const QByteArray &line) { return takeQuery(line); }, this);
    ++m_active;
    connect(connection, &QObject::destroyed, this, [this] { --m_active; });
    connect(connection, &WhoisSimConnection::answerSent, this, [this] { ++m_answered; });
}

WhoisSimServer::Fault WhoisSimServer::pickFault() {
    if (m_faults.isEmpty() || m_faultRate <= 0.0)
        return Fault::None;
    if (m_faultRate < 1.0 && m_random.generateDouble() >= m_faultRate)
        return Fault::None;
    return m_faults.at(m_random.bounded(int(m_faults.size())));
}

QByteArray WhoisSimServer::takeQuery(const QByteArray &line) {
    ++m_queries;
    if (m_recordQueries)
        m_lines += line;
    const QString name = QString::fromLatin1(withoutLineEnd(line));
    emit queryReceived(name);
    return answerFor(name);
}
