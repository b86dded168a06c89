/*
 * Works out where the working folder lies and builds paths inside it. locate() is called once per
 * process and tries three places in turn: $TARVELLO_HOME, then the program's own folder if it is
 * not an installed layout and can be written, then the per-user data folder, creating the one it
 * picks. A WorkingFolder built on that root turns relative names into case-resolved paths and
 * falls back to the program's shipped copies for word lists. At start-up it creates the missing
 * start-up files and folders and reports the paths it could not make.
 */
#include "core/util/WorkingFolder.h"

#include "core/util/FileHelpers.h"
#include "core/util/WorkingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

const QStringList WorkingFolder::kStartupFiles = {
    WorkingFiles::kBrowserSearch, WorkingFiles::kAppends, WorkingFiles::kCreatedDomains,
    WorkingFiles::kRemembered};

const QStringList WorkingFolder::kStartupFolders = {
    WorkingFiles::kBackupsFolder, WorkingFiles::kOverflowFolder, WorkingFiles::kWordListsFolder,
    WorkingFiles::kSearchesFolder};

// cleanPath drops a trailing separator and doubled slashes, so path() can join the root and a
// relative name with exactly one "/".
WorkingFolder::WorkingFolder(const QString &root) : m_root(QDir::cleanPath(root)) {}

namespace {
bool writable(const QString &dir) {
    // Creating a file is the only direct test of writability; QTemporaryFile removes the probe
    // when it goes out of scope, so nothing is left behind.
    QTemporaryFile probe(dir + QStringLiteral("/.tarvello-probe-XXXXXX"));
    return probe.open();
}
} // namespace

const QString WorkingFolder::kInstalledDataPath = QStringLiteral("../share/tarvello");

QString WorkingFolder::locate() {
    return locate(QCoreApplication::applicationDirPath());
}

QString WorkingFolder::locate(const QString &programDir) {
    const QString env = qEnvironmentVariable("TARVELLO_HOME");
    if (!env.isEmpty()) {
        // The variable's folder is returned even when mkpath fails; a folder that cannot be made
        // shows up later as failed file creation.
        QDir().mkpath(env);
        return QDir(env).absolutePath();
    }
    // An installed program has ../share/tarvello beside its folder, and then never writes into its
    // own folder, even when that folder is writable.
    const bool installed = QFileInfo(QDir(programDir).filePath(kInstalledDataPath)).isDir();
    if (!installed && writable(programDir))
        return QDir(programDir).absolutePath();
    const QString data = userDataFolder();
    QDir().mkpath(data);
    return data;
}

QString WorkingFolder::userDataFolder() {
    // One folder for the desktop program and tarvello-check alike, whatever
    // application name each process carries.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tarvello");
}

QString WorkingFolder::shippedFile(const QString &relative, const QString &programDir) {
    // The process's folder is used only when a QCoreApplication exists; without one, an empty
    // programDir makes the result empty.
    const QString dir = programDir.isEmpty() && QCoreApplication::instance()
                            ? QCoreApplication::applicationDirPath()
                            : programDir;
    if (dir.isEmpty())
        return QString();
    // The copy beside the program wins over the installed one. For "Help.rtf" in "/opt/x/bin",
    // "/opt/x/bin/Help.rtf" is tried first, then "/opt/x/share/tarvello/Help.rtf", which cleanPath
    // derives from "bin/../share".
    for (const QString &base : {dir, QDir(dir).filePath(kInstalledDataPath)}) {
        const QString candidate =
            resolvePathCase(QDir::cleanPath(base + QLatin1Char('/') + relative));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString WorkingFolder::path(const QString &relative) const {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes are stripped so that "/wordlists/a.txt" still lands inside the root instead
    // of producing a doubled separator.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return resolvePathCase(m_root + QLatin1Char('/') + rel);
}

QString WorkingFolder::wordList(const QString &fileName) const {
    const QString own = path(QStringLiteral("wordlists/") + fileName);
    if (QFileInfo(own).isFile())
        return own;
    const QString shipped = shippedFile(QStringLiteral("wordlists/") + fileName);
    // When neither copy exists, the working folder's path is returned, so callers still get a
    // usable place to report or create the file.
    return shipped.isEmpty() ? own : shipped;
}

QStringList WorkingFolder::createMissingFiles(const QHash<QString, QByteArray> &initial) const {
    QStringList failed;
    for (const QString &name : kStartupFiles) {
        const QString p = path(name);
        if (xfileExists(p))
            continue;
        // Files not named in `initial` get a single CR LF, that is, one empty line.
        const QByteArray content = initial.value(name, QByteArrayLiteral("\r\n"));
        QFile file(p);
        // A short write counts as a failure, like a failed open; the file is closed when `file`
        // goes out of scope.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
            file.write(content) != content.size())
            failed << p;
    }
    return failed;
}

QStringList WorkingFolder::createMissingFolders() const {
    QStringList failed;
    for (const QString &name : kStartupFolders) {
        const QString p = path(name);
        // mkpath also creates any missing parent folders.
        if (!xdirExists(p) && !QDir().mkpath(p))
            failed << p;
    }
    return failed;
}
