#pragma once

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
        TooLong,              // never sent: longer than 253 characters
        Stopped,              // the run stopped before its answer
        AnswerOfOtherName,    // a WHOIS or RDAP answer about another name
        AnswerNotText,        // a WHOIS answer with bytes that are no text
        AnswerContradicts,    // a WHOIS record of the name and a "No match for"
        NotRdapAnswer,        // an HTTP 404 that no RDAP service sent (HTML, empty)
        AnswerTooLong,        // an answer past the size cap
        CallsCanaryFree,      // the server called a registered name free
        NeverRegistryAnswer,  // the server answers, but never with a verdict
    };

    Kind kind = Kind::NoAnswerInTime;
    int httpStatus = 0; // for HttpStatus

    // "host not found", "HTTP status 503", "never sent: too long", ...
    QString text() const;

    // The reason a channel's cause text stands for ("server refuses",
    // "server sends 429", "server answers 503 without a verdict", ...).
    static NoVerdictReason fromCause(const QString &cause);
    // Why the list entry `entry`, queried as `name`, cannot be sent (an empty
    // name: the entry is too long to clean, or no .com/.net name).
    static NoVerdictReason unsendable(const QString &entry, const QString &name);

    bool operator==(const NoVerdictReason &o) const {
        return kind == o.kind && httpStatus == o.httpStatus;
    }
};
