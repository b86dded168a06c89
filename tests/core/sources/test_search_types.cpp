/*
 * Checks the fixed tables of search types and search engines, and the helpers built on them. The
 * helpers give settings keys for list positions, clamp and parse start numbers, build watcher
 * search addresses and menu captions. The tests also check the word lists shipped in the build
 * folder. The tables are matched by position: each search type's index equals its place in
 * searchTypes(), and each search engine row's engine value equals its row.
 */
#include "core/lists/CandidateList.h"
#include "core/lists/StartNumber.h"
#include "core/sources/SearchEngines.h"
#include "core/sources/SearchTypes.h"
#include "support/TestMain.h"

class TestSearchTypes : public QObject {
    Q_OBJECT
private slots:
    void nineTypesInOrder();
    void positionKeys_data();
    void positionKeys();
    void startNumbers_data();
    void startNumbers();
    void shippedWordLists_data();
    void shippedWordLists();
    void watcherSearchAddresses_data();
    void watcherSearchAddresses();
    void watcherEnginesHaveDistinctKeys();
    void menuAccessKeysAreDistinct();
    void searchEngineRows();
};

// Every caption must appear in this order, and t.index is compared with the number of captions
// collected so far, so each index equals its position.
void TestSearchTypes::nineTypesInOrder() {
    const QStringList expected = {"Browse for names", "Generate names",  "Yahoo Search",
                                  "Google Search",    "Full Word List",  "All Two Letter",
                                  "All Three Letter", "All Four Letter", "Custom List"};
    QStringList captions;
    for (const SearchType &t : searchTypes()) {
        QCOMPARE(t.index, captions.size());
        captions << t.caption;
    }
    QCOMPARE(captions, expected);
    // A caption that names no type finds nothing.
    QVERIFY(!searchTypeByCaption("Start here!"));
}

void TestSearchTypes::positionKeys_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    // Types that step through a list store their position under their own settings key.
    QTest::newRow("full") << "Full Word List"
                          << "FullWordNum";
    QTest::newRow("two") << "All Two Letter"
                         << "TwoWordNum";
    QTest::newRow("three") << "All Three Letter"
                           << "ThreeWordNum";
    QTest::newRow("four") << "All Four Letter"
                          << "FourWordNum";
    QTest::newRow("custom") << "Custom List"
                            << "CustWordNum";
    QTest::newRow("yahoo") << "Yahoo Search"
                           << "YahooWordNum";
    QTest::newRow("google") << "Google Search"
                            << "GoogleWordNum";
    // Browsing, generating and unknown captions have no position, so their key is empty.
    QTest::newRow("browse") << "Browse for names"
                            << "";
    QTest::newRow("generate") << "Generate names"
                              << "";
    QTest::newRow("start here") << "Start here!"
                                << "";
}

void TestSearchTypes::positionKeys() {
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QCOMPARE(positionKeyFor(caption), key);
}

void TestSearchTypes::startNumbers_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("clamped");
    QTest::addColumn<bool>("valid");
    // clampStartNumber lowers a start above the count to the count and otherwise returns the text
    // unchanged, even when it is invalid. For example, 500 with a count of 300 becomes 300.
    QTest::newRow("within") << "5"
                            << "10"
                            << "5" << true;
    QTest::newRow("beyond") << "500"
                            << "300"
                            << "300" << true;
    QTest::newRow("zero kept") << "0"
                               << "10"
                               << "0" << true;
    // A count of 0 brings a start of 1 down to 0.
    QTest::newRow("to zero") << "1"
                             << "0"
                             << "0" << true;
    // Invalid starts pass through the clamp untouched, and parseStartNumber reports them as
    // invalid.
    QTest::newRow("negative kept") << "-3"
                                   << "10"
                                   << "-3" << false;
    QTest::newRow("letters kept") << "abc"
                                  << "10"
                                  << "abc" << false;
    QTest::newRow("empty kept") << ""
                                << "10"
                                << "" << false;
    // When the count is not a number the start is kept as it is.
    QTest::newRow("count not a number") << "50"
                                        << "x"
                                        << "50" << true;
    // 2147483647, the largest int, is still valid. One more is invalid and, since it does not
    // parse, the clamp leaves it alone.
    QTest::newRow("largest") << "2147483647"
                             << "2147483647"
                             << "2147483647" << true;
    QTest::newRow("too large") << "2147483648"
                               << "9999999999"
                               << "2147483648" << false;
}

void TestSearchTypes::startNumbers() {
    QFETCH(QString, start);
    QFETCH(QString, count);
    QFETCH(QString, clamped);
    QFETCH(bool, valid);
    QCOMPARE(clampStartNumber(start, count), clamped);
    // Passing nullptr as the output asks only whether the text is a valid start number.
    QCOMPARE(parseStartNumber(start, nullptr), valid);
}

void TestSearchTypes::shippedWordLists_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("entries");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Every letter pair from aa to zz gives 26 × 26 = 676 lines. Three letters give 26³ = 17576
    // and four give 26⁴ = 456976.
    QTest::newRow("two") << "AllTwoLetter.txt" << qint64(676) << "aa"
                         << "zz";
    QTest::newRow("three") << "AllThreeLetter.txt" << qint64(17576) << "aaa"
                           << "zzz";
    QTest::newRow("four") << "AllFourLetter.txt" << qint64(456976) << "aaaa"
                          << "zzzz";
    // A negative count means the file has no fixed length, so only its size and format are
    // checked.
    QTest::newRow("full") << "FullWordList.txt" << qint64(-1) << ""
                          << "";
}

void TestSearchTypes::shippedWordLists() {
    QFETCH(QString, file);
    QFETCH(qint64, entries);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // TARVELLO_BIN_DIR is a string literal joined at compile time with "/wordlists/".
    const QString path = QStringLiteral(TARVELLO_BIN_DIR "/wordlists/") + file;
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = f.readAll();
    // Candidate list format: CR LF line ends and one empty line at the end.
    QVERIFY(bytes.endsWith("\r\n\r\n"));
    // Equal counts mean every LF is preceded by a CR, so no line ends with a lone LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Apart from line ends, only lower-case ASCII letters may appear.
    for (char c : bytes)
        QVERIFY(c == '\r' || c == '\n' || (c >= 'a' && c <= 'z'));
    CandidateList list(path);
    const qint64 count = list.countListEntries();
    if (entries < 0) {
        QVERIFY2(count > 20000, "the full word list is an English dictionary");
        return;
    }
    QCOMPARE(count, entries);
    // Lines are numbered from 1, and reading one past the last line gives a null QString.
    QCOMPARE(list.readListLine(1), first);
    QCOMPARE(list.readListLine(entries), last);
    QVERIFY(list.readListLine(entries + 1).isNull());
}

void TestSearchTypes::watcherSearchAddresses_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    // {query} in the pattern is replaced by the text, percent-encoded.
    const QString google = QStringLiteral("https://www.google.com/search?q={query}");
    QTest::newRow("words") << google << "solar panels"
                           << "https://www.google.com/search?q=solar%20panels";
    // The characters &, =, #, + and the space are escaped, and é is encoded as the two UTF-8 bytes
    // %C3%A9.
    QTest::newRow("characters an address must escape")
        << google << "a&b=c #1 + \u00e9"
        << "https://www.google.com/search?q=a%26b%3Dc%20%231%20%2B%20%C3%A9";
    // Text that is only blanks gives the scheme and host with a closing slash, not a search.
    QTest::newRow("empty text: the front page") << google << "  "
                                                << "https://www.google.com/";
    // The host, the port and any query already in the pattern are kept, and only {query} is
    // replaced.
    QTest::newRow("a pattern with a port") << "http://127.0.0.1:8080/s?x=1&q={query}"
                                           << "abc"
                                           << "http://127.0.0.1:8080/s?x=1&q=abc";
}

void TestSearchTypes::watcherSearchAddresses() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, address);
    QCOMPARE(watcherSearchAddress(pattern, text), address);
}

// Each engine's default pattern must be an https address with a {query} placeholder. Collecting
// the keys in a set and comparing its size with the engine count proves no settings key is used
// twice.
void TestSearchTypes::watcherEnginesHaveDistinctKeys() {
    QSet<QString> keys;
    for (const WatcherSearchEngine &engine : watcherSearchEngines()) {
        QVERIFY(engine.defaultPattern.startsWith(QLatin1String("https://")));
        QVERIFY(engine.defaultPattern.contains(QLatin1String("{query}")));
        keys.insert(engine.settingsKey);
    }
    QCOMPARE(keys.size(), qsizetype(watcherSearchEngines().size()));
}

// Each type's Tools menu item has its own access key, a letter of its caption.
void TestSearchTypes::menuAccessKeysAreDistinct() {
    QSet<QChar> keys;
    for (const SearchType &t : searchTypes()) {
        const QString caption = menuCaption(t);
        // The caption must contain an '&' with a character after it, and removing the '&' must
        // give the plain caption back.
        const qsizetype amp = caption.indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < caption.size(), qPrintable(caption));
        QCOMPARE(QString(caption).remove(amp, 1), t.caption);
        // The key is compared in lower case, so two keys differing only in case count as the same.
        const QChar key = caption.at(amp + 1).toLower();
        QVERIFY2(key.isLetter() && !keys.contains(key), qPrintable(caption));
        keys.insert(key);
    }
}

// Each search-engine search type has its row, and each row its search type.
void TestSearchTypes::searchEngineRows() {
    // searchEngineForCaption must find a row exactly for the types whose source is SearchEngine,
    // and the number found must equal the number of rows.
    int engineTypes = 0;
    for (const SearchType &t : searchTypes()) {
        SearchEngine engine;
        const bool found = searchEngineForCaption(t.caption, &engine);
        QCOMPARE(found, t.source == SearchType::Source::SearchEngine);
        engineTypes += found ? 1 : 0;
    }
    QCOMPARE(engineTypes, searchEngines().size());
    // Each row's engine value equals its index, so the table can be indexed by that value.
    for (int i = 0; i < searchEngines().size(); ++i)
        QCOMPARE(int(searchEngines().at(i).engine), i);
}

TARVELLO_TEST_MAIN(TestSearchTypes)
#include "test_search_types.moc"
