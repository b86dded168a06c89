/*
 * Serves one accepted WHOIS connection for the server, which hands over the socket, a fault plan
 * and a responder callback. readQuery collects bytes up to the first newline, asks the responder
 * once, and then either closes at once or schedules deliver after the reply's latency. deliver
 * chooses by fault between a single send, a timer loop through tick (Flood, Drip) and a chain of
 * one-byte writes continued from written. written and finish share m_ending, m_unsent and
 * m_isAnswer: once everything queued has left the socket, finish emits answerSent for registry
 * answers and then closes, resets or keeps the socket open.
 */
#include "WhoisSimConnection.h"

#include "WhoisSimAnswers.h"

#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

constexpr int maxQueryLine = 4096;
constexpr qint64 floodBacklog = 64 * 1024; // never hold more unsent flood bytes than this

using Fault = WhoisSimServer::Fault;

} // namespace

WhoisSimConnection::WhoisSimConnection(QTcpSocket *socket, const Plan &plan, Responder respond,
                                       QObject *parent)
    : QObject(parent), m_socket(socket), m_plan(plan), m_respond(std::move(respond)) {
    // Parenting the socket to the connection makes it go with the connection's deleteLater.
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &WhoisSimConnection::readQuery);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &WhoisSimConnection::written);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(&m_timer, &QTimer::timeout, this, &WhoisSimConnection::tick);
    // Signals are connected first; a socket already gone is dropped, and bytes that arrived before
    // readyRead was connected are read now, because no new readyRead may come for them.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        deleteLater();
    else if (m_socket->bytesAvailable() > 0)
        readQuery();
}

void WhoisSimConnection::readQuery() {
    if (m_queryRead) {
        m_socket->readAll(); // anything after the query line is ignored
        return;
    }
    m_line += m_socket->readAll();
    const qsizetype end = m_line.indexOf('\n');
    if (end < 0) {
        if (m_line.size() > maxQueryLine)
            m_socket->abort();
        return;
    }
    // Keeps the line end, as the responder expects, and drops anything that arrived after it.
    m_line.truncate(end + 1);
    m_queryRead = true;
    const Reply reply = m_respond(m_line);
    m_answer = reply.answer;
    // Past the allowance, or under CloseWithoutAnswer, the connection closes with no latency; the
    // timer's context is this object, so deliver never runs after deletion.
    if (m_plan.fault == Fault::CloseWithoutAnswer || reply.closeUnanswered)
        m_socket->disconnectFromHost();
    else
        QTimer::singleShot(reply.latencyMs, Qt::PreciseTimer, this, &WhoisSimConnection::deliver);
}

void WhoisSimConnection::deliver() {
    switch (m_plan.fault) {
    case Fault::None:
        send(m_answer, Ending::Close, true);
        break;
    case Fault::NeverClose:
        send(m_answer, Ending::StayOpen, true);
        break;
    case Fault::Silent:
    case Fault::CloseWithoutAnswer:
        break;
    case Fault::Flood:
        // The first chunk goes out at once, then every 2 ms; m_ending stays Pending, so this
        // connection is never finished.
        tick();
        m_timer.start(2);
        break;
    case Fault::ResetMidAnswer:
        // Half by integer division, e.g. 7 of 15 bytes; the reset follows and it is not counted as
        // an answer.
        send(m_answer.left(m_answer.size() / 2), Ending::Reset, false);
        break;
    case Fault::Drip:
        m_unsent = m_answer;
        m_isAnswer = true;
        m_ending = Ending::Close;
        tick();
        m_timer.start(m_plan.dripIntervalMs);
        break;
    case Fault::Garbage:
        send(WhoisSimAnswers::garbage(m_plan.seed), Ending::Close, false);
        break;
    case Fault::OneBytePieces:
        // Only the first byte is written here; written sends each next byte as the previous one
        // drains.
        m_unsent = m_answer.mid(1);
        m_isAnswer = true;
        m_ending = Ending::Close;
        m_socket->write(m_answer.left(1));
        break;
    case Fault::Throttle:
        send(WhoisSimAnswers::throttleNotice(), Ending::Close, false);
        break;
    }
}

void WhoisSimConnection::send(const QByteArray &bytes, Ending ending, bool isAnswer) {
    // Set before writing so that written sees the ending once these bytes drain.
    m_ending = ending;
    m_isAnswer = isAnswer;
    m_socket->write(bytes);
}

void WhoisSimConnection::tick() {
    if (m_plan.fault == Fault::Flood) {
        // A chunk is added only while fewer than floodBacklog bytes wait in the socket, so a slow
        // reader cannot grow memory without bound.
        if (m_socket->bytesToWrite() < floodBacklog)
            m_socket->write(WhoisSimAnswers::floodChunk());
        return;
    }
    // Drip: one byte a tick.
    if (!m_unsent.isEmpty()) {
        m_socket->write(m_unsent.left(1));
        m_unsent.remove(0, 1);
    }
    if (m_unsent.isEmpty())
        m_timer.stop();
}

// Called each time the socket has handed bytes to the system.
void WhoisSimConnection::written() {
    if (m_plan.fault == Fault::OneBytePieces && !m_unsent.isEmpty()) {
        // Writing from here (not flushing) sends each byte on its own in a later round.
        m_socket->write(m_unsent.left(1));
        m_unsent.remove(0, 1);
        return;
    }
    // Pending means nothing is to be finished (Silent, Flood, or no delivery yet); together the
    // checks let finish run only after the last byte.
    if (m_ending != Ending::Pending && m_unsent.isEmpty() && m_socket->bytesToWrite() == 0)
        finish();
}

void WhoisSimConnection::finish() {
    const Ending ending = m_ending;
    // Cleared before acting so that later bytesWritten signals cannot finish a second time.
    m_ending = Ending::Pending;
    if (m_isAnswer)
        emit answerSent();
    if (ending == Ending::Close)
        m_socket->disconnectFromHost();
    else if (ending == Ending::Reset)
        reset();
}

// Aborts with SO_LINGER 0 so the peer gets a reset (RST) rather than an orderly close.
void WhoisSimConnection::reset() {
    const struct linger noLinger = {1, 0};
    ::setsockopt(m_socket->socketDescriptor(), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char *>(&noLinger), sizeof noLinger);
    m_socket->abort();
    deleteLater();
}
