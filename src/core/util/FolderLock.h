#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One run per working folder: the desktop program and tarvello-check each
// hold a lock file in the working folder while they work there, so two of
// them never interleave their rewrites of the same files. A lock left behind
// by a process that no longer runs is taken over.
class FolderLock {
public:
    static const QString kFileName; // ".tarvello.lock"

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum class Result { Locked, HeldElsewhere, CannotWrite };
    // Takes the lock without waiting. Taking it again while held is Locked.
    Result tryLock();
    bool isLocked() const;
    void unlock();

    // Why tryLock() failed, in a sentence naming the folder and, when another
    // process holds the lock, that process (application, pid and host).
    QString refusal() const;

    QString folder() const { return m_folder; }
    QString lockFilePath() const;

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    Result m_result = Result::Locked;
};
