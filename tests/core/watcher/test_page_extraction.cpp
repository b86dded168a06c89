#include "core/watcher/DomainScanner.h"
#include "core/watcher/PageExtractor.h"
#include "support/FixturePageNames.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QSignalSpy>

namespace {

QString readPage(const QString &name) {
    QFile file(QStringLiteral(TARVELLO_FIXTURES "/pages/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestPageExtraction : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void markersBreakLines();
    void realPages_data();
    void realPages();
    void queueFileGetsEveryBatch();
    void unwrittenNamesWaitForTheNextExtraction();
    void forgettingSeenNamesQueuesThemAgain();
    void extractionIsIndependentOfOtherExtractors();

private:
    QTemporaryDir m_dir;
};

void TestPageExtraction::rules_data() {
    QTest::addColumn<QStringList>("pages"); // scanned in turn by one scanner
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("frames");
    const QStringList none;

    QTest::newRow("link")
        << QStringList{"<a href=\"http://www.example.com/index.html\">Example</a>"}
        << QStringList{"example.com"} << none;
    QTest::newRow("plain-text mention")
        << QStringList{"<p>visit example.net today</p>"} << QStringList{"example.net"} << none;
    QTest::newRow("scheme in capitals") << QStringList{"<a href=\"HTTP://WWW.EXAMPLE.NET/\">x</a>"}
                                        << QStringList{"EXAMPLE.NET"} << none;
    QTest::newRow("two leading labels")
        << QStringList{"<a href=\"http://a.b.example.com/\">x</a> or a.b.example.com here"} << none
        << none;
    QTest::newRow("capitals") << QStringList{"Go to WWW.EXAMPLE.COM now"}
                              << QStringList{"EXAMPLE.COM"} << none;
    QTest::newRow("capital initial")
        << QStringList{"Go to www.Example.Net now"} << QStringList{"Example.Net"} << none;
    QTest::newRow("mixed-case ending") << QStringList{"Go to www.example.cOm now"} << none << none;
    QTest::newRow("host then double quote")
        << QStringList{"<a href=\"http://www.example.com\">x</a>"} << none << none;
    QTest::newRow("host then apostrophe")
        << QStringList{"<a href='http://www.example.com'>x</a>"} << none << none;
    QTest::newRow("host then colon")
        << QStringList{"<a href=\"http://www.example.com:8080/\">x</a>"} << none << none;
    QTest::newRow("host then question mark")
        << QStringList{"<a href=\"http://www.example.net?q=1\">x</a>"} << none << none;
    QTest::newRow("host then space")
        << QStringList{"http://www.example.com and more"} << QStringList{"example.com"} << none;
    QTest::newRow("host ends the page")
        << QStringList{"see http://www.example.net"} << QStringList{"example.net"} << none;
    QTest::newRow(".org on an address line with .net")
        << QStringList{"<a href=\"http://www.example.org/go?to=example.net\">x</a>"}
        << QStringList{"example.org"} << none;
    QTest::newRow(".org elsewhere")
        << QStringList{"<a href=\"http://www.example.org/\">x</a> example.org"} << none << none;
    QTest::newRow(".community") << QStringList{"Join the example.community forum"}
                                << QStringList{"example.com"} << none;
    QTest::newRow("mailto") << QStringList{"<a href=\"mailto:info@example.com\">mail</a>"} << none
                            << none;
    QTest::newRow("bare e-mail") << QStringList{"Write to info@example.net today"}
                                 << QStringList{"info@example.net"} << none;
    QTest::newRow("at-sign on an address line goes to the text rule")
        << QStringList{"<a href=\"http://user@www.example.com/\">x</a>"}
        << QStringList{"example.com"} << none;
    QTest::newRow("excluded host goes to the text rule")
        << QStringList{"<img src=\"http://l.yimg.com/a/logo.gif\">"} << QStringList{"yimg.com"}
        << none;
    QTest::newRow("name at the start of a line")
        << QStringList{"first line\r\nexample.com is reserved\rexample.net too"}
        << QStringList{"example.com", "example.net"} << none;
    QTest::newRow("lone LF stays inside the line")
        << QStringList{"first\nexample.com"} << QStringList{"first\nexample.com"} << none;
    QTest::newRow(".com wins over an earlier .net")
        << QStringList{"<b>example.net</b><i>example.com</i>"} << QStringList{"example.com"}
        << none;
    QTest::newRow("https keeps its s")
        << QStringList{"<a href='https://twitter.com/x'>t</a> <a href='https://www.example.com/'>"}
        << QStringList{"httpstwitter.com", "example.com"} << none;
    QTest::newRow("seen earlier in another letter case")
        << QStringList{"example.com here", "EXAMPLE.COM there, Example.com"}
        << QStringList{"example.com"} << none;
    QTest::newRow("tail of an earlier name")
        << QStringList{"myexample.com", "example.com and ample.com"} << QStringList{"myexample.com"}
        << none;
    QTest::newRow("longer name after its tail")
        << QStringList{"example.com", "myexample.com"}
        << QStringList{"example.com", "myexample.com"} << none;
    QTest::newRow("no names") << QStringList{"<p>Nothing to see here.</p>"} << none << none;
    QTest::newRow("empty page") << QStringList{""} << none << none;
    QTest::newRow("frameset")
        << QStringList{"<frame src=\"http://www.example.com/left.html\" name=\"left\">"
                       "<FRAME SRC=\"http://www.example.net/right.html\">"}
        << none << QStringList{"www.example.com/left.html ", "www.example.net/right.html"};
    QTest::newRow("frame on the last line")
        << QStringList{"<frame src=\"http://127.0.0.1:8080/page.html\">"} << none
        << QStringList{"127.0.0.1:8080/page.html"};
}

void TestPageExtraction::rules() {
    QFETCH(QStringList, pages);
    QFETCH(QStringList, names);
    QFETCH(QStringList, frames);
    DomainScanner scanner;
    QStringList gotNames, gotFrames;
    for (const QString &page : pages) {
        const DomainScanner::Page p = scanner.scanPage(page);
        gotNames += p.names;
        gotFrames += p.frames;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotFrames, frames);
    QString seen;
    for (const QString &name : names)
        seen += name + "\r\n";
    QCOMPARE(scanner.seenNames(), seen);
}

void TestPageExtraction::markersBreakLines() {
    QCOMPARE(markPageLines(u"a HTTP://x.com/y <frameset><FRAME src=z.net?q x.COM/ x.net"),
             QString("a \r\nhttp://x.com/\r\ny \r\n<Frameset>\r\n<Frame src=z.net?\r\nq x.COM/ "
                     "x.net"));
}

void TestPageExtraction::realPages_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("bing") << QStringList{"bing-serp-abc-2011.htm"} << kBingNames;
    QTest::newRow("mashable") << QStringList{"mashable-article-2010.html"} << kMashableNames;
    QTest::newRow("mashable, then mashable again")
        << QStringList{"mashable-article-2010.html", "mashable-article-2010.html"}
        << kMashableNames;
    QTest::newRow("bing, then mashable")
        << QStringList{"bing-serp-abc-2011.htm", "mashable-article-2010.html"}
        << kBingNames + kMashableNames;
}

void TestPageExtraction::realPages() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    const QString queue =
        m_dir.filePath(QStringLiteral("real-%1.txt").arg(QTest::currentDataTag()));
    PageExtractor extractor(queue);
    QStringList found;
    QByteArray expectedFile;
    for (const QString &file : files) {
        const QStringList batch = extractor.extractPageDomains(readPage(file));
        found += batch;
        for (const QString &name : batch)
            expectedFile += name.toLatin1() + "\r\n";
        expectedFile += "\r\n";
    }
    QCOMPARE(found, names);
    QCOMPARE(extractor.queuedCount(), names.size());
    QCOMPARE(fileBytes(queue), expectedFile);
}

void TestPageExtraction::queueFileGetsEveryBatch() {
    const QString queue = m_dir.filePath("batches.txt");
    PageExtractor extractor(queue);
    QSignalSpy ended(&extractor, &PageExtractor::extractionEnded);
    QSignalSpy frames(&extractor, &PageExtractor::frameFound);
    extractor.extractPageDomains("a.example.com and b.example.net");
    extractor.extractPageDomains("<p>none</p>");
    // The frame rule takes the two lines after the frame tag, names and all.
    extractor.extractPageDomains("<frame src=\"http://c.example.com/x.html\">third.com");
    QCOMPARE(fileBytes(queue), QByteArray("example.com\r\nexample.net\r\n\r\n\r\n\r\n"));
    QCOMPARE(extractor.queuedCount(), 2);
    QCOMPARE(ended.count(), 3);
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toString(), QString("c.example.com/x.htmlthird.com"));
    QVERIFY(extractor.pendingNames().isEmpty());
}

void TestPageExtraction::unwrittenNamesWaitForTheNextExtraction() {
    // A folder where the queue file should be: appending fails.
    const QString queue = m_dir.filePath("blocked.txt");
    QVERIFY(QDir().mkpath(queue));
    PageExtractor extractor(queue);
    QSignalSpy ended(&extractor, &PageExtractor::extractionEnded);
    QCOMPARE(extractor.extractPageDomains("one.com"), QStringList{"one.com"});
    QCOMPARE(ended.count(), 1);
    QCOMPARE(extractor.queuedCount(), 0); // counted only once written
    QCOMPARE(extractor.pendingNames(), QStringList{"one.com"});
    QVERIFY(QDir().rmdir(queue));
    extractor.extractPageDomains("two.com and one.com");
    QCOMPARE(fileBytes(queue), QByteArray("one.com\r\ntwo.com\r\n\r\n"));
    QCOMPARE(extractor.queuedCount(), 2);
}

void TestPageExtraction::forgettingSeenNamesQueuesThemAgain() {
    const QString queue = m_dir.filePath("forget.txt");
    QVERIFY(QDir().mkpath(queue));
    PageExtractor extractor(queue);
    extractor.extractPageDomains("pending.com"); // cannot be written yet
    QVERIFY(QDir().rmdir(queue));
    extractor.extractPageDomains("seen.com");
    extractor.forgetSeenNames();
    QCOMPARE(extractor.seenNames(), QString());
    QCOMPARE(extractor.extractPageDomains("seen.com, en.com"), QStringList{"seen.com"});
    QCOMPARE(extractor.queuedCount(), 3);

    // Names recorded but not yet written stay queued once.
    const QString blocked = m_dir.filePath("forget2.txt");
    QVERIFY(QDir().mkpath(blocked));
    PageExtractor second(blocked);
    second.extractPageDomains("kept.com");
    second.forgetSeenNames();
    QCOMPARE(second.seenNames(), QString("kept.com\r\n"));
    QVERIFY(QDir().rmdir(blocked));
    second.extractPageDomains("kept.com");
    QCOMPARE(fileBytes(blocked), QByteArray("kept.com\r\n\r\n"));
}

void TestPageExtraction::extractionIsIndependentOfOtherExtractors() {
    // Two watchers' extractions share nothing but the folder: no scratch file.
    const QString a = m_dir.filePath("a.txt"), b = m_dir.filePath("b.txt");
    PageExtractor first(a), second(b);
    first.extractPageDomains("one.com");
    second.extractPageDomains("one.com two.net");
    QCOMPARE(fileBytes(a), QByteArray("one.com\r\n\r\n"));
    QCOMPARE(fileBytes(b), QByteArray("one.com\r\ntwo.net\r\n\r\n"));
    QCOMPARE(QDir(m_dir.path()).entryList({"SearchOutput*"}), QStringList());
}

TARVELLO_TEST_MAIN(TestPageExtraction)
#include "test_page_extraction.moc"
