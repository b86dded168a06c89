#pragma once

#include <QString>

struct NoVerdictReason;
struct WhoisEndpoint;

// Whether a server of a check run can be reached, from how its connections
// end: the kGrace-th connection in a row that fails (host not found,
// connection refused) before the server ever answered makes it unreachable
// for the run. Once a connection got through, failures no longer count.
class ServerReachability {
public:
    static constexpr int kGrace = 3;

    // A connection got through.
    void noteReached() { m_reached = true; }
    // Notes how a query ended without a verdict; true when this makes the
    // server unreachable (once only).
    bool noteNoVerdict(const NoVerdictReason &reason);
    bool isUnreachable() const { return m_unreachable; }

    // "cannot reach whois.example.com:43: host not found — set WhoisHost or
    // --whois-host"
    static QString whoisText(const WhoisEndpoint &endpoint, const NoVerdictReason &reason);
    static QString rdapText(const QString &server, const NoVerdictReason &reason);

private:
    bool m_reached = false; // a connection ever got through
    int m_failedInARow = 0; // connections that failed since
    bool m_unreachable = false;
};
