/*
 * Checks how search-engine result pages become a list of names. Names ending in .com or .net are
 * harvested from page text, leaving out engine hosts and dropping repeats. The engine's
 * result-count marker is read, and page addresses and copy file names are formed from the search
 * text. ListBuild ties these together: the build test asks it for each page's start and address
 * and feeds pages to harvestPage while it returns true. It then checks the names found, the target
 * cut to the result total and the total read, and writeList puts the names into BrowserSearch.txt
 * and a copy under searches.
 */
#include "core/sources/ListBuild.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"
#include "support/FixturePageNames.h"
#include "support/SourcesTesting.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

class TestListBuild : public QObject {
    Q_OBJECT
private slots:
    void harvest_data();
    void harvest();
    void harvestAcrossPages();
    void harvestRealPage_data();
    void harvestRealPage();
    void resultCount_data();
    void resultCount();
    void addresses_data();
    void addresses();
    void targets();
    void copyName_data();
    void copyName();
    void settingsHosts();
    void build_data();
    void build();
    void writeList();
};

void TestListBuild::harvest_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("names");
    const QStringList example = {"example.com"};
    QTest::newRow("www. host, then /") << "<a href=\"http://www.example.com/x\">" << example;
    QTest::newRow("www. host, then a blank") << "see http://www.example.com for more" << example;
    QTest::newRow("www. host at the end") << "http://www.example.com" << example;
    QTest::newRow("bare host") << "<a href=\"http://example.com/\">" << example;
    QTest::newRow("news. host") << "<a href=\"http://news.example.com/today\">" << example;
    QTest::newRow("a.b. host") << "<a href=\"http://a.b.example.com/\">" << example;
    QTest::newRow("https, no slash")
        << "<a href=\"https://shop.example.net\">" << QStringList{"example.net"};
    // co.uk ends in neither .com nor .net, so nothing is found.
    QTest::newRow("co.uk") << "<a href=\"http://www.example.co.uk/\">" << QStringList{};
    // Names keep the case they were written in.
    QTest::newRow("capitals") << "<a href=\"http://WWW.EXAMPLE.NET/\">"
                              << QStringList{"EXAMPLE.NET"};
    // .Com is accepted but .cOm is not, so only some case forms of the ending count.
    QTest::newRow("mixed-case ending")
        << "http://www.Example.Com/ http://www.other.cOm/" << QStringList{"Example.Com"};
    // An upper-case scheme is read like a lower-case one.
    QTest::newRow("capital scheme")
        << "<a href=\"HTTP://www.example.net/\">" << QStringList{"example.net"};
    // The org in the path and the ORGANIC later on the line do not stop example.com from being
    // found.
    QTest::newRow("org in the path, or later on the line")
        << "<a href=\"http://www.example.com/org.html\">Example</a> see ORGANIC food" << example;
    QTest::newRow("org host") << "<a href=\"https://www.example.org/\">" << QStringList{};
    // A < or a quote right after the host ends it.
    QTest::newRow("< right after the host") << "http://www.example.com<br>" << example;
    QTest::newRow("quote right after the host")
        << "<a href=\"http://example.com\">x</a>" << example;
    // The link's URL-encoded target is read, %3a%2f%2f being ://, so kettlebrewco.com is found,
    // while r.search.yahoo.com falls under the excluded yahoo.com.
    QTest::newRow("redirect link")
        << "<a href=\"https://r.search.yahoo.com/RU=https%3a%2f%2fwww.kettlebrewco.com%2f/RK=2\">"
        << QStringList{"kettlebrewco.com"};
    // Names written without a scheme are found too, both in displayed addresses and after the @ of
    // a mail address.
    QTest::newRow("display address and snippet text")
        << "<cite>www.example.com › shop</cite><p>Mail help@example.net today.</p>"
        << QStringList{"example.com", "example.net"};
    // EXAMPLE.com repeats example.com in another case and is not added again, while ample.com is a
    // different name.
    QTest::newRow("repeated, in another case")
        << "http://www.example.com/ http://EXAMPLE.com/ http://www.ample.com/"
        << QStringList{"example.com", "ample.com"};
    // Hosts under yahoo.com, google.com and yimg.com are dropped, and the a.com in the path after
    // an excluded host is not taken either.
    QTest::newRow("engines' own hosts and image servers")
        << "http://search.yahoo.com/x http://www.google.com/ http://us.yimg.com/i/a.com/"
        << QStringList{};
    QTest::newRow("no .com or .net") << "http://www.example.info/" << QStringList{};
    // A mailto address gives the name after the @.
    QTest::newRow("mailto") << "<a href=\"mailto:me@example.com\">" << example;
    // CR and LF each end a name.
    QTest::newRow("lone CR and lone LF end a name")
        << "http://example.com\rother.net\nthird.com"
        << QStringList{"example.com", "other.net", "third.com"};
    QTest::newRow("several on one line")
        << "<a href=\"http://www.one.com/\">1</a><a href=\"http://two.net/a\">2</a>"
        << QStringList{"one.com", "two.net"};
}

void TestListBuild::harvest() {
    QFETCH(QString, page);
    QFETCH(QStringList, names);
    NameHarvest harvest(SearchEngineHosts().excluded);
    // harvestPage returns the number of names it added.
    QCOMPARE(harvest.harvestPage(page), int(names.size()));
    QCOMPARE(harvest.names(), names);
}

void TestListBuild::harvestAcrossPages() {
    NameHarvest harvest;
    QCOMPARE(harvest.harvestPage("http://www.example.com/ http://shop.net/"), 2);
    QCOMPARE(harvest.harvestPage("http://Example.COM/ http://www.shop.net/ http://new.com/"), 1);
    QCOMPARE(harvest.names(), (QStringList{"example.com", "shop.net", "new.com"}));
    // The list file has each name followed by CR LF plus one more CR LF at the end, so an empty
    // harvest is that final CR LF alone.
    QCOMPARE(harvest.listFileBytes(), QByteArray("example.com\r\nshop.net\r\nnew.com\r\n\r\n"));
    QCOMPARE(NameHarvest().listFileBytes(), QByteArray("\r\n"));
}

void TestListBuild::harvestRealPage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QStringList>("names");
    // A saved result page of a search engine, its own host excluded like the
    // engines': the names a person sees there, but the engine's.
    QStringList bing = kBingNames;
    bing.removeAll("bing.com");
    QTest::newRow("bing") << QStringLiteral(TARVELLO_FIXTURES "/pages/bing-serp-abc-2011.htm")
                          << QStringList{"bing.com", "yahoo.com", "google.com", "yimg.com"} << bing;
    // A current result page with redirect links, the default exclusions.
    QTest::newRow("current result page")
        << QStringLiteral(TARVELLO_TEST_DATA "/pages/search-results.html")
        << SearchEngineHosts().excluded << kSearchResultNames;
}

void TestListBuild::harvestRealPage() {
    QFETCH(QString, file);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, names);
    QFile page(file);
    QVERIFY(page.open(QIODevice::ReadOnly));
    NameHarvest harvest(excluded);
    harvest.harvestPage(QString::fromUtf8(page.readAll()));
    QCOMPARE(harvest.names(), names);
}

void TestListBuild::resultCount_data() {
    QTest::addColumn<int>("engineIndex");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("pageStart");
    // marked means the count marker for this pageStart was found; counted means the total after of
    // was read as well.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<int>("total");
    const int yahoo = int(SearchEngine::Yahoo), google = int(SearchEngine::Google);
    const QString before = QStringLiteral("<div>Search results for red car, page </div><p>");
    QTest::newRow("yahoo") << yahoo << before + "1 - 20 of 40 for red car" << 1 << true << true
                           << 40;
    // Thousands separators are dropped: 1,234 gives 1234, and 2&nbsp;345 gives 2345.
    QTest::newRow("yahoo thousands")
        << yahoo << before + "21 - 40 of 1,234 for red car" << 21 << true << true << 1234;
    QTest::newRow("yahoo &nbsp;") << yahoo << before + "1 - 20 of 2&nbsp;345 for" << 1 << true
                                  << true << 2345;
    // The marker must start at pageStart, so 21 - 40 on page 1 is not this page's marker.
    QTest::newRow("yahoo marker of another page")
        << yahoo << before + "21 - 40 of 40 for" << 1 << false << false << 0;
    QTest::newRow("yahoo no marker") << yahoo << before + "No results" << 1 << false << false << 0;
    // A count that is no number, is too large, or has no blank after it leaves the page marked but
    // not counted.
    QTest::newRow("yahoo count not a number")
        << yahoo << before + "1 - 20 of many for" << 1 << true << false << 0;
    QTest::newRow("yahoo count too large")
        << yahoo << before + "1 - 20 of 99999999999 for" << 1 << true << false << 0;
    QTest::newRow("yahoo no blank after the count")
        << yahoo << before + "1 - 20 of 40" << 1 << true << false << 0;
    // Google's marker carries bold tags read in any case and an optional about, and takes . as
    // well as , between thousands.
    QTest::newRow("google") << google
                            << before + "Results <b>1</b> - <b>100</b> of about <b>250</b>. (0.2 s)"
                            << 1 << true << true << 250;
    QTest::newRow("google capitals, thousands")
        << google << before + "RESULTS <B>101</B> - <B>200</B> of about <B>12,500</B>. for" << 101
        << true << true << 12500;
    QTest::newRow("google without about")
        << google << before + "Results <b>1</b> - <b>100</b> of <b>2.500</b> for" << 1 << true
        << true << 2500;
    // On Google the marker spans a hundred results from pageStart, so 201 - 250 is not the marker
    // for start 201.
    QTest::newRow("google last page short of 100")
        << google << before + "Results <b>201</b> - <b>250</b> of <b>250</b>. for" << 201 << false
        << false << 0;
}

void TestListBuild::resultCount() {
    QFETCH(int, engineIndex);
    QFETCH(QString, page);
    QFETCH(int, pageStart);
    QFETCH(bool, marked);
    QFETCH(bool, counted);
    QFETCH(int, total);
    const ResultCount count = readResultCount(SearchEngine(engineIndex), page, pageStart);
    QCOMPARE(count.marked, marked);
    QCOMPARE(count.counted, counted);
    // total is checked only when the count was read.
    if (counted)
        QCOMPARE(count.total, qint64(total));
}

void TestListBuild::addresses_data() {
    QTest::addColumn<int>("engineIndex");
    QTest::addColumn<int>("pageStart");
    QTest::addColumn<QString>("address");
    // Yahoo's b parameter is the page start itself, while Google's start is one less, so 101 gives
    // start=100; blanks in the query become +.
    QTest::newRow("yahoo first") << int(SearchEngine::Yahoo) << 1
                                 << "http://yahoo.test/search/dir?h=s&xargs=0&p=red+car&b=1";
    QTest::newRow("yahoo third") << int(SearchEngine::Yahoo) << 41
                                 << "http://yahoo.test/search/dir?h=s&xargs=0&p=red+car&b=41";
    QTest::newRow("google second")
        << int(SearchEngine::Google) << 101
        << "http://google.test:8080/search?num=100&hl=en&lr=&ie=UTF-8&oe=UTF-8&safe=off&filter=0"
           "&start=100&sa=N&q=red+car";
}

void TestListBuild::addresses() {
    QFETCH(int, engineIndex);
    QFETCH(int, pageStart);
    QFETCH(QString, address);
    const SearchEngine engine = SearchEngine(engineIndex);
    const QString host = engine == SearchEngine::Yahoo ? "yahoo.test" : "google.test:8080";
    QCOMPARE(searchQueryFor("red car"), QStringLiteral("red+car"));
    QCOMPARE(resultPageAddress(engine, host, searchQueryFor("red car"), pageStart), address);
}

void TestListBuild::targets() {
    // Indices 0 to 5 give 100, 200, 500, 1000, 5000 and 10000, and -1 and 6, outside that range,
    // give 100.
    const QList<int> expected = {100, 100, 200, 500, 1000, 5000, 10000, 100};
    for (int index = -1; index <= 6; ++index)
        QCOMPARE(targetCountFor(index), expected.at(index + 1));
    SearchEngine engine = SearchEngine::Yahoo;
    // The caption Google Search names Google, while Custom List names no engine and makes the call
    // return false.
    QVERIFY(searchEngineForCaption("Google Search", &engine));
    QCOMPARE(engine, SearchEngine::Google);
    QVERIFY(!searchEngineForCaption("Custom List", &engine));
}

void TestListBuild::copyName_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("blanks kept") << "red car"
                                 << "Yahoo red car.txt";
    // Each dot of a .. pair becomes _, as does every / and \, so ../../ turns into six
    // underscores.
    QTest::newRow("climbing out") << "../../etc/passwd"
                                  << "Yahoo ______etc_passwd.txt";
    QTest::newRow("backslashes") << "..\\..\\x"
                                 << "Yahoo ______x.txt";
    // Tab, newline and DEL each become _.
    QTest::newRow("control characters") << "a\tb\nc\x7f"
                                        << "Yahoo a_b_c_.txt";
    // ? < > | " : and * each become _, while blanks stay.
    QTest::newRow("characters file names cannot hold") << "what? <a|b> \"x\":*"
                                                       << "Yahoo what_ _a_b_ _x___.txt";
    // In a run of three dots, the first two form a .. pair and become __, and the third stays.
    QTest::newRow("three dots") << "a...b"
                                << "Yahoo a__.b.txt";
    QTest::newRow("one dot kept") << "site.com"
                                  << "Yahoo site.com.txt";
}

void TestListBuild::copyName() {
    QFETCH(QString, search);
    QFETCH(QString, fileName);
    QCOMPARE(searchCopyFileName(SearchEngine::Yahoo, search), fileName);
}

void TestListBuild::settingsHosts() {
    SettingsStore settings;
    const SearchEngineHosts defaults = SearchEngineHosts::fromSettings(settings);
    QCOMPARE(defaults.host(SearchEngine::Yahoo), QStringLiteral("search.yahoo.com"));
    QCOMPARE(defaults.host(SearchEngine::Google), QStringLiteral("www.google.com"));
    QCOMPARE(defaults.excluded, (QStringList{"yahoo.com", "google.com", "yimg.com"}));
    settings.write("YahooSearchHost", "127.0.0.1:8080");
    // Excluded hosts are split at blanks, and the double blank gives no empty entry.
    settings.write("SearchExcludedHosts", "one.com  two.net");
    const SearchEngineHosts set = SearchEngineHosts::fromSettings(settings);
    QCOMPARE(set.host(SearchEngine::Yahoo), QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(set.excluded, (QStringList{"one.com", "two.net"}));
}

void TestListBuild::build_data() {
    QTest::addColumn<int>("engineIndex");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("pages"); // fed in order while the build asks for more
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("finalTarget");
    QTest::addColumn<qint64>("total");
    const int yahoo = int(SearchEngine::Yahoo), google = int(SearchEngine::Google);

    // 40 results: the target of 100 becomes 40, met after the second page.
    QTest::newRow("yahoo, 40 results cut the target")
        << yahoo << 100
        << QStringList{resultPage("1 - 20 of 40 for x", hostsOf("a", 0, 25)),
                       resultPage("21 - 40 of 40 for x", hostsOf("b", 0, 25)),
                       resultPage("41 - 60 of 40 for x", hostsOf("c", 0, 25))}
        << QList<qint64>{1, 21} << 50 << 40 << qint64(40);
    // Yahoo pages advance by 20, and the total of 35 cuts the target of 500, so 20 plus 15 names
    // meet it after page 2.
    QTest::newRow("yahoo, results run out")
        << yahoo << 500
        << QStringList{resultPage("1 - 20 of 35 for x", hostsOf("a", 0, 20)),
                       resultPage("21 - 40 of 35 for x", hostsOf("b", 0, 15))}
        << QList<qint64>{1, 21} << 35 << 35 << qint64(35);
    // 60 names fall short of 100 and 120 reach it; the total of 9000 leaves the target at 100, and
    // the names beyond it are kept.
    QTest::newRow("yahoo, enough names")
        << yahoo << 100
        << QStringList{resultPage("1 - 20 of 9,000 for x", hostsOf("a", 0, 60)),
                       resultPage("21 - 40 of 9,000 for x", hostsOf("b", 0, 60)),
                       resultPage("41 - 60 of 9,000 for x", hostsOf("c", 0, 60))}
        << QList<qint64>{1, 21} << 120 << 100 << qint64(9000);
    // Without a marker the Yahoo page is still harvested, then the build ends with total 0 and the
    // target unchanged.
    QTest::newRow("yahoo, no marker on the first page: harvested, then the end")
        << yahoo << 100 << QStringList{resultPage("Nothing", hostsOf("a", 0, 3))}
        << QList<qint64>{1} << 3 << 100 << qint64(0);
    // The unreadable count on page 2 keeps the total of 40 read on page 1; 15 names fall short of
    // it, and after the page at 41 the build is finished.
    QTest::newRow("yahoo, a count that is no number keeps the total")
        << yahoo << 1000
        << QStringList{resultPage("1 - 20 of 40 for x", hostsOf("a", 0, 5)),
                       resultPage("21 - 40 of lots for x", hostsOf("b", 0, 5)),
                       resultPage("41 - 60 of 40 for x", hostsOf("c", 0, 5))}
        << QList<qint64>{1, 21, 41} << 15 << 40 << qint64(40);
    // 250 results: the third page lacks the marker for 201 - 300 and ends the
    // build unread.
    QTest::newRow("google, 250 results")
        << google << 1000
        << QStringList{resultPage("Results <b>1</b> - <b>100</b> of about <b>250</b>. x",
                                  hostsOf("a", 0, 30)),
                       resultPage("Results <b>101</b> - <b>200</b> of about <b>250</b>. x",
                                  hostsOf("b", 0, 30)),
                       resultPage("Results <b>201</b> - <b>250</b> of about <b>250</b>. x",
                                  hostsOf("c", 0, 30))}
        << QList<qint64>{1, 101, 201} << 60 << 250 << qint64(250);
    // Unlike Yahoo, a Google page without the marker yields no names.
    QTest::newRow("google, no marker on the first page")
        << google << 100 << QStringList{resultPage("Nothing", hostsOf("a", 0, 3))}
        << QList<qint64>{1} << 0 << 100 << qint64(0);
}

void TestListBuild::build() {
    QFETCH(int, engineIndex);
    QFETCH(int, target);
    QFETCH(QStringList, pages);
    QFETCH(QList<qint64>, starts);
    QFETCH(int, found);
    QFETCH(int, finalTarget);
    QFETCH(qint64, total);
    const SearchEngine engine = SearchEngine(engineIndex);
    SearchEngineHosts hosts;
    // All engine hosts are engine.test, so pageAddress can be compared with an address built here.
    hosts.hosts.fill(QStringLiteral("engine.test"));
    ListBuild build(engine, "red car", target, hosts);
    QList<qint64> seen;
    for (const QString &page : pages) {
        // pageStart is recorded before each page is fed, so seen lists the starts the build asked
        // for.
        seen << build.pageStart();
        QCOMPARE(build.pageAddress(),
                 resultPageAddress(engine, "engine.test", "red+car", build.pageStart()));
        // A false return means the build wants no more pages.
        if (!build.harvestPage(page))
            break;
    }
    QVERIFY(build.finished());
    QCOMPARE(seen, starts);
    QCOMPARE(build.foundCount(), found);
    QCOMPARE(build.targetCount(), finalTarget);
    QCOMPARE(build.resultTotal(), total);
    QVERIFY(!build.harvestPage(pages.first())); // a finished build reads no more
    QCOMPARE(build.foundCount(), found);
}

void TestListBuild::writeList() {
    QTemporaryDir dir;
    const WorkingFolder folder(dir.path());
    folder.createMissingFolders();
    SearchEngineHosts hosts;
    // The search ../red car gives the copy name Google ___red car.txt: the .. becomes __ and the /
    // a third _.
    ListBuild build(SearchEngine::Google, "../red car", 100, hosts);
    build.harvestPage(
        resultPage("Results <b>1</b> - <b>100</b> of <b>2</b> x", {"www.red.com", "car.net"}));
    QVERIFY(build.finished());
    // writeList returns the number of names, writes BrowserSearch.txt and the same bytes to a copy
    // under searches, and adds no other file at the top of the folder.
    QCOMPARE(build.writeList(folder), qint64(2));
    const QByteArray list("red.com\r\ncar.net\r\n\r\n");
    QCOMPARE(fileBytes(dir.filePath("BrowserSearch.txt")), list);
    QCOMPARE(fileBytes(dir.filePath("searches/Google ___red car.txt")), list);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"BrowserSearch.txt"});

    ListBuild empty(SearchEngine::Yahoo, "nothing", 100, hosts);
    // With no marker and no names, writeList still writes both files as a lone CR LF each,
    // replacing the earlier BrowserSearch.txt.
    empty.harvestPage("No results");
    QCOMPARE(empty.writeList(folder), qint64(0));
    QCOMPARE(fileBytes(dir.filePath("BrowserSearch.txt")), QByteArray("\r\n"));
    QCOMPARE(fileBytes(dir.filePath("searches/Yahoo nothing.txt")), QByteArray("\r\n"));
}

TARVELLO_TEST_MAIN(TestListBuild)
#include "test_list_build.moc"
