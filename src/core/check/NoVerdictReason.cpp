#include "core/check/NoVerdictReason.h"

#include "core/names/NameCleaning.h"

#include <QRegularExpression>

QString NoVerdictReason::text() const {
    switch (kind) {
    case Kind::HostNotFound:
        return QStringLiteral("host not found");
    case Kind::ConnectionRefused:
        return QStringLiteral("connection refused");
    case Kind::NoAnswerInTime:
        return QStringLiteral("no answer in time");
    case Kind::ClosedUnanswered:
        return QStringLiteral("closed without an answer");
    case Kind::QueryLimit:
        return QStringLiteral("query-limit notice");
    case Kind::AnswerWithoutVerdict:
        return QStringLiteral("answer without a verdict");
    case Kind::HttpStatus:
        return QStringLiteral("HTTP status %1").arg(httpStatus);
    case Kind::NotComNet:
        return QStringLiteral("never sent: not a .com/.net name");
    case Kind::ControlCharacter:
        return QStringLiteral("never sent: control character");
    case Kind::TooLong:
        return QStringLiteral("never sent: too long");
    case Kind::Stopped:
        return QStringLiteral("stopped");
    case Kind::AnswerOfOtherName:
        return QStringLiteral("answer names another name");
    case Kind::AnswerNotText:
        return QStringLiteral("answer is not text");
    case Kind::AnswerContradicts:
        return QStringLiteral("answer holds a record and \"No match for\"");
    case Kind::NotRdapAnswer:
        return QStringLiteral("not an RDAP answer");
    case Kind::AnswerTooLong:
        return QStringLiteral("answer too long");
    case Kind::CallsCanaryFree:
        return QStringLiteral("server calls registered names free");
    case Kind::NeverRegistryAnswer:
        return QStringLiteral("server never answers as a registry does");
    }
    return QString();
}

NoVerdictReason NoVerdictReason::fromCause(const QString &cause) {
    NoVerdictReason r;
    if (cause == QLatin1String("server not found")) {
        r.kind = Kind::HostNotFound;
    } else if (cause == QLatin1String("server refuses")) {
        r.kind = Kind::ConnectionRefused;
    } else if (cause == QLatin1String("server closes unanswered") ||
               cause == QLatin1String("connection fails")) {
        r.kind = Kind::ClosedUnanswered;
    } else if (cause == QLatin1String("server sends a query-limit notice")) {
        r.kind = Kind::QueryLimit;
    } else if (cause == QLatin1String("server answers without a verdict")) {
        r.kind = Kind::AnswerWithoutVerdict;
    } else {
        static const QRegularExpression status(QStringLiteral("^server (?:sends|answers) (\\d+)"));
        const QRegularExpressionMatch m = status.match(cause);
        if (m.hasMatch()) {
            r.kind = Kind::HttpStatus;
            r.httpStatus = m.captured(1).toInt();
        } else {
            r.kind = Kind::NoAnswerInTime; // "server is silent"
        }
    }
    return r;
}

NoVerdictReason NoVerdictReason::unsendable(const QString &entry, const QString &name) {
    NoVerdictReason r;
    if (isOverlongEntry(entry) || name.size() > 253) {
        r.kind = Kind::TooLong;
        return r;
    }
    r.kind = Kind::NotComNet;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            r.kind = Kind::ControlCharacter;
            break;
        }
    }
    return r;
}
