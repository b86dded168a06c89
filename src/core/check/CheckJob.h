#pragma once

#include "core/check/NoVerdictReason.h"

#include <QString>

// One list entry on its way through a check run: what was read, the name it
// is queried as, and how its attempts have gone so far.
struct CheckJob {
    qint64 number = 0; // list entry number
    QString entry;     // as read
    QString name;      // as queried
    int attempts = 0;
    int lastChannel = -1;
    NoVerdictReason reason; // of its last attempt
    // A first answer said free: the name waits for a second answer before it
    // is filed free. `attempts` then counts the confirming queries.
    bool confirming = false;
    int freeChannel = -1; // the channel that answered free
    qint64 freeTick = 0;  // the run's tick count when that answer came
    bool canary = false;    // a name certainly registered, asked to test its channel
};
