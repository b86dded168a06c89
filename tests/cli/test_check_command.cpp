#include "WhoisSimServer.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tarvello-check without blocking the event loop, so the in-process
// server keeps answering.
Result runCheck(const QStringList &args, int timeoutMs = 30000) {
    QProcess p;
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), args);
    QSignalSpy finished(&p, &QProcess::finished);
    if (!finished.wait(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checksAListAndPrintsVerdicts();
    void startsFromTheGivenEntry();
    void secondRunKeepsTheFirstRunsNames();
    void writeFailureIsReportedWithStatus3();
    void badUsage_data();
    void badUsage();
    void helpDocumentsTheOptions();

private:
    QString writeList(const QByteArray &bytes);
    QTemporaryDir m_dir;
    WhoisSimServer m_server;
};

void TestCheckCommand::initTestCase() {
    QVERIFY(m_server.listen());
    m_server.setVerdictFunction(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
}

QString TestCheckCommand::writeList(const QByteArray &bytes) {
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("list%1.txt").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write");
    f.write(bytes);
    return path;
}

void TestCheckCommand::checksAListAndPrintsVerdicts() {
    const QString list = writeList("abc\r\ntakenone\r\nabcdefg.net\r\nlongername\r\n\r\n");
    const QString work = m_dir.filePath("work");
    QDir().mkpath(work);
    const Result r = runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()),
                               "--workdir", work, "--tick-ms", "20", list});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort(); // verdicts come in answer order
    QCOMPARE(lines, (QStringList{"abc.com\tfree\tHigh", "abcdefg.net\tfree\tMid",
                                 "longername.com\tfree\tLow", "takenone.com\ttaken\t-"}));
    QVERIFY2(r.err.contains("names read: 4, free: 3, taken: 1, without verdict: 0"), r.err);
    QFile low(work + "/LowProfile.txt");
    QVERIFY(low.open(QIODevice::ReadOnly));
    QCOMPARE(low.readAll(), QByteArray("longername.com\r\n"));
}

void TestCheckCommand::startsFromTheGivenEntry() {
    const QString list = writeList("one\r\ntwo\r\nthree\r\nfour");
    const Result r = runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()),
                               "--workdir", m_dir.path(), "--tick-ms", "20", "--from", "3", list});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    // The last entry counts although no line break follows it.
    QCOMPARE(lines, (QStringList{"four.com\tfree\tHigh", "three.com\tfree\tMid"}));
}

void TestCheckCommand::secondRunKeepsTheFirstRunsNames() {
    const QString work = m_dir.filePath("again");
    QVERIFY(QDir().mkpath(work));
    const QStringList common = {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()),
                                "--workdir",    work,
                                "--tick-ms",    "20"};
    // Lists written here end their lines with LF alone.
    Result r = runCheck(common + QStringList{writeList("firstrunname\nsecondrunname\n")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(!r.err.contains("kept"), r.err);
    r = runCheck(common + QStringList{writeList("thirdrunname\n")});
    QCOMPARE(r.exitCode, 0);
    const QStringList kept = QDir(work + "/backups").entryList({"LowProfile*.txt"});
    QCOMPARE(kept.size(), 1);
    const QString backup = work + "/backups/" + kept.first();
    QVERIFY2(r.err.contains("free names of an earlier run were kept in " +
                            QDir::toNativeSeparators(backup).toLocal8Bit()),
             r.err);
    QStringList first = QString::fromLatin1(fileBytes(backup)).split("\r\n", Qt::SkipEmptyParts);
    first.sort();
    QCOMPARE(first, (QStringList{"firstrunname.com", "secondrunname.com"}));
    QCOMPARE(fileBytes(work + "/LowProfile.txt"), QByteArray("thirdrunname.com\r\n"));
}

void TestCheckCommand::writeFailureIsReportedWithStatus3() {
    const QString work = m_dir.filePath("blocked");
    QVERIFY(QDir().mkpath(work + "/LowProfile.txt")); // a folder where the file goes
    const Result r =
        runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()), "--workdir",
                  work, "--tick-ms", "20", writeList("longername\r\nabc\r\n")});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains("cannot write " +
                            QDir::toNativeSeparators(work + "/LowProfile.txt").toLocal8Bit()),
             r.err);
    // Every verdict still reaches standard output, and the other lists their files.
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines, (QStringList{"abc.com\tfree\tHigh", "longername.com\tfree\tLow"}));
    QCOMPARE(fileBytes(work + "/SuperHighProfile.txt"), QByteArray("abc.com\r\n"));
}

void TestCheckCommand::badUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString list = QStringLiteral(TARVELLO_FIXTURES "/whois/notfound-1.txt");
    QTest::newRow("no list") << QStringList{} << "exactly one LISTFILE";
    QTest::newRow("missing list") << QStringList{"/no/such/list.txt"} << "does not exist";
    QTest::newRow("folder") << QStringList{QDir::tempPath()} << "is not a file";
    QTest::newRow("from letters") << QStringList{"--from", "x", list} << "--from";
    QTest::newRow("from negative") << QStringList{"--from", "-1", list} << "--from";
    QTest::newRow("from zero") << QStringList{"--from", "0", list} << "--from";
    QTest::newRow("from beyond 2^31") << QStringList{"--from", "2147483648", list} << "--from";
    QTest::newRow("bad host") << QStringList{"--whois-host", "h:0", list} << "HOST:PORT";
    QTest::newRow("bad tick") << QStringList{"--tick-ms", "0", list} << "--tick-ms";
    QTest::newRow("unknown option") << QStringList{"--bogus", list} << "bogus";
}

void TestCheckCommand::badUsage() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Result r = runCheck(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message.toLatin1()), r.err);
    QVERIFY(r.out.isEmpty());
}

void TestCheckCommand::helpDocumentsTheOptions() {
    const Result r = runCheck({"--help"});
    QCOMPARE(r.exitCode, 0);
    for (const char *option : {"--whois-host", "--from", "--workdir", "--tick-ms", "LISTFILE"})
        QVERIFY2(r.out.contains(option), option);
}

TARVELLO_TEST_MAIN(TestCheckCommand)
#include "test_check_command.moc"
