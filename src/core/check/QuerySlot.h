#pragma once

#include "core/check/NoVerdictReason.h"

#include <QObject>
#include <QString>

// One name under query on one channel (a WHOIS server, an RDAP service).
class QuerySlot : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setTickInterval(int ms) = 0;
    // Starts the query of `name` (already prepared: decoded, cleaned, ending
    // added).
    virtual void open(const QString &name) = 0;
    // Like open(), on a connection that answered none of this run's earlier
    // queries, so a second answer about a name never comes from the
    // connection of the first. Each WHOIS query has its own connection anyway.
    virtual void openOnNewConnection(const QString &name) { open(name); }
    // Ends the query without a verdict; nothing more is reported of it.
    virtual void close() = 0;
    virtual bool isBusy() const = 0;

signals:
    // The query went out.
    void queryStarted(const QString &name);
    // The server gave its verdict; the slot is free again.
    void answered(const QString &name, bool free);
    // An exchange ended without a verdict, for `reason`; `retryAfter` is the
    // server's wish in seconds, or -1.
    void noVerdict(const QString &name, const NoVerdictReason &reason, int retryAfter);
    // The server stayed silent for the slot's reconnect tick count: asking again.
    void reconnecting(const QString &name);
};
