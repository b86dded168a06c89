#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One run per working folder: the desktop program and tarvello-check each
// hold a lock file in the working folder while they work there, so two of
// them never interleave their rewrites of the same files.
//
// A lock nobody holds is taken over, with a note (takeOverNote()): one that
// is empty or cannot be read (a crash between creating and filling it), or
// one naming a process of this computer that no longer runs. A lock naming
// a live process, or a process of another computer, refuses the folder.
class FolderLock {
public:
    static const QString kFileName; // ".tarvello.lock"
    // An empty or unreadable lock younger than this may be one being
    // written: it is left alone.
    static constexpr qint64 kSettleMs = 1000;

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
    // When tryLock() took over a lock left behind, a sentence saying so and
    // why; empty otherwise.
    QString takeOverNote() const { return m_note; }

    QString folder() const { return m_folder; }
    QString lockFilePath() const;

private:
    // Why the lock file there now is held by nobody; empty when it may be
    // held (or is not there).
    QString staleReason() const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    Result m_result = Result::Locked;
    QString m_note;
};
