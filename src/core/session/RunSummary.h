#pragma once

#include "core/check/CheckTotals.h"

#include <QString>
#include <QStringList>

// What a check run came to, for the summaries the window and the command
// line show when it stops: its totals by outcome, where it stands in its
// list, and what happened to the files around it.
struct RunSummary {
    CheckTotals totals;
    bool endOfList = false;          // the run read its list to the end
    QString uncheckedPath;           // where names without a verdict were appended
    qint64 keptOpen = 0;             // names the stop kept open for the next start
    qint64 nextEntry = 1;            // the next entry that was to be handed out
    qint64 firstUnfinished = 1;      // the first entry not finished
    qint64 savedPosition = 1;        // what the position keys hold
    QString fileProblem;             // the file that stopped the run, "" for none
    bool stoppedUnreachable = false; // no server could be reached
    QStringList keptFiles;           // earlier free names moved to the backups folder
};
