#pragma once

#include "core/check/QuerySlot.h"
#include "core/check/WhoisConnection.h"

class QTimer;

// One WHOIS query slot: queries one name, connects again when the server has
// been silent for `reconnectTicks` ticks (the answer gathered so far is kept,
// so the verdict looks at every attempt), and reports the verdict when the
// server closes the connection after answering.
//
// A connection that ends without a verdict (refused, reset, closed without a
// word, a query-limit notice, garbage) is reported by noVerdict(); the slot
// stays busy and connects again at its next reconnect point unless its owner
// closes it first.
class WhoisSlot : public QuerySlot {
    Q_OBJECT
public:
    explicit WhoisSlot(int reconnectTicks, QObject *parent = nullptr);

    void setEndpoint(const WhoisEndpoint &endpoint) { m_connection->setEndpoint(endpoint); }
    void setTickInterval(int ms) override;

    // The answer of an earlier name is dropped.
    void open(const QString &name) override;
    // Timer off, connection dropped.
    void close() override;
    bool isBusy() const override { return m_busy; }

private:
    void onTick();
    void onClosedByServer();
    void reconnect();

    const int m_reconnectTicks;
    WhoisConnection *m_connection;
    QTimer *m_timer;
    QString m_name;
    int m_ticks = 0;
    bool m_busy = false;
};
