/*
 * Tests FolderLock, which claims a folder by writing a lock file named kFileName into it. tryLock
 * returns Locked, HeldElsewhere or CannotWrite, refusal() explains why a lock was refused, and
 * takeOverNote() explains why a leftover lock file was taken over. The tests use two locks on one
 * folder and show that destroying the holder removes its file. They also plant lock files with set
 * contents and ages, and check which are taken over and which are left untouched.
 */
#include "core/util/FolderLock.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSysInfo>

class TestFolderLock : public QObject {
    Q_OBJECT
private slots:
    void secondLockIsRefusedUntilTheFirstGoes();
    void folderThatCannotBeWritten();
    void lockLeftBehind_data();
    void lockLeftBehind();
};

namespace {

// The id of a process that has ended.
qint64 endedProcessId() {
    // Runs the true command and waits for it, so the id it had belongs to an ended process. If no
    // id is reported, a fixed large id is returned instead.
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999999;
}

} // namespace

void TestFolderLock::secondLockIsRefusedUntilTheFirstGoes() {
    QTemporaryDir dir;
    auto first = std::make_unique<FolderLock>(dir.path());
    QCOMPARE(first->tryLock(), FolderLock::Result::Locked);
    // Calling tryLock again on a lock it already holds returns Locked and writes no refusal.
    QCOMPARE(first->tryLock(), FolderLock::Result::Locked); // held already
    QVERIFY(first->refusal().isEmpty());
    QVERIFY(QFileInfo::exists(dir.filePath(FolderLock::kFileName)));

    FolderLock second(dir.path());
    QCOMPARE(second.tryLock(), FolderLock::Result::HeldElsewhere);
    QVERIFY(!second.isLocked());
    const QString refusal = second.refusal();
    // The refusal names the folder with native separators, plus the holder's process id, program
    // name and host.
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(dir.path())), qPrintable(refusal));
    QVERIFY2(refusal.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(refusal));
    QVERIFY2(refusal.contains(QCoreApplication::applicationName()), qPrintable(refusal));
    QVERIFY2(refusal.contains(QSysInfo::machineHostName()), qPrintable(refusal));

    // Destroying the holder deletes its lock file, after which the refused lock can take the
    // folder.
    first.reset();
    QVERIFY(!QFileInfo::exists(dir.filePath(FolderLock::kFileName)));
    QCOMPARE(second.tryLock(), FolderLock::Result::Locked);
}

void TestFolderLock::folderThatCannotBeWritten() {
    QTemporaryDir dir;
    // The folder does not exist, so the lock file cannot be written.
    FolderLock lock(dir.filePath("missing/folder"));
    QCOMPARE(lock.tryLock(), FolderLock::Result::CannotWrite);
    QVERIFY2(lock.refusal().contains(QStringLiteral("cannot write")), qPrintable(lock.refusal()));
}

// What a lock file found in the folder holds decides whether it is taken over
// (with a note saying why) or refuses the folder (naming its holder).
void TestFolderLock::lockLeftBehind_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<QString>("told"); // in the note, or in the refusal

    // A lock file holds a process id, a program name and a host, each on its own line. The live id
    // is this test's own.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray live = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray ended = QByteArray::number(endedProcessId());
    // A lock file that is empty, blank or unreadable and five seconds old is taken over, with the
    // reason in the note.
    QTest::newRow("empty") << QByteArray() << 5000 << true << "it was empty";
    QTest::newRow("blank lines") << QByteArray("\n\n\n") << 5000 << true << "it was empty";
    QTest::newRow("binary") << QByteArray("\x01\xff\x00zz", 5) << 5000 << true
                            << "could not be read";
    QTest::newRow("ended process") << ended + "\ntarvello-check\n" + host + "\n" << 5000 << true
                                   << "process " + QString::fromLatin1(ended) + " (tarvello-check) no longer runs";
    // Without a host line, an ended process still counts as gone.
    QTest::newRow("ended process, no host") << ended + "\ntarvello\n" << 5000 << true
                                            << "no longer runs";
    const QByteArray app = QCoreApplication::applicationName().toUtf8();
    QTest::newRow("live process") << live + "\n" + app + "\n" + host + "\n" << 5000 << false
                                  << "in use by " + QString::fromUtf8(app) + " (process " +
                                         QString::fromLatin1(live);
    // A lock naming another host is refused even though its id has ended here, and the refusal
    // names that host.
    QTest::newRow("another computer") << ended + "\ntarvello\nfar-away-host\n" << 5000 << false
                                      << "far-away-host";
    // Possibly a lock another process is filling in at this moment.
    QTest::newRow("empty, just made") << QByteArray() << 0 << false << "in use";
}

void TestFolderLock::lockLeftBehind() {
    QFETCH(QByteArray, content);
    QFETCH(int, ageMs);
    QFETCH(bool, takenOver);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(FolderLock::kFileName);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs),
                                 QFileDevice::FileModificationTime));
    }
    FolderLock lock(dir.path());
    if (takenOver) {
        QCOMPARE(lock.tryLock(), FolderLock::Result::Locked);
        QVERIFY2(lock.takeOverNote().contains(told), qPrintable(lock.takeOverNote()));
        // The note names the lock file's path with native separators.
        QVERIFY(lock.takeOverNote().contains(QDir::toNativeSeparators(path)));
        // The lock is held for real now: another one is refused.
        FolderLock second(dir.path());
        // After a takeover the file is a real lock, so a second lock is refused and gets no note.
        QCOMPARE(second.tryLock(), FolderLock::Result::HeldElsewhere);
        QVERIFY(second.takeOverNote().isEmpty());
    } else {
        QCOMPARE(lock.tryLock(), FolderLock::Result::HeldElsewhere);
        QVERIFY(lock.takeOverNote().isEmpty());
        QVERIFY2(lock.refusal().contains(told), qPrintable(lock.refusal()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A refused lock leaves the file's bytes as they were.
        QCOMPARE(file.readAll(), content); // left as it was
    }
}

TARVELLO_TEST_MAIN(TestFolderLock)
#include "test_folder_lock.moc"
