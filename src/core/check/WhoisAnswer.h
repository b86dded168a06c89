#pragma once

#include "core/check/NoVerdictReason.h"

#include <QByteArray>
#include <QString>

// What an answer says about the name that was asked for.
enum class Verdict {
    Free,  // the registry does not hold the name
    Taken, // the registry holds it
    None,  // the answer says nothing about the name: ask again
};

// The verdict of a WHOIS answer (everything the server sent, 8-bit text) to
// the query of `name`. Only an answer that names the name decides:
//
// - free: a line ending in `No match for "NAME".` (the registry's form, any
//   letter case), no other "No match for" and no registry record;
// - taken: a record of the name (a line `Domain Name: NAME`) and no "No match
//   for" anywhere.
//
// Anything else is no verdict, its cause in `why` when given: a "No match
// for" or a record of another name (AnswerOfOtherName), either inside bytes
// that are not text (AnswerNotText), a record together with a "No match for"
// (AnswerContradicts), a query-limit notice (QueryLimit: text with "limit"
// in any letter case and neither), nothing at all (ClosedUnanswered), or
// anything else (AnswerWithoutVerdict: garbage). Calling such a name free could file a
// registered name as free; calling it taken would hide a free one.
Verdict whoisVerdict(const QByteArray &answer, const QString &name,
                     NoVerdictReason::Kind *why = nullptr);
