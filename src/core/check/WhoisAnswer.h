#pragma once

#include <QByteArray>

// What an answer says about the name that was asked for.
enum class Verdict {
    Free,  // the registry does not hold the name
    Taken, // the registry holds it
    None,  // the answer says nothing about the name: ask again
};

// The verdict of a WHOIS answer (everything the server sent, 8-bit text).
// "No match for" (any letter case) means free; a registry record ("Domain
// Name:") means taken. An answer with neither (nothing at all, a query-limit
// notice, garbage) is no verdict: calling such a name taken would hide a free
// name.
Verdict whoisVerdict(const QByteArray &answer);
