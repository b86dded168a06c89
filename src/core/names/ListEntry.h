#pragma once

#include "core/names/NameRules.h"

#include <QString>

// A list entry read as what it stands for: the name to ask, or why there is
// none. People paste names as they find them, so an entry is read in this
// order:
//  1. percent escapes are decoded (xurlEncode);
//  2. white space (blanks, tabs, no-break spaces), quotes and brackets
//     around it are trimmed; what is left empty is no entry at all (blank);
//  3. a table row gives its first field: up to the first tab, or up to a ","
//     or ";" right after a host name ("name.com,1200");
//  4. an address with a scheme ("https://", any "scheme://") or starting
//     with "//" gives its host, without user info, port, path, query or
//     fragment; an e-mail address gives the domain after its last "@";
//     "host:port" and "host/path" give the host; a final root dot is dropped;
//  5. what remains is cleaned as a bare word (xCorrectName: "my site" gives
//     "mysite"), gets ".com" when it has no dot, and is held to the
//     registry's rules (registryName(): lower case, ASCII form, registrable
//     name).
// Steps 2 to 4 hold over the plain cleaning where that would glue another
// name together: "user@mailbox.com" is "mailbox.com", not "usermailbox.com";
// "http://x.com" is "x.com", not "httpx.com".
struct ListEntryName {
    QString name;                      // as asked; empty when blank or refused
    NameFault fault = NameFault::None; // why it cannot be asked
    bool blank = false;                // nothing to ask: not an entry at all
};

ListEntryName readListEntry(const QString &entry);

// The name a check asks for a list entry; empty when there is none (a blank
// entry, or one the registry's rules refuse).
QString prepareQueryName(const QString &entry);
