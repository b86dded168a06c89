/*
 * Checks the exact bytes the verdict writer produces for each output format. Each row parses a
 * format name into a VerdictFormat, then compares the line for a name, its free or taken verdict
 * and its profile byte for byte, along with the header. The rows fix TSV as tab-separated with "-"
 * for a missing profile and no header, CSV as CRLF records with quoting and a header, and JSONL as
 * one object per line with null for a missing profile. Unchecked entries get a reason field, and
 * format names match without regard to case.
 */
#include "VerdictFormat.h"
#include "support/TestMain.h"

class TestVerdictFormat : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void uncheckedLines_data();
    void uncheckedLines();
    void formatNames_data();
    void formatNames();
};

void TestVerdictFormat::lines_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("tsv free") << "tsv"
                              << "abc.com" << true << "High" << QByteArray("abc.com\tfree\tHigh\n");
    // In TSV an empty profile is written as "-".
    QTest::newRow("tsv taken") << "tsv"
                               << "abc.com" << false << "" << QByteArray("abc.com\ttaken\t-\n");
    // CSV repeats the name in a fourth, unicode column; for an ASCII name both columns match, and
    // an empty profile stays an empty field.
    QTest::newRow("csv plain") << "csv"
                               << "abc.com" << true << "Mid"
                               << QByteArray("abc.com,free,Mid,abc.com\r\n");
    QTest::newRow("csv taken") << "csv"
                               << "abc.com" << false << ""
                               << QByteArray("abc.com,taken,,abc.com\r\n");
    // A field holding a comma, a quote or a line feed is wrapped in quotes, with inner quotes
    // doubled; the line feed stays raw inside the quotes, and both name columns are quoted alike.
    QTest::newRow("csv comma") << "csv"
                               << "a,b.com" << true << "High"
                               << QByteArray("\"a,b.com\",free,High,\"a,b.com\"\r\n");
    QTest::newRow("csv quote") << "csv"
                               << "a\"b.com" << false << ""
                               << QByteArray("\"a\"\"b.com\",taken,,\"a\"\"b.com\"\r\n");
    QTest::newRow("csv line feed")
        << "csv"
        << "a\nb.com" << false << "" << QByteArray("\"a\nb.com\",taken,,\"a\nb.com\"\r\n");
    QTest::newRow("jsonl free") << "jsonl"
                                << "abc.com" << true << "Low"
                                << QByteArray("{\"name\":\"abc.com\",\"verdict\":\"free\","
                                              "\"profile\":\"Low\",\"unicode\":\"abc.com\"}\n");
    // JSONL writes an empty profile as null, not as an empty string.
    QTest::newRow("jsonl taken") << "jsonl"
                                 << "abc.com" << false << ""
                                 << QByteArray("{\"name\":\"abc.com\",\"verdict\":\"taken\","
                                               "\"profile\":null,\"unicode\":\"abc.com\"}\n");
    // An xn-- name keeps its ASCII form in the name column, while the unicode column holds its
    // decoded form as raw UTF-8 bytes; TSV has no such column and writes the ASCII form only.
    QTest::newRow("csv international") << "csv"
                                       << "xn--bcher-kva.com" << true << "Mid"
                                       << QByteArray("xn--bcher-kva.com,free,Mid,b\xc3\xbc"
                                                     "cher.com\r\n");
    QTest::newRow("jsonl international")
        << "jsonl"
        << "xn--bcher-kva.com" << false << ""
        << QByteArray("{\"name\":\"xn--bcher-kva.com\",\"verdict\":\"taken\",\"profile\":null,"
                      "\"unicode\":\"b\xc3\xbc"
                      "cher.com\"}\n");
    QTest::newRow("tsv international")
        << "tsv"
        << "xn--bcher-kva.com" << true << "Mid" << QByteArray("xn--bcher-kva.com\tfree\tMid\n");
    QTest::newRow("jsonl escapes")
        << "jsonl" << QString::fromLatin1("a\"\\\x01\xe9.com") << false << ""
        << QByteArray("{\"name\":\"a\\\"\\\\\\u0001\xc3\xa9.com\",\"verdict\":\"taken\","
                      "\"profile\":null,\"unicode\":\"a\\\"\\\\\\u0001\xc3\xa9.com\"}\n");
}

void TestVerdictFormat::lines() {
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(bool, free);
    QFETCH(QString, profile);
    QFETCH(QByteArray, line);
    // f starts as Tsv so it holds a set value whatever the parse does; every row's format must
    // parse.
    VerdictFormat f = VerdictFormat::Tsv;
    QVERIFY(parseVerdictFormat(format, &f));
    QCOMPARE(verdictLine(f, name, free, profile), line);
    // Only CSV has a header; the other formats return an empty array.
    QCOMPARE(verdictHeader(f),
             format == "csv" ? QByteArray("name,verdict,profile,unicode\r\n") : QByteArray());
}

void TestVerdictFormat::uncheckedLines_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("tsv") << "tsv"
                         << "abc" << QByteArray("abc\tunchecked\t-\thost not found\n");
    // TSV turns the tab and carriage return inside the entry into "?", so the record keeps its
    // four tab-separated fields.
    QTest::newRow("tsv control characters")
        << "tsv"
        << "a\tb\rc" << QByteArray("a?b?c\tunchecked\t-\thost not found\n");
    // The CSV unchecked record leaves profile and unicode empty and puts the reason before the
    // unicode field.
    QTest::newRow("csv") << "csv"
                         << "a,b" << QByteArray("\"a,b\",unchecked,,host not found,\r\n");
    QTest::newRow("jsonl") << "jsonl" << QString::fromLatin1("a\n\xe9")
                           << QByteArray("{\"name\":\"a\\u000a\xc3\xa9\",\"verdict\":null,"
                                         "\"profile\":null,\"reason\":\"host not found\","
                                         "\"unicode\":null}\n");
}

// A name without a verdict: the entry as read and the reason, in each format;
// the CSV header and records then have a reason field.
void TestVerdictFormat::uncheckedLines() {
    QFETCH(QString, format);
    QFETCH(QString, entry);
    QFETCH(QByteArray, line);
    VerdictFormat f = VerdictFormat::Tsv;
    QVERIFY(parseVerdictFormat(format, &f));
    QCOMPARE(uncheckedLine(f, entry, QStringLiteral("host not found")), line);
    if (format == QLatin1String("csv")) {
        QCOMPARE(verdictHeader(f, true), QByteArray("name,verdict,profile,reason,unicode\r\n"));
        // With the reason flag set, a verdict record gets an empty reason field, so it has the
        // same five columns as the header.
        QCOMPARE(verdictLine(f, QStringLiteral("abc.com"), true, QStringLiteral("High"), true),
                 QByteArray("abc.com,free,High,,abc.com\r\n"));
    }
}

void TestVerdictFormat::formatNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("known");
    QTest::newRow("tsv") << "tsv" << true;
    // Names match regardless of case; "json" and the empty string are not formats.
    QTest::newRow("JSONL") << "JSONL" << true;
    QTest::newRow("json") << "json" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVerdictFormat::formatNames() {
    QFETCH(QString, text);
    QFETCH(bool, known);
    VerdictFormat f = VerdictFormat::Tsv;
    QCOMPARE(parseVerdictFormat(text, &f), known);
}

TARVELLO_TEST_MAIN(TestVerdictFormat)
#include "test_verdict_format.moc"
