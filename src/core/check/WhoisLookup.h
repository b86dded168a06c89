#pragma once

#include "core/check/WhoisEndpoint.h"

#include <QObject>
#include <QString>

class QTimer;
class WhoisConnection;

// One lookup of a name's full WHOIS record: the name goes out as written,
// followed by CR LF, and the answer is everything the server sends until it
// closes the connection. A lookup that cannot reach the server, or gets no
// complete answer within the time limit, fails instead.
class WhoisLookup : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit WhoisLookup(QObject *parent = nullptr);

    void setEndpoint(const WhoisEndpoint &endpoint);
    WhoisEndpoint endpoint() const;
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // Starts a lookup, abandoning any earlier one: nothing of it is reported.
    // A name that cannot be sent fails at once, before start() returns.
    void start(const QString &name);
    void abort();
    bool isActive() const;

signals:
    // The server closed the connection: `answer` is all it sent (8-bit text).
    void finished(const QString &answer);
    // The lookup failed; `partialAnswer` is what arrived before that.
    void failed(const QString &reason, const QString &partialAnswer);

private:
    void fail(const QString &reason);

    WhoisConnection *m_connection;
    QTimer *m_timer;
    int m_timeoutMs = kDefaultTimeoutMs;
};
