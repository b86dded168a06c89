#pragma once

#include <QString>

struct NoVerdictReason;
struct WhoisEndpoint;

// Whether a server of a check run can be used, from how its queries end:
//
// - unreachable: the kGrace-th connection in a row that fails (host not
//   found, connection refused) before the server ever answered. Once a
//   connection got through, failures no longer count.
// - no registry: kJunkGrace answers in a row that say nothing a registry
//   says (garbage, another name, HTML, an answer past the cap, ...) before
//   the server ever gave a verdict; or a canary (a name certainly
//   registered) called free. Throttling (a query-limit notice, HTTP 429, a
//   connection closed unanswered), silence and server errors (HTTP 5xx) are
//   not counted: a registry under load answers so too.
//
// Either way the server is not to be asked again in the run (isUnreachable()).
class ServerReachability {
public:
    static constexpr int kGrace = 3;
    static constexpr int kJunkGrace = 10;

    // A connection got through.
    void noteReached() { m_reached = true; }
    // The server gave a verdict.
    void noteVerdict() { m_reached = m_answeredOnce = true; }
    // Notes how a query ended without a verdict; true when this makes the
    // server unreachable (once only).
    bool noteNoVerdict(const NoVerdictReason &reason);
    // The server called a canary free: it is dropped; true the first time.
    bool noteCanaryFree();
    bool isUnreachable() const { return m_unreachable; }
    // Dropped because what it answers is not a registry's (not because it
    // cannot be reached).
    bool isNoRegistry() const { return m_noRegistry; }

    // "cannot reach whois.example.com:43: host not found — set WhoisHost or
    // --whois-host"
    static QString whoisText(const WhoisEndpoint &endpoint, const NoVerdictReason &reason);
    static QString rdapText(const QString &server, const NoVerdictReason &reason);
    // "whois.example.test calls verisign.com free: it is not a .com registry
    // server — check WhoisHost"; `setting` is WhoisHost or RdapServer.
    static QString canaryText(const QString &server, const QString &canary, const QString &setting);
    // "whois.example.test answers, but never as a registry does"
    static QString junkText(const QString &server);
    // How a server is named in those texts: a WHOIS host (with its port when
    // not 43), an RDAP service's host (and port).
    static QString serverName(const WhoisEndpoint &endpoint);
    static QString serverName(const QString &rdapServer);

private:
    bool m_reached = false;      // a connection ever got through
    bool m_answeredOnce = false; // a verdict ever came
    int m_failedInARow = 0;      // connections that failed since
    int m_junkInARow = 0;        // answers without a verdict, before any verdict
    bool m_unreachable = false;
    bool m_noRegistry = false;
};
