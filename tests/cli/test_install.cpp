// cmake --install into a fresh prefix gives a program that runs from there:
// the programs in bin, word lists and help in share/tarvello, a desktop entry
// and an icon; the installed tarvello-check checks an installed word list and
// keeps its working folder in the per-user data folder.
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSignalSpy>

// initTestCase installs the build once into a temporary prefix, and every later slot reads from
// there, so they all rest on that install having succeeded.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsEveryPart_data();
    void installsEveryPart();
    void desktopEntryStartsTheInstalledProgram();
    void installedCheckRunsOnAnInstalledWordList();

private:
    // The install prefix shared by all slots, removed together with the test object.
    QTemporaryDir m_prefix;
};

void TestInstall::initTestCase() {
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // cmake --install prepends DESTDIR to every destination, so an inherited value would put the
    // files outside m_prefix.
    env.remove("DESTDIR");
    install.setProcessEnvironment(env);
    // Merged channels let the failure message carry the whole install log.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TARVELLO_CMAKE_COMMAND),
                  {"--install", QStringLiteral(TARVELLO_BUILD_DIR), "--prefix", m_prefix.path()});
    // The install gets up to 240 s.
    QVERIFY(install.waitForFinished(240000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll());
}

void TestInstall::installsEveryPart_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("checker") << "bin/tarvello-check";
    QTest::newRow("simulator") << "bin/whois-sim";
#ifdef TARVELLO_WITH_GUI
    // The desktop program, its entry and icon exist only in builds with the GUI, so these rows are
    // absent otherwise.
    QTest::newRow("program") << "bin/tarvello";
    QTest::newRow("desktop entry") << "share/applications/tarvello.desktop";
    QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/tarvello.svg";
#endif
    QTest::newRow("help") << "share/tarvello/Help.rtf";
    for (const char *list :
         {"FullWordList.txt", "AllTwoLetter.txt", "AllThreeLetter.txt", "AllFourLetter.txt"})
        QTest::newRow(list) << QStringLiteral("share/tarvello/wordlists/") + list;
}

void TestInstall::installsEveryPart() {
    QFETCH(QString, path);
    const QFileInfo info(m_prefix.filePath(path));
    // Every part must exist and be non-empty; the files under bin must also be executable.
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(path));
    if (path.startsWith("bin/"))
        QVERIFY(info.isExecutable());
}

void TestInstall::desktopEntryStartsTheInstalledProgram() {
#ifndef TARVELLO_WITH_GUI
    // QSKIP leaves the slot, so nothing below runs in a build without the GUI.
    QSKIP("built without the desktop program");
#endif
    QFile entry(m_prefix.filePath("share/applications/tarvello.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Name=Tarvello"));
    QVERIFY(lines.contains("Icon=tarvello"));
    // Exec must carry the absolute path inside the prefix, so the entry starts this installation.
    QVERIFY2(lines.contains("Exec=" + m_prefix.filePath("bin/tarvello")),
             qPrintable(lines.join('\n')));
}

void TestInstall::installedCheckRunsOnAnInstalledWordList() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TARVELLO_HOME is cleared, XDG_DATA_HOME points at a temporary folder and no --workdir is
    // given. The working folder therefore has to be chosen under that data folder.
    env.remove("TARVELLO_HOME");
    env.insert("XDG_DATA_HOME", data.path());

    QProcess check;
    check.setProcessEnvironment(env);
    check.start(m_prefix.filePath("bin/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--tick-ms",
                 "20", "--format", "csv",
                 m_prefix.filePath("share/tarvello/wordlists/AllTwoLetter.txt")});
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY(finished.wait(120000));
    const QByteArray err = check.readAllStandardError();
    QVERIFY2(check.exitCode() == 0, err);
    const QByteArray out = check.readAllStandardOutput();
    QVERIFY(out.startsWith("name,verdict,profile,unicode\r\n"));
    // The run reads 676 names, 26 × 26, so the output is that many lines plus the header.
    QCOMPARE(out.count('\n'), 1 + 26 * 26);
    QVERIFY2(err.contains("names read: 676"), err);

    // The working folder is the per-user data folder; nothing lands in bin.
    const QString work = data.filePath("Tarvello");
    QVERIFY2(QFileInfo(work + "/SuperHighProfile.txt").size() > 0,
             qPrintable(QDir(work).entryList().join(' ')));
    // Hidden files are listed too, so a stray dot file also fails the check. The GUI program is
    // removed because only some builds have it, and entryList's default sort by name gives the
    // expected order.
    QStringList programs = QDir(m_prefix.filePath("bin")).entryList(QDir::Files | QDir::Hidden);
    programs.removeAll("tarvello");
    QCOMPARE(programs, (QStringList{"tarvello-check", "whois-sim"}));
}

TARVELLO_TEST_MAIN(TestInstall)
#include "test_install.moc"
