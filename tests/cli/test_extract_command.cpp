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

// The current pages of tests/data/pages.
QString page(const char *name) {
    return QStringLiteral(TARVELLO_TEST_DATA "/pages/") + QLatin1String(name);
}

QByteArray lines(const QStringList &names) {
    QByteArray out;
    for (const QString &name : names)
        out += name.toLatin1() + '\n';
    return out;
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
    // Bing.com of the article was seen on the result page already; the
    // result page read again gives nothing new.
    QStringList mashable = kMashableNames;
    mashable.removeAll("Bing.com");
    QTest::newRow("saved pages, one session")
        << QStringList{fixture("bing-serp-abc-2011.htm"), fixture("mashable-article-2010.html"),
                       fixture("bing-serp-abc-2011.htm")}
        << lines(kBingNames + mashable);
    // Every .com and .net name a person sees on a current page, each once.
    QTest::newRow("news article") << QStringList{page("news-article.html")}
                                  << lines(kNewsArticleNames);
    QTest::newRow("search results")
        << QStringList{page("search-results.html")} << lines(kSearchResultNames);
    QTest::newRow("shop page") << QStringList{page("shop-page.html")} << lines(kShopNames);
    // Pages read by their own character set, as a browser shows them.
    QTest::newRow("UTF-8 page, punctuation after names")
        << QStringList{page("traps/utf8-punctuation.html")} << lines(kUtf8PunctuationNames);
    QTest::newRow("Windows-1252 page")
        << QStringList{page("traps/windows-1252.html")} << lines(kWindows1252Names);
    QTest::newRow("international names")
        << QStringList{page("traps/unicode-name.html")} << lines(kUnicodeNames);
    QTest::newRow("inline script and style")
        << QStringList{page("traps/script-and-style.html")} << lines(kScriptAndStyleNames);
    QTest::newRow("UTF-8 with a byte-order mark, no charset named")
        << QStringList{writePage("\xef\xbb\xbfsite.com\xe2\x80\x9d and more.net\xe2\x80\xa6")}
        << QByteArray("site.com\nmore.net\n");
    // A name seen in an earlier file (in any case) is not printed again; a
    // page in 8-bit text is read as Windows-1252, and its international name
    // printed in ASCII form; frame addresses are not followed (the frame's
    // own host name is a name of the page).
    QTest::newRow("small pages")
        << QStringList{writePage("<a href=\"http://www.example.com/\">x</a> caf\xe9.net"),
                       writePage("EXAMPLE.COM\r\n<frame src=\"http://frame.example.net/f.html\">"),
                       writePage("<p>no names</p>")}
        << QByteArray("example.com\nxn--caf-dma.net\nexample.net\n");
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
