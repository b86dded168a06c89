#include "core/util/WorkingFolder.h"

#include "core/util/FileHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

const QStringList WorkingFolder::kStartupFiles = {
    QStringLiteral("BrowserSearch.txt"), QStringLiteral("Appends.txt"),
    QStringLiteral("CreatedDomains.txt"), QStringLiteral("Remembered.txt")};

const QStringList WorkingFolder::kStartupFolders = {
    QStringLiteral("backups"), QStringLiteral("overflow"), QStringLiteral("wordlists"),
    QStringLiteral("searches")};

WorkingFolder::WorkingFolder(const QString &root) : m_root(QDir::cleanPath(root)) {}

namespace {
bool writable(const QString &dir) {
    QTemporaryFile probe(dir + QStringLiteral("/.tarvello-probe-XXXXXX"));
    return probe.open();
}
} // namespace

QString WorkingFolder::locate() {
    const QString env = qEnvironmentVariable("TARVELLO_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return QDir(env).absolutePath();
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    if (writable(programDir))
        return programDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString WorkingFolder::path(const QString &relative) const {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return resolvePathCase(m_root + QLatin1Char('/') + rel);
}

QString WorkingFolder::wordList(const QString &fileName) const {
    const QString own = path(QStringLiteral("wordlists/") + fileName);
    if (QFileInfo(own).isFile() || !QCoreApplication::instance())
        return own;
    const QString shipped = resolvePathCase(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/wordlists/") + fileName);
    return QFileInfo(shipped).isFile() ? shipped : own;
}

QStringList WorkingFolder::createMissingFiles() const {
    QStringList failed;
    for (const QString &name : kStartupFiles) {
        const QString p = path(name);
        if (xfileExists(p))
            continue;
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write("\r\n") != 2)
            failed << p;
    }
    return failed;
}

QStringList WorkingFolder::createMissingFolders() const {
    QStringList failed;
    for (const QString &name : kStartupFolders) {
        const QString p = path(name);
        if (!xdirExists(p) && !QDir().mkpath(p))
            failed << p;
    }
    return failed;
}
