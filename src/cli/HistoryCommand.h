#pragma once

#include <QStringList>
#include <cstdio>

// tarvello-check history [--free|--taken|--unchecked] [--since DATE]
//                        [--format tsv|csv|jsonl] [--workdir DIR]
// Prints the working folder's history, newest first, in the lines of a check.
// Returns the exit status: 0, 2 bad usage or no history to read.
int runHistoryCommand(const QStringList &arguments, FILE *out, FILE *err);
