#pragma once

#include "core/names/NameRules.h"

#include <QString>

// Why a name got no verdict: the last thing its channel saw, or why it was
// never sent.
struct NoVerdictReason {
    enum class Kind {
        HostNotFound,         // the server's host name does not resolve
        ConnectionRefused,    // the server refused the connection
        NoAnswerInTime,       // the server stayed silent past the name's time
        ClosedUnanswered,     // the server closed without an answer
        QueryLimit,           // the server answered with a query-limit notice
        AnswerWithoutVerdict, // an answer that says neither free nor taken
        HttpStatus,           // an RDAP answer with another HTTP status
        NotComNet,            // never sent: not a .com/.net name
        ControlCharacter,     // never sent: a control character
        TooLong,              // never sent: longer than a name can be
        Stopped,              // the run stopped before its answer
        FreeNotConfirmed,     // answered free once; no second answer came
        // Never sent, the rest of the registry's rules (NameFault):
        EmptyLabel,       // nothing between two dots, or no name at all
        LabelTooLong,     // a label longer than a label can be
        BadCharacter,     // a character other than a letter, digit or hyphen
        LeadingHyphen,    // a label starts with a hyphen
        TrailingHyphen,   // a label ends with a hyphen
        HyphensAtThird,   // "--" in a label's 3rd and 4th positions, not xn--
        BadAceLabel,      // an xn-- label that is no valid international name
        NotInternational, // letters that IDNA refuses
        Reserved,         // a one-character .com or .net name
        AnswerOfOtherName,    // a WHOIS or RDAP answer about another name
        AnswerNotText,        // a WHOIS answer with bytes that are no text
        AnswerContradicts,    // a WHOIS record of the name and a "No match for"
        NotRdapAnswer,        // an HTTP 404 that no RDAP service sent (HTML, empty)
        AnswerTooLong,        // an answer past the size cap
        CallsCanaryFree,      // the server called a registered name free
        NeverRegistryAnswer,  // the server answers, but never with a verdict
        ConnectionFailed,     // the connection failed otherwise (reset, unreachable)
    };

    Kind kind = Kind::NoAnswerInTime;
    // The HTTP status for HttpStatus; for the other answers of an RDAP
    // service, the status they came with (0 for none).
    int httpStatus = 0;

    NoVerdictReason() = default;
    explicit NoVerdictReason(Kind k, int status = 0) : kind(k), httpStatus(status) {}

    // "host not found", "HTTP status 503", "never sent: too long", ...
    QString text() const;
    // What the server did, as the pacing tells why it slowed down: "server
    // refuses", "server sends 429", "server answers 503 without a verdict",
    // ...; for a DNS resolver (`resolver`) "resolver refuses", ...
    QString slowDownText(bool resolver = false) const;

    // The server turned the query away (refused the connection, closed or
    // reset it unanswered, a query-limit notice, HTTP 429): what a server
    // does while it holds its client back, whatever the name.
    bool isTurnedAway() const;

    // Why a name that breaks the registry's rules is never sent.
    static NoVerdictReason neverSent(NameFault fault);

    bool operator==(const NoVerdictReason &o) const {
        return kind == o.kind && httpStatus == o.httpStatus;
    }
};
