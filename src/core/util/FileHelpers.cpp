/*
 * File-system helpers that map paths written with backslashes or another letter case onto their
 * spelling on disk before existence checks and copies, identify files by stat, and write files
 * with the system's reason for any failure. Whole-file rewrites go through QSaveFile and appends
 * are cut back on failure. Both write through the raw descriptor with writeAll, which keeps
 * errno's reason.
 */
#include "core/util/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString normalised(const QString &path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace

// Builds the result one component at a time, and a component missing on disk is matched
// case-insensitively among its folder's entries. Example: "Wordlists\List.txt" is missing, so
// "Wordlists" is looked up in "." and found as "wordlists", and "wordlists/List.txt" results.
QString resolvePathCase(const QString &path) {
    const QString p = normalised(path);
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
    // Skipping empty parts drops the leading slash and turns "a//b" into "a/b".
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString next =
            done.isEmpty() || done.endsWith(QLatin1Char('/')) ? QString(done + part)
                                                                 : QString(done + u'/' + part);
        if (!QFileInfo::exists(next)) {
            const QDir dir(done.isEmpty() ? QStringLiteral(".") : done);
            const QStringList names =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // The first entry that matches without regard to case wins; when none matches, the
            // component is kept as spelled and later components are built on it.
            for (const QString &name : names) {
                if (name.compare(part, Qt::CaseInsensitive) == 0) {
                    next = done.isEmpty() || done.endsWith(QLatin1Char('/')) ? QString(done + name)
                                                                             : QString(done + u'/' + name);
                    break;
                }
            }
        }
        done = next;
    }
    // The split lost any trailing separator, so it is put back.
    if (p.endsWith(QLatin1Char('/')) && !done.endsWith(QLatin1Char('/')))
        done += QLatin1Char('/');
    return done;
}

bool xfileExists(const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(resolvePathCase(path));
    return info.exists() && info.isFile() && !info.isHidden();
}

bool xdirExists(const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(resolvePathCase(path));
    return info.exists() && info.isDir();
}

// Every failure is silent. QSaveFile writes to a temporary file and replaces the target only on
// commit, so a failed copy leaves the old target as it was.
void xcopyFile(const QString &source, const QString &target) {
    QFile in(resolvePathCase(source));
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QString to = resolvePathCase(target);
    if (!QFileInfo(to).absoluteDir().exists())
        return;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty read before the end is treated as a failure, like a short write.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return;
        }
    }
    out.commit();
}

FileIdentity fileIdentity(const QString &path) {
    FileIdentity id;
    // stat follows symbolic links, so a link and its target share device and inode; on failure
    // exists stays false.
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.exists = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // The two parts become one nanosecond count: 2 s and 500 ns give 2000000500.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

bool sameFileOnDisk(const QString &a, const QString &b) {
    return fileIdentity(a).sameFileAs(fileIdentity(b));
}

QByteArray joinCrLf(const QStringList &lines) {
    QByteArray out;
    qsizetype size = 0;
    // Each line takes its characters plus two bytes of CR LF, so reserving the sum avoids
    // regrowing the array.
    for (const QString &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString &line : lines) {
        out += line.toLatin1();
        out += "\r\n";
    }
    return out;
}

namespace {

bool failWith(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes all of `bytes` to the descriptor. A write the file system cuts
// short (a full disk, a file-size limit) is followed by one that fails with
// the reason: that reason goes to `error` (QFile would report a short write
// as "Unknown error").
bool writeAll(int fd, const QByteArray &bytes, QString *error) {
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        // Interrupted writes are retried. A write returning 0 sets no errno, so it is reported as
        // EIO.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failWith(error, systemError(n < 0 ? errno : EIO));
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWith(error, file.errorString());
    if (!writeAll(file.handle(), bytes, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failWith(error, file.errorString());
    return true;
}

bool appendToFile(const QString &path, const QByteArray &bytes, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failWith(error, file.errorString());
    // Opening creates a missing file even when nothing is appended.
    if (bytes.isEmpty())
        return true;
    // The size before appending is read from the open descriptor, and a failed append is cut back
    // to it.
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return failWith(error, systemError(errno));
    if (writeAll(file.handle(), bytes, error))
        return true;
    // Cut back to the size before, so the file never ends with part of the
    // bytes; cutting needs no room, so it works on a full disk too.
    if (::ftruncate(file.handle(), st.st_size) != 0 && error)
        *error += QStringLiteral(" (and it could not be cut back: %1)").arg(systemError(errno));
    return false;
}
