#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file-system helpers. Paths may use "/" or "\" as separators; the last
// component of a path is matched without regard to letter case, so list paths
// written as "Wordlists\FullWordList.txt" find "wordlists/FullWordList.txt".

// True when the path names an ordinary (non-hidden) file.
bool xfileExists(const QString &path);
// True when the path names a folder (with or without a trailing separator).
bool xdirExists(const QString &path);
// Copies source onto target, replacing a file that is there. Failures are silent.
void xcopyFile(const QString &source, const QString &target);

// The path with "\" turned into "/" and each component that exists on disk
// under another letter case replaced by its spelling on disk.
QString resolvePathCase(const QString &path);

// Whole-file helpers. Text files are 8-bit: read and written as Latin-1 so every
// byte comes back as it was.
QByteArray joinCrLf(const QStringList &lines); // each line followed by CR LF
// Rewrites the file in full through QSaveFile, so a crash leaves the old or the
// new content, never a cut one. Returns false when the file could not be written.
bool writeWholeFile(const QString &path, const QByteArray &bytes);
// Appends bytes in one write. Returns false on failure.
bool appendToFile(const QString &path, const QByteArray &bytes);
