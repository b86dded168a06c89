#include "core/check/ServerReachability.h"

#include "core/check/NoVerdictReason.h"
#include "core/check/WhoisEndpoint.h"

bool ServerReachability::noteNoVerdict(const NoVerdictReason &reason) {
    const bool failed = reason.kind == NoVerdictReason::Kind::HostNotFound ||
                        reason.kind == NoVerdictReason::Kind::ConnectionRefused;
    if (!failed) {
        // Silence tells nothing of whether the connection got through.
        if (reason.kind != NoVerdictReason::Kind::NoAnswerInTime)
            m_reached = true;
        return false;
    }
    if (m_reached || m_unreachable || ++m_failedInARow < kGrace)
        return false;
    m_unreachable = true;
    return true;
}

QString ServerReachability::whoisText(const WhoisEndpoint &endpoint,
                                      const NoVerdictReason &reason) {
    const QString host = endpoint.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + endpoint.host + QLatin1Char(']')
                             : endpoint.host;
    return QStringLiteral("cannot reach %1:%2: %3 — set WhoisHost or --whois-host")
        .arg(host)
        .arg(endpoint.port)
        .arg(reason.text());
}

QString ServerReachability::rdapText(const QString &server, const NoVerdictReason &reason) {
    return QStringLiteral("cannot reach %1: %2 — set RdapServer or --rdap-server")
        .arg(server, reason.text());
}
