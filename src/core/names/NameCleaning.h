#pragma once

#include "core/names/NameRules.h"

#include <QString>

// Turns the percent escapes of a fixed table back into the characters they
// stand for ("%20" -> blank, "%3C" -> "<", ...), matched without regard to case.
// Doubly escaped text is undone completely: "%2525" gives "%". Linear in the
// length of the text.
QString xurlEncode(const QString &text);

// True for an entry longer than kMaxEntryLength: refused before any cleaning.
bool isOverlongEntry(const QString &entry);

// Removes blanks, punctuation and markup words ("&nbsp;", "related:", "site:")
// from the part before the first dot; the rest is left as it is. Stores the
// result back into `name` and returns it.
QString xCorrectName(QString &name);

// A candidate as it is queried before any ending is added: xurlEncode, then
// xCorrectName.
QString cleanCandidate(const QString &entry);

// True when the text contains "." and one of kEndings anywhere, in any letter
// case ("example.network" does): the page watcher's loose test, kept for its
// queue; a name that is asked is held to registryName() instead.
bool hasComOrNet(const QString &name);

// True when the name keeps the registry's rules (registryName()), in
// registrable form or as a host of a registrable name: no control character
// (a line break would inject a second query line), no longer than a domain
// name can be, well-formed labels, a .com or .net ending.
bool isSendableName(const QString &name);
