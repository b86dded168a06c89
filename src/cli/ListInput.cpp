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
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (file.write(buffer, qint64(n)) != qint64(n))
            break;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
