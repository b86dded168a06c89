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

// A file that could not be written, and the system's reason.
struct WriteFailure {
    QString path;
    QString cause; // "No space left on device"
};

// Which file a path names on disk (following symbolic links): device and
// inode, and its size and modification time to notice a rewrite.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool sameFileAs(const FileIdentity &other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};
FileIdentity fileIdentity(const QString &path);
// Both paths name one file: the same path, or a hard or symbolic link to it.
bool sameFileOnDisk(const QString &a, const QString &b);

// Whole-file helpers. Text files are 8-bit: read and written as Latin-1 so every
// byte comes back as it was.
QByteArray joinCrLf(const QStringList &lines); // each line followed by CR LF
// Rewrites the file in full through QSaveFile, so a crash leaves the old or the
// new content, never a cut one. Returns false when the file could not be
// written, with the system's reason in `error` ("No space left on device").
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Appends bytes, all or none: when they cannot all be written (a full disk, a
// file-size limit), the file is cut back to its size before, so it never ends
// with part of them (half a line). Returns false on failure, with the
// system's reason in `error`.
bool appendToFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
