#include "core/util/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <signal.h>

const QString FolderLock::kFileName = QStringLiteral(".tarvello.lock");

namespace {

// Whether a process of this computer with that id exists (EPERM: it does,
// under another user).
bool processExists(qint64 pid) {
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// What a lock file says: QLockFile's lines are the process id, the
// application and the host (and more after them).
struct LockInfo {
    bool opened = false;
    bool blank = true; // nothing but white space
    qint64 pid = 0; // 0: no process id could be read
    QString app;
    QString host;
};

LockInfo readLockInfo(const QString &path) {
    LockInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    info.opened = true;
    const QByteArray text = file.read(4096);
    info.blank = text.trimmed().isEmpty();
    const QList<QByteArray> lines = text.split('\n');
    bool numeric = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&numeric);
    if (!numeric || pid <= 0)
        return info;
    info.pid = pid;
    info.app = QString::fromUtf8(lines.value(1).trimmed());
    info.host = QString::fromUtf8(lines.value(2).trimmed());
    return info;
}

} // namespace

FolderLock::FolderLock(const QString &folder)
    : m_folder(QDir(folder).absolutePath()),
      m_lock(std::make_unique<QLockFile>(QDir(m_folder).filePath(kFileName))) {
    // A lock counts as stale only when its process is gone, never by its age:
    // a run may hold the folder for days.
    m_lock->setStaleLockTime(0);
}

FolderLock::~FolderLock() = default;

QString FolderLock::lockFilePath() const {
    return QDir(m_folder).filePath(kFileName);
}

QString FolderLock::staleReason() const {
    const QFileInfo info(lockFilePath());
    if (!info.exists() || info.isDir())
        return QString();
    // A lock just created may not be filled in yet.
    const bool settled = info.lastModified().msecsTo(QDateTime::currentDateTime()) > kSettleMs;
    const LockInfo lock = readLockInfo(lockFilePath());
    if (!lock.opened)
        return settled ? QStringLiteral("it could not be read") : QString();
    if (lock.pid == 0)
        return !settled     ? QString()
               : lock.blank ? QStringLiteral("it was empty")
                            : QStringLiteral("it could not be read");
    const qint64 pid = lock.pid;
    const QString app = lock.app;
    if (!lock.host.isEmpty() && lock.host != QSysInfo::machineHostName())
        return QString(); // another computer's process: it cannot be checked from here
    if (processExists(pid))
        return QString();
    return QStringLiteral("process %1 (%2) no longer runs")
        .arg(pid)
        .arg(app.isEmpty() ? QStringLiteral("another program") : app);
}

FolderLock::Result FolderLock::tryLock() {
    if (m_lock->isLocked())
        return m_result = Result::Locked;
    m_note.clear();
    // Looked at before taking the lock: QLockFile would take some left-behind
    // locks over by itself, without telling.
    const QString stale = staleReason();
    if (!stale.isEmpty())
        QFile::remove(lockFilePath());
    if (m_lock->tryLock(0)) {
        if (!stale.isEmpty())
            m_note = QStringLiteral("took over the lock %1 left behind in the working folder: %2")
                         .arg(QDir::toNativeSeparators(lockFilePath()), stale);
        return m_result = Result::Locked;
    }
    m_result =
        m_lock->error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::CannotWrite;
    return m_result;
}

bool FolderLock::isLocked() const {
    return m_lock->isLocked();
}

void FolderLock::unlock() {
    m_lock->unlock();
}

QString FolderLock::refusal() const {
    const QString folder = QDir::toNativeSeparators(m_folder);
    switch (m_result) {
    case Result::Locked:
        return QString();
    case Result::CannotWrite:
        return QStringLiteral("cannot write in the working folder %1 (the lock file %2 could not "
                              "be created)")
            .arg(folder, QDir::toNativeSeparators(lockFilePath()));
    case Result::HeldElsewhere:
        break;
    }
    const LockInfo lock = readLockInfo(lockFilePath());
    if (lock.pid == 0)
        return QStringLiteral("the working folder %1 is in use by another run (see %2)")
            .arg(folder, QDir::toNativeSeparators(lockFilePath()));
    return QStringLiteral("the working folder %1 is in use by %2 (process %3 on %4)")
        .arg(folder, lock.app.isEmpty() ? QStringLiteral("another program") : lock.app)
        .arg(lock.pid)
        .arg(lock.host.isEmpty() ? QStringLiteral("this computer") : lock.host);
}
