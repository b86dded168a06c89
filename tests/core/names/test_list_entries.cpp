// List entries as people paste them, read from the bytes of a list file: each
// row gives the bytes of one line and the name asked for it, "(blank)" for no
// entry at all, or the reason it is never sent.
#include "core/check/NoVerdictReason.h"
#include "core/lists/CandidateList.h"
#include "core/lists/ListText.h"
#include "core/names/ListEntry.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Marker the rows use for a line that holds no entry at all; readsEntry turns a blank read into
// it, so a row can expect it where other rows expect a name or a reason.
const QString kBlank = QStringLiteral("(blank)");

// Gives the shown text of the never-sent reason for a fault, so rows compare the words a fault
// turns into rather than the fault value itself.
QString reasonText(NameFault fault) {
    return NoVerdictReason::neverSent(fault).text();
}

} // namespace

// Table rows go through a real file and CandidateList before readListEntry; the other tests call
// readListEntry, the line decoders and unicodeName directly.
class TestListEntries : public QObject {
    Q_OBJECT
private slots:
    void readsEntry_data();
    void readsEntry();
    void sameReasonWithTabsOnEitherSide();
    void decodesLineByLine();
    void showsUnicodeBesideAscii();

private:
    // Temporary folder kept for the object's life; every readsEntry row truncates and rewrites the
    // same list.txt inside it, so no row sees another row's bytes.
    QTemporaryDir m_dir;
};

void TestListEntries::readsEntry_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("asked");

    // The rows with a one-character stem such as x.com expect this text, which shows the entry was
    // cleaned down to that name before it was refused.
    const QString reserved = reasonText(NameFault::Reserved);
    const QByteArray label63(63, 'a');
    // Three 63-character labels, three dots, 57 b's and ".com" give 189 + 3 + 57 + 4 = 253
    // characters, the longest entry still read; with 58 b's it is 254 and refused as too long,
    // although its last two labels alone would be short.
    const QByteArray long253 =
        label63 + '.' + label63 + '.' + label63 + '.' + QByteArray(57, 'b') + ".com";
    const QByteArray long254 =
        label63 + '.' + label63 + '.' + label63 + '.' + QByteArray(58, 'b') + ".com";

    // Adds one data row; QtTest shows the row name when a comparison fails, so each name says what
    // the line tries.
    const auto row = [](const char *name, const QByteArray &line, const QString &asked) {
        QTest::newRow(name) << line << asked;
    };
    // clang-format off
    //  what                                line                                            asked
    row("byte-order mark",                  "\xEF\xBB\xBFsolarwren.com",                     "solarwren.com");
    row("byte-order mark, bare word",       "\xEF\xBB\xBFsolarwren",                         "solarwren.com");
    // A line that holds only the mark counts as no entry, not as an empty name with a fault.
    row("byte-order mark alone",            "\xEF\xBB\xBF",                                  kBlank);
    row("blanks around",                    "  solarwren.com  ",                             "solarwren.com");
    row("tab before",                       "\tsolarwren.com",                               "solarwren.com");
    row("tab after",                        "solarwren.com\t",                               "solarwren.com");
    row("no-break space, UTF-8",            "\xC2\xA0solarwren.com\xC2\xA0",                 "solarwren.com");
    row("no-break space, Windows-1252",     "\xA0solarwren.com\xA0",                         "solarwren.com");
    // The quotes are stripped before the checks, so what is refused is x.com itself; the next row,
    // with a longer stem inside the same quotes, gives the plain name.
    row("quotes",                           "\"x.com\"",                                     reserved);
    row("quotes around a longer name",      "\"solarwren.com\"",                             "solarwren.com");
    row("curly quotes",                     "\xE2\x80\x9Csolarwren.com\xE2\x80\x9D",         "solarwren.com");
    row("curly quotes, Windows-1252",       "\x93solarwren.com\x94",                         "solarwren.com");
    row("angle brackets",                   "<solarwren.com>",                               "solarwren.com");
    row("brackets, bare word",              "[solarwren]",                                   "solarwren.com");
    row("line of blanks",                   "   ",                                           kBlank);
    row("line of tabs",                     "\t \t",                                         kBlank);
    row("only quotes",                      "\"\"",                                          kBlank);
    // The escape is decoded to a blank and then trimmed away, so the line counts as blank:
    // decoding comes before the blank test.
    row("escaped blank only",               "%20",                                           kBlank);
    row("comma after the name",             "x.com,",                                        reserved);
    // In a table row only the first field is taken, whether commas, semicolons or tabs part the
    // fields.
    row("table row, comma",                 "name.com,1200",                                 "name.com");
    row("table row, semicolon",             "name.com;1200",                                 "name.com");
    row("table row, tabs",                  "name.com\t1200\tfree",                          "name.com");
    row("table row, quoted field",          "\"name.com\",1200",                             "name.com");
    row("table row, bare word",             "solarwren,1200",                                "solarwren.com");
    // With a blank inside the first field the comma does not split the line: the blank and the
    // comma are cleaned out, and "my site,1200" becomes the bare word mysite1200, which gets .com.
    row("comma inside words",               "my site,1200",                                  "mysite1200.com");
    row("final root dot",                   "x.com.",                                        reserved);
    row("final root dot, longer name",      "solarwren.com.",                                "solarwren.com");
    row("port",                             "x.com:8080",                                    reserved);
    row("port, longer name",                "solarwren.com:8080",                            "solarwren.com");
    row("path",                             "x.com/about",                                   reserved);
    row("path, longer name",                "solarwren.com/about",                           "solarwren.com");
    row("address with a path",              "https://www.x.com/path",                        reserved);
    // For an address the host is taken and reduced to its last two labels; path, query and
    // fragment play no part.
    row("address, longer name",             "https://www.solarwren.com/path?q=1#top",        "solarwren.com");
    row("address, scheme only",             "http://x.com",                                  reserved);
    row("address, capitals",                "https://Example.com",                           "example.com");
    row("address, user info and port",      "ftp://me:pw@files.solarwren.net:21/a",          "solarwren.net");
    row("address without a scheme",         "//cdn.solarwren.net/app.js",                    "solarwren.net");
    row("escaped address",                  "https%3A%2F%2Fsolarwren.com%2F",                "solarwren.com");
    row("e-mail address",                   "user@mailbox.com",                              "mailbox.com");
    // When several @ signs stand in the text, what follows the last one is read as the host.
    row("e-mail, last @",                   "mailto:a@b@solarwren.com",                      "solarwren.com");
    row("capitals",                         "SOLARWREN.COM",                                 "solarwren.com");
    // Names below the second level are asked as their last two labels.
    row("third-level name",                 "www.example.com",                               "example.com");
    row("blank inside a bare word",         "my site",                                       "mysite.com");
    row("related: (cleaned)",               "related:example.com",                           "example.com");
    row("slash inside the stem (cleaned)",  "ex/ample.com",                                  "example.com");
    row("underscore (cleaned)",             "solar_wren.com",                                "solarwren.com");
    row("leading hyphen",                   "-x.com",                                        reasonText(NameFault::LeadingHyphen));
    row("trailing hyphen",                  "x-.com",                                        reasonText(NameFault::TrailingHyphen));
    // Hyphens in the third and fourth places are refused, except in an xn-- label, which the next
    // two rows show read as it is and lower-cased.
    row("hyphens in 3rd and 4th places",    "ab--cd.com",                                    reasonText(NameFault::HyphensAtThird));
    row("xn-- label",                       "xn--bcher-kva.com",                             "xn--bcher-kva.com");
    row("xn-- label in capitals",           "XN--BCHER-KVA.COM",                             "xn--bcher-kva.com");
    // An xn-- label that does not decode gets its own fault instead of passing as plain ASCII.
    row("broken xn-- label",                "xn--zz.com",                                    reasonText(NameFault::BadAceLabel));
    row("63-character label",               label63 + ".com",                                QString::fromLatin1(label63 + ".com"));
    row("64-character label",               QByteArray(64, 'a') + ".com",                    reasonText(NameFault::LabelTooLong));
    // A 64-letter bare word gets the label fault, while the 2000-letter entry below gets TooLong:
    // the whole-length fault wins over the label fault.
    row("64-character bare word",           QByteArray(64, 'a'),                             reasonText(NameFault::LabelTooLong));
    row("one character",                    "a",                                             reserved);
    // A one-character stem is reserved under .com and, in the next row, under .NET in capitals
    // too, while two characters pass.
    row("one-character .com",               "a.com",                                         reserved);
    row("one-character .net",               "7.NET",                                         reserved);
    row("two characters",                   "ab.com",                                        "ab.com");
    row("253 characters",                   long253,                                         QString(57, u'b') + ".com");
    row("254 characters",                   long254,                                         reasonText(NameFault::TooLong));
    row("over-long entry",                  QByteArray(2000, 'a'),                           reasonText(NameFault::TooLong));
    // The same name as UTF-8 bytes, as 8-bit bytes and in capitals reaches a single xn-- form, so
    // file decoding and letter case settle before the conversion.
    row("b\xC3\xBC" "cher.com, UTF-8",      "b\xC3\xBC" "cher.com",                          "xn--bcher-kva.com");
    row("b\xC3\xBC" "cher.com, Windows-1252", "b\xFC" "cher.com",                            "xn--bcher-kva.com");
    row("B\xC3\x9C" "CHER.COM, UTF-8",      "B\xC3\x9C" "CHER.COM",                          "xn--bcher-kva.com");
    // A bare international word gets .com and is then converted.
    row("caf\xC3\xA9, UTF-8",               "caf\xC3\xA9",                                   "xn--caf-dma.com");
    row("caf\xC3\xA9, Windows-1252",        "caf\xE9",                                       "xn--caf-dma.com");
    // The ideographic full stop acts as a dot between labels.
    row("ideographic full stop",            "b\xC3\xBC" "cher\xE3\x80\x82" "com",            "xn--bcher-kva.com");
    // Text that cannot become an international name, here a replacement character or a joiner out
    // of place, is refused with NotInternational.
    row("replacement character",            "\xEF\xBF\xBD.com",                              reasonText(NameFault::NotInternational));
    row("joiner out of place",              "a\xE2\x80\x8D" "b.com",                         reasonText(NameFault::NotInternational));
    // The hyphen fault is reported for an international name too; the conversion does not hide it.
    row("leading hyphen, international",    "-b\xC3\xBC" "cher.com",                         reasonText(NameFault::LeadingHyphen));
    row("other ending",                     "example.org",                                   reasonText(NameFault::NotComNet));
    row("country ending",                   "shop.com.au",                                   reasonText(NameFault::NotComNet));
    // An empty label and a line cleaned down to nothing both give EmptyLabel, unlike the blank
    // rows above, where nothing stood on the line to begin with.
    row("empty label",                      "solar..com",                                    reasonText(NameFault::EmptyLabel));
    row("nothing left after cleaning",      "!!!",                                           reasonText(NameFault::EmptyLabel));
    // Cleaning leaves the ending alone, so a stray character there is refused instead of removed.
    row("character in the ending",          "solarwren.c*m",                                 reasonText(NameFault::BadCharacter));
    row("control character",                "ab\x01" "cd.com",                               reasonText(NameFault::ControlCharacter));
    // The escape is decoded first, so the control-character check sees the line break.
    row("escaped line break inside",        "evil%0Aother.com",                              reasonText(NameFault::ControlCharacter));
    // clang-format on
}

void TestListEntries::readsEntry() {
    QFETCH(QByteArray, line);
    QFETCH(QString, asked);
    // Each row writes its bytes as the only line, ended by CRLF, so readListLine must drop the
    // line end and decode the bytes the way the file reader does.
    const QString path = m_dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(line + "\r\n");
    file.close();
    const QString entry = CandidateList(path).readListLine(1);
    QVERIFY(!entry.isNull());
    const ListEntryName read = readListEntry(entry);
    // Folds the three outcomes into one string, in this order: kBlank, then the reason text of the
    // fault, then the name, so a blank read wins over any fault.
    const QString got = read.blank            ? kBlank
                        : read.name.isEmpty() ? reasonText(read.fault)
                                              : read.name;
    QCOMPARE(got, asked);
    // The name is empty exactly when the line was blank or a fault was found; a name that comes
    // with a fault, or an empty name with neither, fails here.
    QCOMPARE(read.name.isEmpty(), read.blank || read.fault != NameFault::None);
}

// The same text gives the same name or reason wherever its tabs and blanks
// stand, and whether it came from a file or was typed.
void TestListEntries::sameReasonWithTabsOnEitherSide() {
    // The cores cover a reserved name, a hyphen fault, a name that passes and a wrong ending, so
    // both names and faults are compared.
    for (const QString &core : {QStringLiteral("x.com"), QStringLiteral("-x.com"),
                                QStringLiteral("solarwren.com"), QStringLiteral("example.org")}) {
        const ListEntryName plain = readListEntry(core);
        // Wrappings: tab before, tab after, blanks on both sides, tabs on both sides, and double
        // quotes.
        for (const QString &entry : {u'\t' + core, core + u'\t', u' ' + core + u' ',
                                     u'\t' + core + u'\t', u'"' + core + u'"'}) {
            const ListEntryName read = readListEntry(entry);
            QCOMPARE(read.name, plain.name);
            QCOMPARE(read.fault, plain.fault);
        }
    }
}

// A byte-order mark makes every line UTF-8, also for a reader going on from
// where it stopped; without one each line is UTF-8 when valid, else
// Windows-1252; and each text is written back as bytes that read alike.
void TestListEntries::decodesLineByLine() {
    const QString path = m_dir.filePath(QStringLiteral("lines.txt"));
    // Writes the whole file at once and reports success only when the file opened and every byte
    // was written.
    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    };
    const QString buecher = QStringLiteral("b\u00fccher");
    // A marked file with three lines: plain ASCII, valid UTF-8, and bytes that are not valid
    // UTF-8.
    QVERIFY(write("\xEF\xBB\xBF"
                  "first\r\nb\xC3\xBC"
                  "cher\r\n\xE9t\xE9\r\n"));
    CandidateList marked(path);
    // readEntries takes a 1-based first line and a count; the same reader serves the later calls.
    QCOMPARE(marked.readEntries(1, 1), QStringList{"first"});
    QCOMPARE(marked.readEntries(2, 1), QStringList{buecher});
    // Not valid UTF-8 in a marked file: no 8-bit guess, the name is refused.
    QCOMPARE(marked.readEntries(3, 1).value(0), QString(2, QChar(0xFFFD)).insert(1, u't'));
    QCOMPARE(CandidateList(path).readListLine(2), buecher);

    // No mark here: the first and third lines are not valid UTF-8 and fall back to the 8-bit
    // reading, while the middle one is valid and read as UTF-8.
    QVERIFY(write("caf\xE9\r\nb\xC3\xBC"
                  "cher\r\n\x80uro\r\n"));
    const QStringList texts = CandidateList(path).readEntries(1, 3);
    QCOMPARE(texts,
             (QStringList{QStringLiteral("caf\u00e9"), buecher, QStringLiteral("\u20acuro")}));
    // Turning each text into line bytes and reading them back must give the same text.
    for (const QString &text : texts)
        QCOMPARE(listLineText(listLineBytes(text), false, false), text);
    // A text the 8-bit set can hold is written as one byte per character, matching the bytes of
    // the line it came from.
    QCOMPARE(listLineBytes(texts.at(0)), QByteArray("caf\xE9"));
}

void TestListEntries::showsUnicodeBesideAscii() {
    // unicodeName turns an xn-- label back into Unicode; a plain ASCII name comes back unchanged.
    QCOMPARE(unicodeName(QStringLiteral("xn--bcher-kva.com")), QStringLiteral("b\u00fccher.com"));
    QCOMPARE(unicodeName(QStringLiteral("solarwren.com")), QStringLiteral("solarwren.com"));
}

TARVELLO_TEST_MAIN(TestListEntries)
#include "test_list_entries.moc"
