#pragma once

#include <QStringList>
#include <cstdio>

// tarvello-check --extract FILE...: prints, one per line and in order, the
// domain names the page watcher records from saved pages. Each file's whole
// text stands for one page's HTML; the files are scanned in turn as pages of
// one browsing session (a name found in an earlier file is not printed again).
// Frame addresses are not followed. Files are read as 8-bit text and names
// printed as found.
//
// Returns the exit status: 0, or 2 when a file cannot be read (then nothing is
// printed).
int runExtractCommand(const QStringList &files, FILE *out, FILE *err);
