#include "core/util/FolderLock.h"
#include "support/TestMain.h"

#include <QSysInfo>

class TestFolderLock : public QObject {
    Q_OBJECT
private slots:
    void secondLockIsRefusedUntilTheFirstGoes();
    void folderThatCannotBeWritten();
};

void TestFolderLock::secondLockIsRefusedUntilTheFirstGoes() {
    QTemporaryDir dir;
    auto first = std::make_unique<FolderLock>(dir.path());
    QCOMPARE(first->tryLock(), FolderLock::Result::Locked);
    QCOMPARE(first->tryLock(), FolderLock::Result::Locked); // held already
    QVERIFY(first->refusal().isEmpty());
    QVERIFY(QFileInfo::exists(dir.filePath(FolderLock::kFileName)));

    FolderLock second(dir.path());
    QCOMPARE(second.tryLock(), FolderLock::Result::HeldElsewhere);
    QVERIFY(!second.isLocked());
    const QString refusal = second.refusal();
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(dir.path())), qPrintable(refusal));
    QVERIFY2(refusal.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(refusal));
    QVERIFY2(refusal.contains(QCoreApplication::applicationName()), qPrintable(refusal));
    QVERIFY2(refusal.contains(QSysInfo::machineHostName()), qPrintable(refusal));

    first.reset();
    QVERIFY(!QFileInfo::exists(dir.filePath(FolderLock::kFileName)));
    QCOMPARE(second.tryLock(), FolderLock::Result::Locked);
}

void TestFolderLock::folderThatCannotBeWritten() {
    QTemporaryDir dir;
    FolderLock lock(dir.filePath("missing/folder"));
    QCOMPARE(lock.tryLock(), FolderLock::Result::CannotWrite);
    QVERIFY2(lock.refusal().contains(QStringLiteral("cannot write")), qPrintable(lock.refusal()));
}

TARVELLO_TEST_MAIN(TestFolderLock)
#include "test_folder_lock.moc"
