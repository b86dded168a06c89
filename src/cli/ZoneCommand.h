#pragma once

#include <QStringList>
#include <cstdio>

// tarvello-check zone import FILE... and tarvello-check zone dropped.
//
// Returns the exit status, or -1 when a check of the dropped names is to
// follow: `checkArguments` then holds the arguments of that check (program
// name, check options, the list file).
int runZoneCommand(const QStringList &arguments, QStringList *checkArguments, FILE *out, FILE *err);
