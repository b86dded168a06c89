#include "support/FixturePageNames.h"
#include "support/TestMain.h"

#include <QProcess>

namespace {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tarvello-check; nothing in this process needs to run meanwhile.
Result runExtract(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), args);
    if (!p.waitForFinished(30000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QString fixture(const char *name) {
    return QStringLiteral(TARVELLO_FIXTURES "/pages/") + QLatin1String(name);
}

} // namespace

class TestExtractCommand : public QObject {
    Q_OBJECT
private slots:
    void printsTheNamesOfEachPageInTurn_data();
    void printsTheNamesOfEachPageInTurn();
    void badUsage_data();
    void badUsage();
    void helpDocumentsExtract();

private:
    QString writePage(const QByteArray &bytes);
    QTemporaryDir m_dir;
};

QString TestExtractCommand::writePage(const QByteArray &bytes) {
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("page%1.html").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestExtractCommand::printsTheNamesOfEachPageInTurn_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("out");
    QByteArray both;
    for (const QString &name : kBingNames + kMashableNames)
        both += name.toLatin1() + '\n';
    QTest::newRow("saved pages, one session")
        << QStringList{fixture("bing-serp-abc-2011.htm"), fixture("mashable-article-2010.html"),
                       fixture("bing-serp-abc-2011.htm")}
        << both;
    // A name seen in an earlier file (in any case) is not printed again; 8-bit
    // bytes come out as they were; frame addresses are not followed.
    QTest::newRow("small pages")
        << QStringList{writePage("<a href=\"http://www.example.com/\">x</a> caf\xe9.net"),
                       writePage("EXAMPLE.COM\r\n<frame src=\"http://frame.example.net/f.html\">"),
                       writePage("<p>no names</p>")}
        << QByteArray("example.com\ncaf\xe9.net\n");
}

void TestExtractCommand::printsTheNamesOfEachPageInTurn() {
    QFETCH(QStringList, files);
    QFETCH(QByteArray, out);
    const Result r = runExtract(QStringList{"--extract"} + files);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, out);
    QVERIFY2(r.err.isEmpty(), r.err);
}

void TestExtractCommand::badUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString page = fixture("bing-serp-abc-2011.htm");
    QTest::newRow("no file") << QStringList{"--extract"} << "at least one FILE";
    QTest::newRow("missing file") << QStringList{"--extract", page, "/no/such/page.html"}
                                  << "/no/such/page.html";
    QTest::newRow("folder") << QStringList{"--extract", page, m_dir.path()} << "is a folder";
}

void TestExtractCommand::badUsage() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Result r = runExtract(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message.toLatin1()), r.err);
    QVERIFY2(r.out.isEmpty(), r.out); // nothing printed for the readable files either
}

void TestExtractCommand::helpDocumentsExtract() {
    const Result r = runExtract({"--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("--extract"));
    QVERIFY(r.out.contains("tarvello-check --extract FILE..."));
}

TARVELLO_TEST_MAIN(TestExtractCommand)
#include "test_extract_command.moc"
