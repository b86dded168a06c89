#pragma once

#include <QString>

// Turns the percent escapes of a fixed table back into the characters they
// stand for ("%20" -> blank, "%3C" -> "<", ...), matched without regard to case.
// Doubly escaped text is undone completely: "%2525" gives "%". Linear in the
// length of the text.
QString xurlEncode(const QString &text);

// The longest list or page entry that is cleaned at all. A sendable name has
// at most 253 characters; even with every one of them escaped, an entry stays
// far below this. Longer entries are refused before any cleaning.
constexpr qsizetype kMaxEntryLength = 1024;
bool isOverlongEntry(const QString &entry);

// Removes blanks, punctuation and markup words ("&nbsp;", "related:", "site:")
// from the part before the first dot; the rest is left as it is. Stores the
// result back into `name` and returns it.
QString xCorrectName(QString &name);

// A candidate as it is queried before any ending is added: xurlEncode, then
// xCorrectName.
QString cleanCandidate(const QString &entry);

// True when the text contains ".com" or ".net" anywhere, in any letter case.
bool hasComOrNet(const QString &name);

// True when the text holds a C0 control character or DEL: such a name must
// never go out as a query line.
bool hasControlCharacter(const QString &name);

// True when the prepared name may go out as a query: not empty (the entry
// cannot be a .com or .net name), no control character (a line break would
// inject a second query line) and no longer than a domain name can be (253
// characters).
bool isSendableName(const QString &name);

// The name a check sends for a list entry: decoded, cleaned, then put in its
// registrable form by registrableQueryName() (".com" added to a name without a
// dot, "www.example.com" checked as "example.com"). Empty when the entry
// cannot be a .com or .net name ("example.org", "shop.com.au"): such an entry
// is never sent.
QString prepareQueryName(const QString &entry);
