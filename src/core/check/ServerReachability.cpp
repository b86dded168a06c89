/*
 * Turns how each query to one server ends into two flags that, once set, stay set: unreachable,
 * and with it sometimes no registry. noteNoVerdict() sorts a reason into junk, connection failure
 * or neither, and keeps the counters. noteVerdict() and noteReached() stop that counting for good.
 * The text helpers build the messages that name a dropped server, with IPv6 hosts in brackets.
 */
#include "core/check/ServerReachability.h"

#include "core/check/NoVerdictReason.h"
#include "core/check/WhoisEndpoint.h"

#include <QUrl>

namespace {

// An answer came, and it is none a registry gives, even under load.
bool isJunkAnswer(const NoVerdictReason &reason) {
    using Kind = NoVerdictReason::Kind;
    switch (reason.kind) {
    case Kind::AnswerWithoutVerdict:
    case Kind::AnswerOfOtherName:
    case Kind::AnswerNotText:
    case Kind::AnswerContradicts:
    case Kind::NotRdapAnswer:
    case Kind::AnswerTooLong:
        return true;
    // 429 and any 5xx are what a loaded registry sends, so they are not junk; other statuses, such
    // as 404, are.
    case Kind::HttpStatus:
        return reason.httpStatus != 429 && reason.httpStatus < 500;
    default:
        return false;
    }
}

} // namespace

bool ServerReachability::noteNoVerdict(const NoVerdictReason &reason) {
    // Once the server is dropped nothing more is reported, so true comes back only the first time.
    if (m_unreachable)
        return false;
    if (isJunkAnswer(reason)) {
        m_reached = true;
        // After any verdict, junk never drops the server and the counter is not even moved; before
        // one, the tenth junk answer (kJunkGrace) is the one that drops it.
        if (m_answeredOnce || ++m_junkInARow < kJunkGrace)
            return false;
        m_unreachable = m_noRegistry = true;
        return true;
    }
    const bool failed = reason.kind == NoVerdictReason::Kind::HostNotFound ||
                        reason.kind == NoVerdictReason::Kind::ConnectionRefused;
    if (!failed) {
        // Silence tells nothing of whether the connection got through.
        if (reason.kind != NoVerdictReason::Kind::NoAnswerInTime)
            m_reached = true;
        return false;
    }
    // A server that was ever reached is never dropped for failures; otherwise the counter goes 1,
    // 2, and the third failure (kGrace) returns true.
    if (m_reached || ++m_failedInARow < kGrace)
        return false;
    m_unreachable = true;
    return true;
}

bool ServerReachability::noteCanaryFree() {
    if (m_unreachable)
        return false;
    m_unreachable = m_noRegistry = true;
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

QString ServerReachability::canaryText(const QString &server, const QString &canary,
                                       const QString &setting) {
    const qsizetype dot = canary.lastIndexOf(QLatin1Char('.'));
    // The ending shown is the canary's text from its last dot, lowercased: "VeriSign.COM" gives
    // ".com"; a canary without a dot falls back to ".com".
    const QString ending = dot < 0 ? QStringLiteral(".com") : canary.mid(dot).toLower();
    return QStringLiteral("%1 calls %2 free: it is not a %3 registry server — check %4")
        .arg(server, canary, ending, setting);
}

QString ServerReachability::junkText(const QString &server) {
    return QStringLiteral("%1 answers, but never as a registry does").arg(server);
}

QString ServerReachability::serverName(const WhoisEndpoint &endpoint) {
    return endpoint.toString();
}

QString ServerReachability::serverName(const QString &rdapServer) {
    // {tld} is filled with "com" only so QUrl can parse the address; url.port() is -1 when the
    // address has no port, and then only the host is shown.
    const QUrl url(QString(rdapServer).replace(QLatin1String("{tld}"), QLatin1String("com")));
    const QString host = url.host().contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + url.host() + QLatin1Char(']')
                             : url.host();
    return url.port() < 0 ? host : host + QLatin1Char(':') + QString::number(url.port());
}
