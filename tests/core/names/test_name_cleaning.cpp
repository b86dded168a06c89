/*
 * Checks the name-cleaning steps one at a time. xurlEncode undoes percent escapes and is compared
 * with fixed rows and with referenceDecoding, on hand-picked texts and on random ones.
 * xCorrectName cleans the stem of a name and also writes the result back into its argument.
 * prepareQueryName turns an entry into the .com or .net name to ask for, or an empty string, and
 * isSendableName must agree with it. The remaining tests cover the entry length limit, control
 * characters and the three tests of an ending.
 */
#include "core/names/ListEntry.h"
#include "core/names/NameCleaning.h"
#include "support/ReferenceDecoding.h"
#include "support/TestMain.h"

#include <QRandomGenerator>

class TestNameCleaning : public QObject {
    Q_OBJECT
private slots:
    void decodesEscapes_data();
    void decodesEscapes();
    void decodingAgreesWithReference_data();
    void decodingAgreesWithReference();
    void decodingAgreesOnRandomText();
    void refusesOverlongEntries();
    void cleansStem_data();
    void cleansStem();
    void preparesQueryName_data();
    void preparesQueryName();
    void spotsControlCharacters();
    void readsEndings_data();
    void readsEndings();
};

void TestNameCleaning::decodesEscapes_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no escapes") << "example.com"
                                << "example.com";
    QTest::newRow("blank") << "ex%20ample.com"
                           << "ex ample.com";
    // Decoding repeats on its own output: %2520 gives %20, which gives a blank, so one pass is not
    // enough.
    QTest::newRow("escaped twice") << "a%2520b.com"
                                   << "a b.com";
    QTest::newRow("percent") << "100%25"
                             << "100%";
    QTest::newRow("lower-case escapes") << "%3cb%3E"
                                        << "<b>";
    // Likewise %2525 is undone down to a single percent, not left at %25.
    QTest::newRow("%2525 fully undone") << "%2525"
                                        << "%";
    QTest::newRow("%253C fully undone") << "%253C"
                                        << "<";
    // Escapes outside the table stay as written, so %2E and %2D do not become a dot and a hyphen.
    QTest::newRow("not in the table") << "a%2Eb%2D"
                                      << "a%2Eb%2D";
    // Line breaks are decoded too; later checks must refuse them as control characters.
    QTest::newRow("line breaks") << "a%0Ab%0d"
                                 << "a\nb\r";
    QTest::newRow("every row") << "%20%3C%3E%23%7B%7D%7C%5C%5E%7E%5B%5D%60%3B%2F%3F%3A%40%3D%26%24"
                               << " <>#{}|\\^~[]`;/?:@=&$";
}

void TestNameCleaning::decodesEscapes() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(xurlEncode(input), expected);
}

void TestNameCleaning::decodingAgreesWithReference_data() {
    QTest::addColumn<QString>("input");
    // A percent followed by forty "25" pairs needs many rounds; the result must match the
    // reference however many rounds it takes.
    QTest::newRow("%2525 chain") << QStringLiteral("a%") + QStringLiteral("25").repeated(40) + u'b';
    QTest::newRow("%25 chain into an escape")
        << QStringLiteral("%") + QStringLiteral("25").repeated(9) + QStringLiteral("3c.com");
    QTest::newRow("split escapes") << QStringLiteral("%%2525%%2%25%5%252%255%2%5");
    QTest::newRow("escapes side by side") << QStringLiteral("%3%3CC%%3E3E%2%2F5");
    QTest::newRow("percent at the end") << QStringLiteral("abc%25%");
    QTest::newRow("short tail") << QStringLiteral("%2");
    QTest::newRow("lone percent") << QStringLiteral("%");
    QTest::newRow("lower and upper") << QStringLiteral("%7b%7B%0a%0A%0d%0D%5c%5C");
    // Letters outside ASCII stand where a hex digit would; the decoder must treat them exactly as
    // the reference does.
    QTest::newRow("letters that fold oddly")
        << QString::fromUtf8("%3\u017F%3\u212A%3\u0130%5\u0131%0\uFF21");
    // Here a decoded percent joins the text after it into a new escape, so the order of rounds
    // matters.
    QTest::newRow("escape makes a percent then row") << QStringLiteral("%2520%253C%25253E%2");
}

void TestNameCleaning::decodingAgreesWithReference() {
    QFETCH(QString, input);
    QCOMPARE(xurlEncode(input), referenceDecoding(input));
}

void TestNameCleaning::decodingAgreesOnRandomText() {
    // Short texts over an alphabet dense in escapes, so that chains, split and
    // neighbouring escapes of every row turn up often.
    static const char16_t alphabet[] = {u'%', u'%', u'%', u'2', u'5', u'5', u'0', u'3',  u'4',
                                        u'6', u'7', u'a', u'A', u'b', u'B', u'c', u'C',  u'd',
                                        u'D', u'e', u'E', u'f', u'F', u'x', u'.', 0x017F};
    // A fixed seed makes every run draw the same texts, so a failing text can be found again.
    QRandomGenerator random(20261217);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths run from 0 to 15; the percent sign appears three times in the alphabet, so
        // escapes, broken ones and chains turn up often.
        const int length = random.bounded(16);
        for (int k = 0; k < length; ++k)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        QCOMPARE(xurlEncode(text), referenceDecoding(text));
    }
}

void TestNameCleaning::refusesOverlongEntries() {
    // The limit itself is still accepted; one character more is refused.
    QVERIFY(!isOverlongEntry(QString(kMaxEntryLength, u'a')));
    QVERIFY(isOverlongEntry(QString(kMaxEntryLength + 1, u'a')));
    // Every sendable name, even with each character escaped, is short enough.
    QVERIFY(3 * 253 <= kMaxEntryLength);
}

void TestNameCleaning::cleansStem_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    // The prefix is dropped only in lower case, as the next row shows.
    QTest::newRow("related:") << "related:example.com"
                              << "example.com";
    QTest::newRow("Related: keeps the word") << "Related:example.com"
                                             << "Relatedexample.com";
    QTest::newRow("site:") << "site:example.com"
                           << "example.com";
    QTest::newRow("&nbsp; whole") << "ex&nbsp;ample.com"
                                  << "example.com";
    // Only the stem before the dot is cleaned; what follows it keeps its characters, as the slash
    // rows show.
    QTest::newRow("tail untouched") << "a.example.com"
                                    << "a.example.com";
    QTest::newRow("slash in tail kept") << "example.com/"
                                        << "example.com/";
    QTest::newRow("slash in stem") << "ex/ample.com"
                                   << "example.com";
    QTest::newRow("blank") << "ex ample.com"
                           << "example.com";
    QTest::newRow("hyphen kept") << "ex-ample.com"
                                 << "ex-ample.com";
    QTest::newRow("underscore and bang") << "EX_AMPLE!.COM"
                                         << "EXAMPLE.COM";
    // With no dot the whole text is the stem, so the blank and the bang are both removed.
    QTest::newRow("no dot") << "my site!"
                            << "mysite";
    QTest::newRow("punctuation") << "a~@#$%^&*()=\\|+`?><,';:b.net"
                                 << "ab.net";
    // Brackets and quotes are not removed here, unlike the other punctuation in the rows above.
    QTest::newRow("brackets and quotes kept") << "[a]{b}\"c\".com"
                                              << "[a]{b}\"c\".com";
    QTest::newRow("8-bit characters")
        << QString::fromLatin1("a\xAB\xB4\xAF\xBA\xB8z.com") << "az.com";
    QTest::newRow("8-bit in tail kept")
        << QString::fromLatin1("az.c\xABom") << QString::fromLatin1("az.c\xABom");
    // The nbsp; part goes even though an &amp; stands before it instead of a bare &; the & and ;
    // are removed as punctuation and the letters amp stay.
    QTest::newRow("nbsp; after &") << "a&amp;nbsp;b"
                                   << "aampb";
}

void TestNameCleaning::cleansStem() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString variable = input;
    // xCorrectName returns the cleaned text and also writes it back into its argument, and both
    // must match.
    QCOMPARE(xCorrectName(variable), expected);
    QCOMPARE(variable, expected);
}

void TestNameCleaning::preparesQueryName_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("query");
    QTest::newRow("bare word") << "example"
                               << "example.com";
    QTest::newRow(".NET in lower case") << "EXAMPLE.NET"
                                        << "example.net";
    // A name with a dot is checked as its .com or .net name, or not at all
    // (empty: never sent).
    QTest::newRow("third-level name") << "www.example.com"
                                      << "example.com";
    // The last two labels are kept and the ending is lower-cased.
    QTest::newRow("fourth-level name, ending in capitals") << "a.b.example.NET"
                                                           << "example.net";
    // .network is not .net: the ending must match whole, and such entries give an empty name,
    // which is never sent.
    QTest::newRow(".network") << "example.network"
                              << "";
    QTest::newRow(".com.au") << "shop.com.au"
                             << "";
    QTest::newRow(".org") << "foo.org"
                          << "";
    QTest::newRow("slash after the ending") << "example.com/"
                                            << "example.com";
    QTest::newRow("bare ending") << ".com"
                                 << "";
    QTest::newRow("escape then clean") << "ex%20ample.com"
                                       << "example.com";
    // Decoding comes before cleaning: %2F becomes a slash, the slash is removed from the stem, and
    // the bare word gets .com.
    QTest::newRow("escaped slash") << "ex%2Fample"
                                   << "example.com";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("line of blanks") << "   "
                                    << "";
}

void TestNameCleaning::preparesQueryName() {
    QFETCH(QString, entry);
    QFETCH(QString, query);
    QCOMPARE(prepareQueryName(entry), query);
    // isSendableName must accept exactly the non-empty results.
    QCOMPARE(isSendableName(prepareQueryName(entry)), !query.isEmpty());
}

void TestNameCleaning::spotsControlCharacters() {
    QVERIFY(!hasControlCharacter(QStringLiteral("example.com")));
    // Latin-1 letters above 127 are not control characters, while a tab, NUL and DEL below are.
    QVERIFY(!hasControlCharacter(QString::fromLatin1("caf\xE9.com")));
    // An escaped line feed is found only after decoding, which readListEntry does before its
    // checks.
    QCOMPARE(readListEntry(QStringLiteral("evil%0Aother.com")).fault, NameFault::ControlCharacter);
    QVERIFY(hasControlCharacter(QStringLiteral("a\tb.com")));
    QVERIFY(hasControlCharacter(QString(QChar(0)) + QStringLiteral("a.com")));
    QVERIFY(hasControlCharacter(QStringLiteral("a\x7F.com")));
}

TARVELLO_TEST_MAIN(TestNameCleaning)
// The three tests of an ending: a name asked (any letter case), a name read
// on a page (as a page writes it) and the watcher's loose test (anywhere).
void TestNameCleaning::readsEndings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("anywhere");
    const auto row = [](const char *text, bool asked, bool written, bool anywhere) {
        QTest::newRow(text) << QString::fromLatin1(text) << asked << written << anywhere;
    };
    // The bare ending passes the asked and written tests, but not the loose one, which needs a dot
    // before the letters (compare xcom and x.cOm).
    row("com", true, true, false);
    row("net", true, true, false);
    row("Com", true, true, false);
    row("NET", true, true, false);
    // Mixed case other than a leading capital passes the asked test but not the written one.
    row("cOm", true, false, false);
    row("cOM", true, false, false);
    row("nEt", true, false, false);
    row("org", false, false, false);
    row("co", false, false, false);
    row("", false, false, false);
    // The loose test finds the ending after a dot in any case, even inside a longer label or
    // followed by more labels.
    row("x.cOm", false, false, true);
    row("x.network", false, false, true);
    row("x.NET.au", false, false, true);
    row("xcom", false, false, false);
}

void TestNameCleaning::readsEndings() {
    QFETCH(QString, text);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    QFETCH(bool, anywhere);
    // All three functions are checked on every row, so each row fixes all three answers at once.
    QCOMPARE(isComOrNet(text), asked);
    QCOMPARE(isWrittenComOrNet(text), written);
    QCOMPARE(hasComOrNet(text), anywhere);
}

#include "test_name_cleaning.moc"
