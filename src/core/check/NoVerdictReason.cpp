#include "core/check/NoVerdictReason.h"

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
    case Kind::FreeNotConfirmed:
        return QStringLiteral("free not confirmed");
    case Kind::EmptyLabel:
        return QStringLiteral("never sent: an empty label");
    case Kind::LabelTooLong:
        return QStringLiteral("never sent: a label is longer than %1 characters")
            .arg(kLongestLabel);
    case Kind::BadCharacter:
        return QStringLiteral("never sent: a character other than a letter, digit or hyphen");
    case Kind::LeadingHyphen:
        return QStringLiteral("never sent: a label starts with a hyphen");
    case Kind::TrailingHyphen:
        return QStringLiteral("never sent: a label ends with a hyphen");
    case Kind::HyphensAtThird:
        return QStringLiteral("never sent: hyphens in a label's 3rd and 4th places, not xn--");
    case Kind::BadAceLabel:
        return QStringLiteral("never sent: an xn-- label that is no valid international name");
    case Kind::NotInternational:
        return QStringLiteral("never sent: not a valid international name");
    case Kind::Reserved:
        return QStringLiteral("never sent: reserved by the registry");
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

NoVerdictReason NoVerdictReason::neverSent(NameFault fault) {
    NoVerdictReason r;
    switch (fault) {
    case NameFault::None: // not a reason: callers ask only about faults
    case NameFault::NotComNet:
        r.kind = Kind::NotComNet;
        break;
    case NameFault::ControlCharacter:
        r.kind = Kind::ControlCharacter;
        break;
    case NameFault::TooLong:
        r.kind = Kind::TooLong;
        break;
    case NameFault::EmptyLabel:
        r.kind = Kind::EmptyLabel;
        break;
    case NameFault::LabelTooLong:
        r.kind = Kind::LabelTooLong;
        break;
    case NameFault::BadCharacter:
        r.kind = Kind::BadCharacter;
        break;
    case NameFault::LeadingHyphen:
        r.kind = Kind::LeadingHyphen;
        break;
    case NameFault::TrailingHyphen:
        r.kind = Kind::TrailingHyphen;
        break;
    case NameFault::HyphensAtThird:
        r.kind = Kind::HyphensAtThird;
        break;
    case NameFault::BadAceLabel:
        r.kind = Kind::BadAceLabel;
        break;
    case NameFault::NotInternational:
        r.kind = Kind::NotInternational;
        break;
    case NameFault::Reserved:
        r.kind = Kind::Reserved;
        break;
    }
    return r;
}
