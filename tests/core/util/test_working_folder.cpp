/*
 * Tests WorkingFolder, which creates the start-up files and folders, finds the working folder and
 * locates shipped files. Also tests the file helpers that ignore letter case, WhoisEndpoint
 * parsing and SettingsStore persistence. The tests read TARVELLO_HOME, XDG_CONFIG_HOME and
 * XDG_DATA_HOME from the environment. One test unsets TARVELLO_HOME and puts it back at its end.
 */
#include "core/check/WhoisEndpoint.h"
#include "core/util/FileHelpers.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

class TestWorkingFolder : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFilesAndFolders();
    void existingFilesAreUntouched();
    void fileHelpers();
    void endpoints_data();
    void endpoints();
    void settingsStore();
    void locatesTheFolder();
    void installedProgramUsesTheUserDataFolder();
    void findsShippedFiles_data();
    void findsShippedFiles();
};

// On a fresh folder both create calls are expected to return empty lists. Each new file holds one
// CR LF, the start-up line that loads as no words.
void TestWorkingFolder::firstStartCreatesFilesAndFolders() {
    QTemporaryDir dir;
    WorkingFolder folder(dir.path());
    QVERIFY(folder.createMissingFiles().isEmpty());
    QVERIFY(folder.createMissingFolders().isEmpty());
    for (const char *name :
         {"BrowserSearch.txt", "Appends.txt", "CreatedDomains.txt", "Remembered.txt"})
        QCOMPARE(fileBytes(dir.filePath(QString::fromLatin1(name))), QByteArray("\r\n"));
    for (const char *name : {"backups", "overflow", "wordlists", "searches"})
        QVERIFY(QFileInfo(dir.filePath(QString::fromLatin1(name))).isDir());
}

// Existing files and folders are matched by name without regard to case. They are not rewritten,
// no second copy is created under the expected spelling, and path() returns the spelling found on
// disk.
void TestWorkingFolder::existingFilesAreUntouched() {
    QTemporaryDir dir;
    writeFile(dir.filePath("Remembered.txt"), "keep.com\r\n \r\n");
    // Letter case differs on disk: still the same file, not a second one.
    writeFile(dir.filePath("APPENDS.TXT"), "pre\r\n");
    QVERIFY(QDir(dir.path()).mkdir("WordLists"));
    WorkingFolder folder(dir.path());
    folder.createMissingFiles();
    folder.createMissingFolders();
    QCOMPARE(fileBytes(dir.filePath("Remembered.txt")), QByteArray("keep.com\r\n \r\n"));
    QCOMPARE(fileBytes(dir.filePath("APPENDS.TXT")), QByteArray("pre\r\n"));
    QVERIFY(!QFile::exists(dir.filePath("Appends.txt")));
    QVERIFY(!QFileInfo::exists(dir.filePath("wordlists")));
    QCOMPARE(folder.path("Wordlists"), dir.filePath("WordLists"));
}

void TestWorkingFolder::fileHelpers() {
    QTemporaryDir dir;
    writeFile(dir.filePath("Data.txt"), "x");
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // xfileExists ignores letter case and is false for a folder or an empty path.
    QVERIFY(xfileExists(dir.filePath("Data.txt")));
    QVERIFY(xfileExists(dir.filePath("DATA.TXT")));
    QVERIFY(!xfileExists(dir.filePath("other.txt")));
    QVERIFY(!xfileExists(dir.filePath("sub")));
    QVERIFY(!xfileExists(QString()));
    QVERIFY(xdirExists(dir.filePath("sub")));
    QVERIFY(xdirExists(dir.filePath("sub") + "/"));
    QVERIFY(xdirExists(dir.filePath("SUB") + "\\"));
    QVERIFY(!xdirExists(dir.filePath("Data.txt")));
    QVERIFY(!xdirExists(dir.filePath("none")));

    // xcopyFile replaces an existing target. When the target folder or the source is missing it
    // does nothing and creates no folder.
    xcopyFile(dir.filePath("Data.txt"), dir.filePath("sub/copy.txt"));
    QCOMPARE(fileBytes(dir.filePath("sub/copy.txt")), QByteArray("x"));
    writeFile(dir.filePath("Data.txt"), "new");
    xcopyFile(dir.filePath("Data.txt"), dir.filePath("sub/copy.txt")); // replaces
    QCOMPARE(fileBytes(dir.filePath("sub/copy.txt")), QByteArray("new"));
    xcopyFile(dir.filePath("Data.txt"), dir.filePath("nowhere/copy.txt")); // silently nothing
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
    xcopyFile(dir.filePath("missing.txt"), dir.filePath("sub/x.txt"));
    QVERIFY(!QFile::exists(dir.filePath("sub/x.txt")));
}

void TestWorkingFolder::endpoints_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // Text without a port gets port 43.
    QTest::newRow("host") << "whois.verisign-grs.com"
                          << "whois.verisign-grs.com" << 43;
    QTest::newRow("host:port") << "127.0.0.1:4343"
                               << "127.0.0.1" << 4343;
    // Blanks around the text are trimmed before the host and port are split.
    QTest::newRow("blanks") << "  localhost:99 "
                            << "localhost" << 99;
    // An IPv6 host is written in brackets, which are removed from the host.
    QTest::newRow("ipv6") << "[::1]:4343"
                          << "::1" << 4343;
    // A port that is not a number or is above 65535 becomes 0, and isValid is false exactly when
    // the port is 0.
    QTest::newRow("bad port") << "host:abc"
                              << "host" << 0;
    QTest::newRow("port too big") << "host:70000"
                                  << "host" << 0;
}

void TestWorkingFolder::endpoints() {
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    const WhoisEndpoint e = WhoisEndpoint::parse(text);
    QCOMPARE(e.host, host);
    QCOMPARE(int(e.port), port);
    QCOMPARE(e.isValid(), port != 0);
}

// The first store lives in a block, so it is gone before the second one reads. The values found
// later were therefore kept on disk.
void TestWorkingFolder::settingsStore() {
    {
        SettingsStore store;
        // An unset key returns the default given.
        QCOMPARE(store.read("FullWordNum", "1"), QStringLiteral("1"));
        QCOMPARE(store.whoisHost(), QStringLiteral("whois.verisign-grs.com"));
        store.write("FullWordNum", "500");
        // writeFor stores under the named group, separate from plain keys, so read("showHelp")
        // still returns its default.
        store.writeFor("Other", "showHelp", "0");
    }
    SettingsStore again;
    QCOMPARE(again.read("FullWordNum", "1"), QStringLiteral("500"));
    QCOMPARE(again.readFor("Other", "showHelp", "1"), QStringLiteral("0"));
    QCOMPARE(again.read("showHelp", "1"), QStringLiteral("1"));
    // Kept in the test's own configuration folder, never the user's.
    QVERIFY(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tarvello/Tarvello.ini"));
}

void TestWorkingFolder::locatesTheFolder() {
    // With no argument, locate returns TARVELLO_HOME when it is set.
    QCOMPARE(WorkingFolder::locate(), qEnvironmentVariable("TARVELLO_HOME"));
}

// An installed program (its shipped files in ../share/tarvello) keeps its
// working folder in the per-user data folder, though its own folder could be
// written; a program in a build folder keeps it beside itself.
void TestWorkingFolder::installedProgramUsesTheUserDataFolder() {
    // TARVELLO_HOME is cleared so that locate goes by the given program folder.
    const QByteArray home = qgetenv("TARVELLO_HOME");
    qunsetenv("TARVELLO_HOME");
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    QVERIFY(QDir(prefix.path()).mkpath("build"));
    // With no share/tarvello beside it yet, a program folder is its own working folder.
    QCOMPARE(WorkingFolder::locate(prefix.filePath("build")), prefix.filePath("build"));
    QVERIFY(QDir(prefix.path()).mkpath("share/tarvello"));
    // Once ../share/tarvello exists, the program counts as installed. Its working folder is then
    // the user data folder, XDG_DATA_HOME/Tarvello, which exists afterwards.
    const QString data = WorkingFolder::locate(prefix.filePath("bin"));
    QCOMPARE(data, WorkingFolder::userDataFolder());
    QCOMPARE(data, qEnvironmentVariable("XDG_DATA_HOME") + "/Tarvello");
    QVERIFY(QFileInfo(data).isDir());
    qputenv("TARVELLO_HOME", home);
}

void TestWorkingFolder::findsShippedFiles_data() {
    QTest::addColumn<QString>("layout"); // where the file lies, relative to the prefix
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("found"); // relative to the prefix, "" for none
    // shippedFile looks beside the program and in ../share/tarvello relative to it, matching names
    // without regard to case. It returns a null QString when nothing is found.
    QTest::newRow("beside the program") << "bin/Help.rtf"
                                        << "Help.rtf"
                                        << "bin/Help.rtf";
    QTest::newRow("installed help") << "share/tarvello/Help.rtf"
                                    << "Help.rtf"
                                    << "share/tarvello/Help.rtf";
    QTest::newRow("installed word list") << "share/tarvello/wordlists/AllTwoLetter.txt"
                                         << "wordlists/AllTwoLetter.txt"
                                         << "share/tarvello/wordlists/AllTwoLetter.txt";
    QTest::newRow("other letter case") << "share/tarvello/wordlists/AllTwoLetter.txt"
                                       << "Wordlists/alltwoletter.txt"
                                       << "share/tarvello/wordlists/AllTwoLetter.txt";
    QTest::newRow("none") << "share/tarvello/Other.txt"
                          << "Help.rtf"
                          << "";
}

void TestWorkingFolder::findsShippedFiles() {
    QFETCH(QString, layout);
    QFETCH(QString, relative);
    QFETCH(QString, found);
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    // QFileInfo(layout).path() is the folder part of layout, created before the file is written.
    QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(layout).path()));
    writeFile(prefix.filePath(layout), "x\r\n");
    QCOMPARE(WorkingFolder::shippedFile(relative, prefix.filePath("bin")),
             found.isEmpty() ? QString() : prefix.filePath(found));
}

TARVELLO_TEST_MAIN(TestWorkingFolder)
#include "test_working_folder.moc"
