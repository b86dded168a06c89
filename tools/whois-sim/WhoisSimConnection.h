#pragma once

#include "WhoisSimServer.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class QTcpSocket;

// One client connection of the simulator: reads the query line, waits for the latency and
// then delivers the answer the way its fault says. Deletes itself once the socket is gone.
class WhoisSimConnection : public QObject {
    Q_OBJECT
public:
    struct Plan {
        WhoisSimServer::Fault fault = WhoisSimServer::Fault::None;
        int dripIntervalMs = 100;
        quint32 seed = 0; // for Garbage
    };
    using Reply = WhoisSimReply;
    // Gets the exact query line (line end included) and returns the reply.
    using Responder = std::function<Reply(const QByteArray &line)>;

    WhoisSimConnection(QTcpSocket *socket, const Plan &plan, Responder respond,
                       QObject *parent = nullptr);

signals:
    void answerSent(); // a complete registry answer has been handed to the system

private:
    enum class Ending { Pending, Close, StayOpen, Reset };

    void readQuery();
    void deliver();
    void send(const QByteArray &bytes, Ending ending, bool isAnswer);
    void sendPiecewise(Ending ending);
    void tick();
    void written();
    void finish();
    void reset();

    QTcpSocket *m_socket;
    Plan m_plan;
    Responder m_respond;
    QByteArray m_line;
    QByteArray m_answer;
    QByteArray m_unsent; // Drip and OneBytePieces: bytes not yet given to the socket
    bool m_queryRead = false;
    bool m_isAnswer = false;
    Ending m_ending = Ending::Pending;
    QTimer m_timer; // Drip and Flood
};
