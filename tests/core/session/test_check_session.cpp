// The check session: what the window and the command line both get from it.
#include "WhoisSimServer.h"
#include "core/session/CheckSession.h"
#include "core/util/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QSignalSpy>

namespace {

// Passed to setTickInterval so the run's timed steps finish well within the ten-second wait.
constexpr int kTick = 20; // ms per "second" tick

// The setting as a user who never set it has it: absent.
void forgetSetting(const QString &key) {
    // Removes the key from the Settings group of the user-scope INI store named after
    // SettingsStore::kApplication, without going through m_settings.
    QSettings(QSettings::IniFormat, QSettings::UserScope, SettingsStore::kApplication,
              SettingsStore::kApplication)
        .remove(QStringLiteral("Settings/") + key);
}

} // namespace

class TestCheckSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runsAListOfTheWorkingFolder();
    void fullBackupsFollowTheSetting_data();
    void fullBackupsFollowTheSetting();
    void earlierFreeNamesKeptAreTold();
    void writeFailuresOfTheListsAreTold();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
};

void TestCheckSession::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // The session tests expect the overflow and backups folders to exist;
    // writeFailuresOfTheListsAreTold replaces overflow with a file.
    QVERIFY(QDir(m_dir->path()).mkpath("overflow"));
    QVERIFY(QDir(m_dir->path()).mkpath("backups"));
    m_settings = std::make_unique<SettingsStore>();
}

void TestCheckSession::cleanup() {
    m_settings.reset();
    m_dir.reset();
}

void TestCheckSession::runsAListOfTheWorkingFolder() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    // The simulated server reports a name as free unless it starts with taken.
    server.setVerdictFunction([](const QString &name) { return !name.startsWith("taken"); });
    writeFile(path("names.txt"), "takenname\r\nfreelongname\r\nfoo.org\r\n");
    CheckSession session(WorkingFolder(m_dir->path()), m_settings.get());
    session.run()->setTickInterval(kTick);
    QSignalSpy stopped(session.run(), &CheckRun::stopped);
    QVERIFY(session.startList(path("names.txt"), QStringLiteral("CustWordNum"),
                              WhoisEndpoint{QStringLiteral("127.0.0.1"), server.port()}, 0, 3));
    // One run at a time.
    QVERIFY(!session.startList(path("names.txt"), QString(),
                               WhoisEndpoint{QStringLiteral("127.0.0.1"), server.port()}, 1, 3));
    // Waits up to ten seconds for the run to stop, and its first argument must be true.
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
    QCOMPARE(stopped.at(0).at(0).toBool(), true);
    // Entry 0 is entry 1: every name was filed into the session's lists.
    QCOMPARE(session.results()->entries(ResultList::Registered), QStringList{"takenname.com"});
    // freelongname has twelve letters before the dot, so it is filed in Low.
    QCOMPARE(session.results()->entries(ResultList::Low), QStringList{"freelongname.com"});
    // A name that cannot be sent goes to the working folder's unchecked file.
    QCOMPARE(fileBytes(path("Unchecked.txt")), QByteArray("foo.org\r\n"));
    // The key passed to startList holds 4 once the run has stopped.
    QCOMPARE(m_settings->read("CustWordNum"), QStringLiteral("4"));
}

void TestCheckSession::fullBackupsFollowTheSetting_data() {
    QTest::addColumn<QString>("value"); // "" for never set
    QTest::addColumn<bool>("backedUp");
    // An absent backup setting counts as on.
    QTest::newRow("never set: on") << "" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
}

void TestCheckSession::fullBackupsFollowTheSetting() {
    QFETCH(QString, value);
    QFETCH(bool, backedUp);
    if (value.isEmpty())
        forgetSetting(QStringLiteral("backup"));
    else
        m_settings->write("backup", value);
    CheckSession session(WorkingFolder(m_dir->path()), m_settings.get());
    QSignalSpy overflowed(&session, &CheckSession::overflowed);
    // With a limit of 1, the single High entry makes applyOverflowRule succeed and the session
    // send overflowed once.
    session.results()->setOverflowLimit(1);
    session.results()->addFreeName("abcd.com");
    QVERIFY(session.results()->applyOverflowRule());
    QCOMPARE(overflowed.count(), 1);
    // A copy appears under backups only when the setting is on.
    QCOMPARE(QFile::exists(path("backups/SuperHighProfile.txt")), backedUp);
}

void TestCheckSession::earlierFreeNamesKeptAreTold() {
    writeFile(path("SuperHighProfile.txt"), "earlier.com\r\n");
    CheckSession session(WorkingFolder(m_dir->path()), m_settings.get());
    QSignalSpy kept(&session, &CheckSession::profileFilesKept);
    session.results()->addFreeName("abcd.com");
    QCOMPARE(kept.count(), 1);
    // keptFiles holds the same paths that the session's profileFilesKept carried: here the one
    // earlier SuperHighProfile.txt, with its old bytes.
    QCOMPARE(session.keptFiles(), kept.at(0).at(0).toStringList());
    QCOMPARE(session.keptFiles().size(), 1);
    QCOMPARE(fileBytes(session.keptFiles().constFirst()), QByteArray("earlier.com\r\n"));
}

void TestCheckSession::writeFailuresOfTheListsAreTold() {
    QVERIFY(QDir(path("overflow")).removeRecursively());
    // A file named overflow stands where the overflow folder is expected.
    writeFile(path("overflow"), "a file where the folder should be");
    CheckSession session(WorkingFolder(m_dir->path()), m_settings.get());
    QSignalSpy failed(&session, &CheckSession::writeFailed);
    session.results()->setOverflowLimit(1);
    session.results()->addFreeName("abcd.com");
    // applyOverflowRule then returns false, the session sends writeFailed once, and abcd.com stays
    // in High.
    QVERIFY(!session.results()->applyOverflowRule());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(session.results()->entries(ResultList::High), QStringList{"abcd.com"});
}

TARVELLO_TEST_MAIN(TestCheckSession)
#include "test_check_session.moc"
