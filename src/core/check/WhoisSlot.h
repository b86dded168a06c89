#pragma once

#include "core/check/WhoisConnection.h"

#include <QObject>
#include <QString>

class QTimer;

// One connection slot of a check run: queries one name, reconnects when the
// server has been silent for `reconnectTicks` ticks, and reports the verdict
// when the server closes the connection after answering.
//
// An answer that says nothing about the name (empty: throttled servers close
// without a word; a query-limit notice; garbage) is no verdict: calling such a
// name taken would hide a free name. The slot then waits for its next
// reconnect, as a silent slot does.
class WhoisSlot : public QObject {
    Q_OBJECT
public:
    static constexpr int kReconnectTicks = 10;

    WhoisSlot(int index, QObject *parent = nullptr);

    int index() const { return m_index; }
    void setEndpoint(const WhoisEndpoint &endpoint) { m_connection->setEndpoint(endpoint); }
    void setTickInterval(int ms);

    // Starts the query of `name` (already prepared: decoded, cleaned, ending
    // added). The answer of an earlier name is dropped.
    void open(const QString &name);
    // Ends the slot without a verdict: timer off, connection dropped.
    void close();

    bool isBusy() const { return m_busy; }
    QString name() const { return m_name; }
    QByteArray answer() const { return m_connection->answer(); }
    int ticks() const { return m_ticks; }

signals:
    // The connection is up and the query went out.
    void queryStarted(int index, const QString &query);
    // The server answered and closed the connection.
    void answered(int index, const QString &name, bool free);

private:
    void onTick();
    void onClosedByServer();
    void reconnect();

    int m_index;
    WhoisConnection *m_connection;
    QTimer *m_timer;
    QString m_name;
    int m_ticks = 0;
    bool m_busy = false;
};
