/*
 * Checks that a list file can be read, and copies standard input to a list file in the working
 * folder, turning lone LF line ends into CR LF on the way.
 */
#include "ListInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString listFileProblem(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("the list file %1 does not exist").arg(path);
    if (!info.isFile())
        return QStringLiteral("%1 is not a file").arg(path);
    // A real open shows a permission problem that the existence and type checks cannot; the probe
    // closes when it goes out of scope.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the list file %1: %2").arg(path, probe.errorString());
    return QString();
}

QString standardInputCopy(const QString &workDir) {
    return QDir(workDir).filePath(QStringLiteral("StandardInput.txt"));
}

bool copyToListFile(FILE *in, const QString &target, QString *error) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    char buffer[65536];
    size_t n = 0;
    // Carried across reads, so a CR at the end of one buffer and an LF at the start of the next
    // stay a single CR LF. Example: a LF b CR LF c becomes a CR LF b CR LF c.
    bool afterCr = false; // the last byte written was a CR
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        QByteArray chunk;
        chunk.reserve(qsizetype(n) + 1024);
        for (size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n' && !afterCr)
                chunk += '\r';
            chunk += c;
            afterCr = c == '\r';
        }
        // After a short write the loop stops. QSaveFile remembers the write error, so commit then
        // fails and the earlier target stays.
        if (file.write(chunk) != chunk.size())
            break;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
