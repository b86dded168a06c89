#include "core/util/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString normalised(const QString &path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace

QString resolvePathCase(const QString &path) {
    const QString p = normalised(path);
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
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
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return;
        }
    }
    out.commit();
}

QByteArray joinCrLf(const QStringList &lines) {
    QByteArray out;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString &line : lines) {
        out += line.toLatin1();
        out += "\r\n";
    }
    return out;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool appendToFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size();
}
