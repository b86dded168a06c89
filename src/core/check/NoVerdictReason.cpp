/*
 * Turns a NoVerdictReason into text and judgements: a display text for each kind, the wording the
 * pacing gives when it slows down, whether the server turned the query away, and the kind for a
 * name that breaks a NameFault rule. Each function switches on `kind`, and some also read
 * `httpStatus`.
 */
#include "core/check/NoVerdictReason.h"

// Every Kind has a case, so the empty string at the end is reached only for a value outside the
// enum. ClosedUnanswered and ConnectionFailed share a text. HttpStatus prints its number, as in
// "HTTP status 503".
QString NoVerdictReason::text() const {
    switch (kind) {
    case Kind::HostNotFound:
        return QStringLiteral("host not found");
    case Kind::ConnectionRefused:
        return QStringLiteral("connection refused");
    case Kind::NoAnswerInTime:
        return QStringLiteral("no answer in time");
    case Kind::ClosedUnanswered:
    case Kind::ConnectionFailed:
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

// Only HttpStatus looks at the status number: 429 counts as turned away and 503 does not. Other
// kinds ignore `httpStatus`.
bool NoVerdictReason::isTurnedAway() const {
    switch (kind) {
    case Kind::ConnectionRefused:
    case Kind::ClosedUnanswered:
    case Kind::ConnectionFailed:
    case Kind::QueryLimit:
        return true;
    case Kind::HttpStatus:
        return httpStatus == 429;
    default:
        return false;
    }
}

QString NoVerdictReason::slowDownText(bool resolver) const {
    // For a resolver only the kind matters. The first three cases match the kinds causeOf() gives
    // SERVFAIL, REFUSED and ECONNREFUSED; everything else, a timeout included, reads as silent.
    if (resolver) {
        switch (kind) {
        case Kind::AnswerWithoutVerdict:
            return QStringLiteral("resolver fails (SERVFAIL)");
        case Kind::ConnectionRefused:
            return QStringLiteral("resolver refuses");
        case Kind::ConnectionFailed:
            return QStringLiteral("resolver unreachable");
        default:
            return QStringLiteral("resolver is silent");
        }
    }
    // Checked before the kind, so any reason with status 429 reads as "server sends 429".
    if (httpStatus == 429)
        return QStringLiteral("server sends 429");
    switch (kind) {
    case Kind::HostNotFound:
        return QStringLiteral("server not found");
    case Kind::ConnectionRefused:
        return QStringLiteral("server refuses");
    case Kind::ConnectionFailed:
        return QStringLiteral("connection fails");
    case Kind::NoAnswerInTime:
        return QStringLiteral("server is silent");
    case Kind::ClosedUnanswered:
        return QStringLiteral("server closes unanswered");
    case Kind::QueryLimit:
        return QStringLiteral("server sends a query-limit notice");
    default:
        break;
    }
    // For the remaining kinds, e.g. AnswerWithoutVerdict with 503, the status is shown; with 0 it
    // is left out.
    return httpStatus > 0
               ? QStringLiteral("server answers %1 without a verdict").arg(httpStatus)
               : QStringLiteral("server answers without a verdict");
}

NoVerdictReason NoVerdictReason::neverSent(NameFault fault) {
    NoVerdictReason r;
    switch (fault) {
    // None falls through and gives NotComNet, so the result is always one of the never-sent kinds;
    // every case sets `kind`, and `httpStatus` stays 0.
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
