/*
 * Tests how pages become domain names and how those names reach the queue file. rules feeds one or
 * more pages through a single DomainScanner and compares the names and frame sources it returns,
 * in order, along with its seenNames record. frameAddresses checks frameAddress on its own. The
 * later tests drive PageExtractor, which writes each batch to a queue file followed by a blank
 * line and counts only the names actually written. trapPages checks that DomainScanner and
 * NameHarvest agree on pages read through decodePage, and pageCharacterSet checks how decodePage
 * chooses a character set.
 */
#include "core/names/PageText.h"
#include "core/sources/NameHarvest.h"
#include "core/watcher/DomainScanner.h"
#include "core/watcher/PageExtractor.h"
#include "support/FixturePageNames.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QSignalSpy>

namespace {

// A saved page: a shared real one, or one of this project's current pages
// ("data/..." names a file of tests/data/pages).
QString readPage(const QString &name) {
    // The "data/" prefix selects the project's test-data folder, and mid(5) drops those five
    // characters, so "data/shop-page.html" is read from TARVELLO_TEST_DATA/pages/shop-page.html.
    // Any other name is read from the shared fixtures folder.
    const QString path = name.startsWith(QStringLiteral("data/"))
                             ? QStringLiteral(TARVELLO_TEST_DATA "/pages/") + name.mid(5)
                             : QStringLiteral(TARVELLO_FIXTURES "/pages/") + name;
    QFile file(path);
    // A missing fixture stops the whole run with qFatal instead of failing a single row.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(name));
    // The bytes are taken as UTF-8 here, not passed through decodePage.
    return QString::fromUtf8(file.readAll());
}

// The names but those seen on an earlier page.
QStringList without(QStringList names, const QStringList &seen) {
    // removeAll drops every copy and compares case-sensitively, so callers must pass the exact
    // spelling used in the expected list, such as "Bing.com".
    for (const QString &name : seen)
        names.removeAll(name);
    return names;
}

} // namespace

class TestPageExtraction : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void frameAddresses_data();
    void frameAddresses();
    void framesAreResolvedAgainstThePage();
    void realPages_data();
    void realPages();
    void trapPages_data();
    void trapPages();
    void pageCharacterSet_data();
    void pageCharacterSet();
    void queueFileGetsEveryBatch();
    void unwrittenNamesWaitForTheNextExtraction();
    void forgettingSeenNamesQueuesThemAgain();
    void extractionIsIndependentOfOtherExtractors();

private:
    // Created once for the test object and never cleared, so its files outlive each test and row.
    // Every test therefore uses its own file names.
    QTemporaryDir m_dir;
};

void TestPageExtraction::rules_data() {
    QTest::addColumn<QStringList>("pages"); // scanned in turn by one scanner
    QTest::addColumn<QStringList>("names");
    // Frame sources, in page order, with character references decoded: "&amp;" in the frameset row
    // comes back as "&".
    QTest::addColumn<QStringList>("frames");
    const QStringList none;
    const QStringList example = {"example.com"};

    QTest::newRow("link")
        << QStringList{"<a href=\"http://www.example.com/index.html\">Example</a>"} << example
        << none;
    QTest::newRow("plain-text mention")
        << QStringList{"<p>visit example.net today</p>"} << QStringList{"example.net"} << none;
    QTest::newRow("scheme in capitals") << QStringList{"<a href=\"HTTP://WWW.EXAMPLE.NET/\">x</a>"}
                                        << QStringList{"EXAMPLE.NET"} << none;
    QTest::newRow("https") << QStringList{"<a href='https://github.com/x'>x</a>"}
                           << QStringList{"github.com"} << none;
    QTest::newRow("https in capitals, no slash")
        << QStringList{"<a href=\"HTTPS://shop.com\">shop</a>"} << QStringList{"shop.com"} << none;
    // Only the registrable form is kept. Subdomains are dropped, so "cdn.fastpixel.net" gives
    // "fastpixel.net" and "a.b.example.com" gives "example.com".
    QTest::newRow("registrable form")
        << QStringList{"<img src=\"https://cdn.fastpixel.net/a.png\"> a.b.example.com"}
        << QStringList{"fastpixel.net", "example.com"} << none;
    QTest::newRow("capitals") << QStringList{"Go to WWW.EXAMPLE.COM now"}
                              << QStringList{"EXAMPLE.COM"} << none;
    QTest::newRow("capital initial")
        << QStringList{"Go to www.Example.Net now"} << QStringList{"Example.Net"} << none;
    // The ending may be all lower case, all upper case or have a capital initial ("Net"), but the
    // mixed "cOm" gives no name.
    QTest::newRow("mixed-case ending") << QStringList{"Go to www.example.cOm now"} << none << none;
    QTest::newRow("host then double quote")
        << QStringList{"<a href=\"http://www.example.com\">x</a>"} << example << none;
    QTest::newRow("host then apostrophe")
        << QStringList{"<a href='http://www.example.com'>x</a>"} << example << none;
    QTest::newRow("host then port")
        << QStringList{"<a href=\"http://www.example.com:8080/\">x</a>"} << example << none;
    // Each of these characters ends a host, just as a quote or a port does in the rows above.
    QTest::newRow("host then ? # ; ) < > &")
        << QStringList{"http://a.com?q=1 b.com#top c.com; (d.com) <i>e.com</i> f.com&amp;"}
        << QStringList{"a.com", "b.com", "c.com", "d.com", "e.com", "f.com"} << none;
    QTest::newRow("comma and full stop after a name")
        << QStringList{"Her site, freshbakery.net, lists forty. See pixel.com."}
        << QStringList{"freshbakery.net", "pixel.com"} << none;
    QTest::newRow("line feed and tab end a name")
        << QStringList{"first\nexample.com\tsecond.net\n"}
        << QStringList{"example.com", "second.net"} << none;
    // For e-mail addresses only the part after @ counts, whatever dots the mailbox part holds.
    QTest::newRow("e-mail: the part after @")
        << QStringList{"Write to info@catfoodplus.com or first.last@example.net"}
        << QStringList{"catfoodplus.com", "example.net"} << none;
    QTest::newRow("mailto") << QStringList{"<a href=\"mailto:info@example.com\">mail</a>"}
                            << example << none;
    // Percent escapes are undone before scanning, and twice-escaped text is undone twice: %253A
    // becomes %3A, which becomes ":".
    QTest::newRow("percent-escaped address")
        << QStringList{"<a href=\"/share?url=http%3A%2F%2Fmashable.com%2F2010\">x</a>"}
        << QStringList{"mashable.com"} << none;
    QTest::newRow("escaped twice")
        << QStringList{"u=https%253A%252F%252Fwww.example.com%252F"} << example << none;
    // Script-style escaped slashes are undone too, and the cdn. subdomain is then dropped.
    QTest::newRow("script text") << QStringList{"u=\"https:\\/\\/cdn.example.com\\/x.js\""}
                                 << example << none;
    // Only .com and .net endings are harvested. The .org name is refused, while a .com name that
    // merely begins with "ORG" is kept.
    QTest::newRow("org: the ending only")
        << QStringList{"pixelforge.com, georgetown.net, ORGANIC.com and example.org"}
        << QStringList{"pixelforge.com", "georgetown.net", "ORGANIC.com"} << none;
    // The .org host itself gives nothing, but the .net name in its query string still counts.
    QTest::newRow(".org address with a .com in it")
        << QStringList{"<a href=\"http://www.example.org/go?to=example.net\">x</a>"}
        << QStringList{"example.net"} << none;
    // A .com or .net followed by further labels or letters is not a match.
    QTest::newRow("other endings")
        << QStringList{"shop.com.au example.co.uk example.community example.network x.com.br"}
        << none << none;
    QTest::newRow("excluded hosts, by any rule")
        << QStringList{"<img src=\"http://l.yimg.com/a/logo.gif\"> yahoo.com mail.Yahoo.com "
                       "<a href=\"https://www.afternic.com/forsale/x.com\">"}
        << none << none;
    // A name right after "/" is a path segment, not a host.
    QTest::newRow("path segment is no host")
        << QStringList{"https://reviews.example.org/sites/shop.com and /shop.net"} << none << none;
    // A name joined to "_" or following an escaped dot is part of a longer word and is refused.
    QTest::newRow("part of a longer word")
        << QStringList{"my_site.com example.com_v2 %2Eshop.com"} << none << none;
    QTest::newRow("letters of other scripts make an international name")
        << QStringList{"caf\u00e9.com x\u00e9example.com"}
        << QStringList{"xn--caf-dma.com", "xn--xexample-b1a.com"} << none;
    QTest::newRow("mailbox part before @ is no host")
        << QStringList{"bob.smith.com@example.net"} << QStringList{"example.net"} << none;
    // Labels that begin or end with a hyphen, empty labels and a 64-character label are all
    // refused.
    QTest::newRow("malformed labels")
        << QStringList{"-bad.com bad-.com a..b.com " + QString(64, QLatin1Char('x')) + ".com"}
        << none << none;
    QTest::newRow("dots around a name") << QStringList{"domain=.example.net; Visit example.com..."}
                                        << QStringList{"example.net", "example.com"} << none;
    // The second page repeats the name in other letter cases, so it returns nothing. Seen matching
    // ignores case, and the first spelling is the one recorded.
    QTest::newRow("seen earlier in another letter case")
        << QStringList{"example.com here", "EXAMPLE.COM there, Example.com"} << example << none;
    // Seen matching compares whole names: "example.com" is not treated as seen because
    // "myexample.com" ends with it.
    QTest::newRow("names sharing a tail are distinct")
        << QStringList{"myexample.com", "example.com and ample.com"}
        << QStringList{"myexample.com", "example.com", "ample.com"} << none;
    // All three hosts reduce to one registrable name, which is returned once.
    QTest::newRow("a name and its subdomain")
        << QStringList{"www.example.com shop.example.com example.com"} << example << none;
    QTest::newRow("no names") << QStringList{"<p>Nothing to see here.</p>"} << none << none;
    QTest::newRow("empty page") << QStringList{""} << none << none;
    // Frame sources are found whatever the case of the tag and attribute and whatever the quoting.
    // The host inside a frame source also yields a name.
    QTest::newRow("frameset")
        << QStringList{"<frameset cols=\"50%,50%\"><frame src=\"http://www.example.com/left.html\" "
                       "name=\"left\"><FRAME SRC='right.html?a=1&amp;b=2'><frame name=x "
                       "src=menu.html></frameset>"}
        << example
        << QStringList{"http://www.example.com/left.html", "right.html?a=1&b=2", "menu.html"};
    // A frame without src yields nothing. An iframe's src is not reported as a frame, and
    // "ad.html" holds no name.
    QTest::newRow("frame without src, iframe")
        << QStringList{"<frame name=\"x\"><iframe src=\"ad.html\"></iframe>"} << none << none;
}

void TestPageExtraction::rules() {
    QFETCH(QStringList, pages);
    QFETCH(QStringList, names);
    QFETCH(QStringList, frames);
    // One scanner serves every page of a row, so a name seen on an earlier page is not returned
    // again.
    DomainScanner scanner;
    QStringList gotNames, gotFrames;
    for (const QString &page : pages) {
        const DomainScanner::Page p = scanner.scanPage(page);
        gotNames += p.names;
        gotFrames += p.frames;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotFrames, frames);
    // seenNames holds each returned name followed by CRLF, in the order found. The "registrable
    // form" row, for example, gives "fastpixel.net\r\nexample.com\r\n".
    QString seen;
    for (const QString &name : names)
        seen += name + "\r\n";
    QCOMPARE(scanner.seenNames(), seen);
}

void TestPageExtraction::frameAddresses_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("address"); // "" for a frame that is not followed
    // The page sits in a folder, so a relative source resolves into /2026/ while a root-relative
    // one leaves it.
    const QString page = QStringLiteral("https://news.example.com/2026/frames.html");
    QTest::newRow("absolute") << page << "http://www.example.net/left.html"
                              << "http://www.example.net/left.html";
    QTest::newRow("relative") << page << "menu.html"
                              << "https://news.example.com/2026/menu.html";
    QTest::newRow("from the root") << page << "/top.html"
                                   << "https://news.example.com/top.html";
    QTest::newRow("scheme-relative") << page << "//cdn.example.net/f.html"
                                     << "https://cdn.example.net/f.html";
    // Blanks around the source are trimmed before it is resolved.
    QTest::newRow("blanks around") << page << " menu.html "
                                   << "https://news.example.com/2026/menu.html";
    // Only http and https results are followed. javascript, about, data and ftp sources give an
    // empty URL.
    QTest::newRow("javascript") << page << "javascript:void(0)"
                                << "";
    QTest::newRow("about:blank") << page << "about:blank"
                                 << "";
    QTest::newRow("data") << page << "data:text/html,<p>x</p>"
                          << "";
    QTest::newRow("ftp") << page << "ftp://files.example.com/a.html"
                         << "";
    // Without a page address a relative source cannot be resolved, and the frame is not followed.
    QTest::newRow("relative, page address unknown") << ""
                                                    << "menu.html"
                                                    << "";
}

void TestPageExtraction::frameAddresses() {
    QFETCH(QString, page);
    QFETCH(QString, source);
    QFETCH(QString, address);
    // An empty QUrl's toString() is "", which is how the "not followed" rows compare.
    QCOMPARE(frameAddress(QUrl(page), source).toString(), address);
}

void TestPageExtraction::framesAreResolvedAgainstThePage() {
    PageExtractor extractor(m_dir.filePath("frames.txt"));
    QSignalSpy frames(&extractor, &PageExtractor::frameFound);
    // Given the page's URL, each frame source is resolved against it and reported through
    // frameFound.
    extractor.extractPageDomains("<frame src=\"menu.html\"><frame src=\"javascript:x()\">"
                                 "<frame src=\"https://other.example.net/\">",
                                 QUrl("http://127.0.0.1:8080/site/index.html"));
    // The javascript frame is dropped, so only two of the three are reported. They arrive in page
    // order, keeping the page's port and folder.
    QCOMPARE(frames.count(), 2);
    QCOMPARE(frames.at(0).at(0).toString(), QString("http://127.0.0.1:8080/site/menu.html"));
    QCOMPARE(frames.at(1).at(0).toString(), QString("https://other.example.net/"));
}

void TestPageExtraction::realPages_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("bing") << QStringList{"bing-serp-abc-2011.htm"} << kBingNames;
    QTest::newRow("mashable") << QStringList{"mashable-article-2010.html"} << kMashableNames;
    // The same page twice in one extractor gives its names only once.
    QTest::newRow("mashable, then mashable again")
        << QStringList{"mashable-article-2010.html", "mashable-article-2010.html"}
        << kMashableNames;
    // The second batch holds only names the first page did not give, so "Bing.com" is left out of
    // it.
    QTest::newRow("bing, then mashable")
        << QStringList{"bing-serp-abc-2011.htm", "mashable-article-2010.html"}
        << kBingNames + without(kMashableNames, {"Bing.com"});
    QTest::newRow("news article") << QStringList{"data/news-article.html"} << kNewsArticleNames;
    QTest::newRow("search results")
        << QStringList{"data/search-results.html"} << kSearchResultNames;
    QTest::newRow("shop page") << QStringList{"data/shop-page.html"} << kShopNames;
    // catfoodplus.com was already given by the news article, so the shop page does not return it
    // again.
    QTest::newRow("shop page after the news article")
        << QStringList{"data/news-article.html", "data/shop-page.html"}
        << kNewsArticleNames + without(kShopNames, {"catfoodplus.com"});
}

void TestPageExtraction::realPages() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    // The queue file is named after the row's data tag, so rows in the shared m_dir never append
    // to each other's files.
    const QString queue =
        m_dir.filePath(QStringLiteral("real-%1.txt").arg(QTest::currentDataTag()));
    PageExtractor extractor(queue);
    QStringList found;
    QByteArray expectedFile;
    for (const QString &file : files) {
        const QStringList batch = extractor.extractPageDomains(readPage(file));
        found += batch;
        // Each batch is written as its names in Latin-1 with CRLF, then a lone CRLF. An empty
        // batch still writes that line, so the "mashable again" row ends with two blank lines.
        for (const QString &name : batch)
            expectedFile += name.toLatin1() + "\r\n";
        expectedFile += "\r\n";
    }
    QCOMPARE(found, names);
    // queuedCount counts written names. Here every write succeeds, so it equals the number of
    // names returned.
    QCOMPARE(extractor.queuedCount(), names.size());
    QCOMPARE(fileBytes(queue), expectedFile);
}

void TestPageExtraction::trapPages_data() {
    QTest::addColumn<QString>("file"); // in tests/data/pages/traps, read as bytes
    QTest::addColumn<QStringList>("names");
    QTest::newRow("inline script and style") << "script-and-style.html" << kScriptAndStyleNames;
    QTest::newRow("invisible characters inside names")
        << "invisible-characters.html" << kInvisibleCharacterNames;
    QTest::newRow("dots as character references") << "escaped-dots.html" << kEscapedDotNames;
    QTest::newRow("names split over elements") << "split-names.html" << kSplitNames;
    QTest::newRow("UTF-8 punctuation after names")
        << "utf8-punctuation.html" << kUtf8PunctuationNames;
    QTest::newRow("Windows-1252 page") << "windows-1252.html" << kWindows1252Names;
    QTest::newRow("labels starting with _") << "underscore-labels.html" << kUnderscoreLabelNames;
    QTest::newRow("international names") << "unicode-name.html" << kUnicodeNames;
}

void TestPageExtraction::trapPages() {
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFile f(QStringLiteral(TARVELLO_TEST_DATA "/pages/traps/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Without a content type, decodePage chooses the character set from a byte-order mark, a meta
    // tag or the bytes themselves.
    const QString page = decodePage(f.readAll());
    DomainScanner scanner;
    // Each row uses a fresh scanner, so no name is suppressed as already seen.
    QCOMPARE(scanner.scanPage(page).names, names);
    // The list builder's harvest reads pages by the same rules.
    NameHarvest harvest;
    harvest.harvestPage(page);
    QCOMPARE(harvest.names(), names);
}

void TestPageExtraction::pageCharacterSet_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("contentType"); // the HTTP header, when known
    QTest::addColumn<QString>("text");
    const QByteArray utf8 = "x\xe2\x80\x9cy"; // x“y
    const QString quoted = QStringLiteral("x\u201cy");
    QTest::newRow("valid UTF-8") << utf8 << QByteArray() << quoted;
    // Bytes that are not valid UTF-8 are read as Windows-1252 and give the same text as the UTF-8
    // row.
    QTest::newRow("not UTF-8: Windows-1252") << QByteArray("x\x93y") << QByteArray() << quoted;
    // The byte-order mark is dropped from the decoded text.
    QTest::newRow("UTF-8 byte-order mark") << "\xef\xbb\xbf" + utf8 << QByteArray() << quoted;
    // The length 8 is given because the literal holds zero bytes, and a plain const char* would
    // stop at the first one.
    QTest::newRow("UTF-16 byte-order mark")
        << QByteArray("\xff\xfex\0\x1c\x20y\0", 8) << QByteArray() << quoted;
    // A byte-order mark outranks the charset the header names.
    QTest::newRow("byte-order mark over the header")
        << "\xef\xbb\xbf" + utf8 << QByteArray("text/html; charset=windows-1252") << quoted;
    // The header outranks the meta tag. Its parameter name is matched regardless of case and its
    // quotes are removed. The meta tag's text stays in the output.
    QTest::newRow("header over meta") << QByteArray("<meta charset=\"utf-8\">x\x93y")
                                      << QByteArray("text/html; Charset=\"cp1252\"")
                                      << QStringLiteral("<meta charset=\"utf-8\">") + quoted;
    // The meta tag and attribute are matched regardless of case, and an unquoted value is
    // accepted.
    QTest::newRow("meta charset") << QByteArray("<META CHARSET=windows-1252>x\x93y") << QByteArray()
                                  << QStringLiteral("<META CHARSET=windows-1252>") + quoted;
    // The ISO-8859-1 label is read as Windows-1252, so the two bytes become two characters rather
    // than one UTF-8 character.
    QTest::newRow("meta http-equiv, iso-8859-1 read as Windows-1252")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
                      "\xc3\xa9")
        << QByteArray()
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=ISO-8859-1\">\u00c3\u00a9");
    // A supported character set other than UTF-8 or Windows-1252 named in a meta tag is honoured
    // too.
    QTest::newRow("meta naming another character set")
        << QByteArray("<meta charset=\"koi8-r\">\xc1") << QByteArray()
        << QStringLiteral("<meta charset=\"koi8-r\">\u0430");
    // An unknown charset name, and a header without one, fall back to reading the bytes, which
    // here are valid UTF-8.
    QTest::newRow("unknown character set: by the bytes")
        << "<meta charset=\"no-such-set\">" + utf8 << QByteArray("text/html")
        << QStringLiteral("<meta charset=\"no-such-set\">") + quoted;
}

void TestPageExtraction::pageCharacterSet() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, text);
    QCOMPARE(decodePage(bytes, contentType), text);
}

void TestPageExtraction::queueFileGetsEveryBatch() {
    const QString queue = m_dir.filePath("batches.txt");
    PageExtractor extractor(queue);
    QSignalSpy ended(&extractor, &PageExtractor::extractionEnded);
    QSignalSpy frames(&extractor, &PageExtractor::frameFound);
    // Both subdomains reduce to their registrable names, giving a batch of two.
    extractor.extractPageDomains("a.example.com and b.example.net");
    // A page with no names still writes its blank end-of-batch line and still ends an extraction.
    extractor.extractPageDomains("<p>none</p>");
    // example.com in the frame is already seen, so only third.com is queued, but the frame itself
    // is still reported.
    extractor.extractPageDomains("<frame src=\"http://c.example.com/x.html\">third.com");
    QCOMPARE(fileBytes(queue),
             QByteArray("example.com\r\nexample.net\r\n\r\n\r\nthird.com\r\n\r\n"));
    QCOMPARE(extractor.queuedCount(), 3);
    // extractionEnded fires once for every call, even when the batch is empty.
    QCOMPARE(ended.count(), 3);
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toString(), QString("http://c.example.com/x.html"));
    // Every name reached the file, so none is left pending.
    QVERIFY(extractor.pendingNames().isEmpty());
}

void TestPageExtraction::unwrittenNamesWaitForTheNextExtraction() {
    // A folder where the queue file should be: appending fails.
    const QString queue = m_dir.filePath("blocked.txt");
    // A folder is made at the queue path, so the file cannot be opened for appending.
    QVERIFY(QDir().mkpath(queue));
    PageExtractor extractor(queue);
    QSignalSpy ended(&extractor, &PageExtractor::extractionEnded);
    // The batch is returned even though it could not be written.
    QCOMPARE(extractor.extractPageDomains("one.com"), QStringList{"one.com"});
    QCOMPARE(ended.count(), 1);
    QCOMPARE(extractor.queuedCount(), 0); // counted only once written
    QCOMPARE(extractor.pendingNames(), QStringList{"one.com"});
    // With the folder gone, the next extraction writes the pending name first and the new one
    // after it, both in a single batch. The repeated one.com is already seen and is not added
    // again.
    QVERIFY(QDir().rmdir(queue));
    extractor.extractPageDomains("two.com and one.com");
    QCOMPARE(fileBytes(queue), QByteArray("one.com\r\ntwo.com\r\n\r\n"));
    QCOMPARE(extractor.queuedCount(), 2);
}

void TestPageExtraction::forgettingSeenNamesQueuesThemAgain() {
    const QString queue = m_dir.filePath("forget.txt");
    QVERIFY(QDir().mkpath(queue));
    PageExtractor extractor(queue);
    // This write fails, so pending.com stays pending.
    extractor.extractPageDomains("pending.com"); // cannot be written yet
    QVERIFY(QDir().rmdir(queue));
    // The file can now be written, so pending.com and seen.com are written together.
    extractor.extractPageDomains("seen.com");
    extractor.forgetSeenNames();
    QCOMPARE(extractor.seenNames(), QString());
    // After forgetting, seen.com is new again, and SEEN.com on the same page is dropped as a case
    // duplicate. That makes three names written in all.
    QCOMPARE(extractor.extractPageDomains("seen.com, SEEN.com"), QStringList{"seen.com"});
    QCOMPARE(extractor.queuedCount(), 3);

    // Names recorded but not yet written stay queued once.
    const QString blocked = m_dir.filePath("forget2.txt");
    QVERIFY(QDir().mkpath(blocked));
    PageExtractor second(blocked);
    second.extractPageDomains("kept.com");
    second.forgetSeenNames();
    // A name still pending is kept in the seen record, so forgetting does not let it be queued a
    // second time.
    QCOMPARE(second.seenNames(), QString("kept.com\r\n"));
    QVERIFY(QDir().rmdir(blocked));
    second.extractPageDomains("kept.com");
    // kept.com appears once, in a single batch.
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
    // No SearchOutput* file may appear in the shared folder.
    QCOMPARE(QDir(m_dir.path()).entryList({"SearchOutput*"}), QStringList());
}

TARVELLO_TEST_MAIN(TestPageExtraction)
#include "test_page_extraction.moc"
