#include "core/util/FolderLock.h"

#include <QDir>

const QString FolderLock::kFileName = QStringLiteral(".tarvello.lock");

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

FolderLock::Result FolderLock::tryLock() {
    if (m_lock->isLocked())
        return m_result = Result::Locked;
    if (m_lock->tryLock(0))
        return m_result = Result::Locked;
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
    qint64 pid = 0;
    QString host;
    QString app;
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return QStringLiteral("the working folder %1 is in use by another run (see %2)")
            .arg(folder, QDir::toNativeSeparators(lockFilePath()));
    return QStringLiteral("the working folder %1 is in use by %2 (process %3 on %4)")
        .arg(folder, app.isEmpty() ? QStringLiteral("another program") : app)
        .arg(pid)
        .arg(host.isEmpty() ? QStringLiteral("this computer") : host);
}
