#pragma once

#include <QString>
#include <cstdio>

// The list tarvello-check reads. A check run reads its list by entry number,
// from a file; names given on standard input are first copied to a file.

// Why the list file cannot be read (missing, a folder, no permission), or an
// empty text when it can.
QString listFileProblem(const QString &path);

// The file standard input is copied to, in the working folder.
QString standardInputCopy(const QString &workDir); // <workDir>/StandardInput.txt

// Copies everything `in` holds, up to its end, to `target` (replacing the
// file as a whole, so an earlier copy stays until the new one is complete).
// Names piped in end their lines with LF: a lone LF becomes CR LF, so each
// line is one entry of the copy (CR LF and lone CR stay as they are).
// Returns false and says why in `error` when the file cannot be written.
bool copyToListFile(FILE *in, const QString &target, QString *error);
