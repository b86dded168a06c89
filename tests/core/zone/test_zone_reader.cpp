// The zone reader: which lines of a master file yield a delegated name,
// plain and gzipped alike, and where it stops with an error.

#include "core/zone/GzipWriter.h"
#include "core/zone/ZoneReader.h"
#include "support/TestMain.h"

#include <QBuffer>

namespace {

// What readAll collected: the names in order, the error text and the serial the reader reported.
struct Read {
    QList<QByteArray> names;
    QString error; // "" when the file was read to its end
    QByteArray serial;
};

// Copies the bytes because QBuffer needs a modifiable array, then calls next() until it yields
// anything but a name; only an Error step records errorText(), so the error stays empty for any
// other end. The serial is read once the reader has stopped.
Read readAll(const QByteArray &bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ZoneReader reader;
    reader.setDevice(&buffer);
    Read r;
    QByteArray name;
    for (;;) {
        const ZoneReader::Step step = reader.next(&name);
        if (step == ZoneReader::Step::Name) {
            r.names << name;
            continue;
        }
        if (step == ZoneReader::Step::Error)
            r.error = reader.errorText();
        break;
    }
    r.serial = reader.serial();
    return r;
}

const QByteArray kHead = "$ORIGIN com.\n$TTL 900\n"
                         "@ IN SOA a.gtld-servers.net. nstld.example.com. (\n"
                         "  1765929600 ; serial\n  1800 900 604800 86400 )\n";

} // namespace

class TestZoneReader : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void gzipFaults_data();
    void gzipFaults();
    void readsAcrossChunks();
};

void TestZoneReader::lines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QString>("error"); // the start of the error, "" for none
    using L = QList<QByteArray>;
    QTest::newRow("relative and absolute names")
        << kHead + "example NS ns1.host.net.\nother.com. NS ns1.host.net.\n"
        << L{"example.com", "other.com"} << QString();
    // Owner, class and type match without regard to case, and the name comes back lower-case.
    QTest::newRow("letter case") << kHead + "ExAmPlE 172800 In Ns NS1.HOST.NET.\n"
                                 << L{"example.com"} << QString();
    // "1h" shows a TTL with a unit is accepted as well as a plain number.
    QTest::newRow("TTL and class either order or absent")
        << kHead + "a1 IN 300 NS x.\na2 300 IN NS x.\na3 NS x.\na4 IN NS x.\na5 1h NS x.\n"
        << L{"a1.com", "a2.com", "a3.com", "a4.com", "a5.com"} << QString();
    // Lines starting with white space belong to the previous owner, and repeated NS lines give the
    // name once: three NS and a DS yield multi.com a single time.
    QTest::newRow("several NS lines and continuation lines per name")
        << kHead + "multi NS ns1.x.\nmulti NS ns2.x.\n\tNS ns3.x.\n  DS 1 8 2 AB\nnext NS y.\n"
        << L{"multi.com", "next.com"} << QString();
    // Glue lives on names one level deeper, and DS is no NS, so only the NS lines of glued and
    // signed count.
    QTest::newRow("glue, DS and other records skipped")
        << kHead + "ns1.glued A 192.0.2.1\nns1.glued AAAA 2001:db8::1\nsigned DS 1 8 2 AB\n"
                   "glued NS ns1.glued.\nsigned NS ns.x.\n"
        << L{"glued.com", "signed.com"} << QString();
    // The apex is the zone itself, sub.name lies two labels below it and example.net. lies outside
    // com, so none is a delegation.
    QTest::newRow("apex, deeper names and other domains skipped")
        << kHead + "@ NS a.gtld-servers.net.\nsub.name NS x.\nexample.net. NS x.\nok NS x.\n"
        << L{"ok.com"} << QString();
    QTest::newRow("comments and blank lines")
        << kHead + "; a comment\n\nfirst NS x. ; trailing\n   \n;second NS x.\n"
        << L{"first.com"} << QString();
    // The zone is net; @ under $ORIGIN example.net. yields example.net, while www there is one
    // label deeper and is skipped.
    QTest::newRow("$ORIGIN switches, @ and relative origins")
        << QByteArray("$ORIGIN net.\n@ SOA a. b. 5 1 1 1 1\n$ORIGIN example.net.\n@ NS x.\n"
                      "www NS x.\n$ORIGIN net.\nthird NS x.\n")
        << L{"example.net", "third.net"} << QString();
    // A label may not start or end with a hyphen, hold an underscore or be a wildcard; an inner
    // hyphen and digits pass.
    QTest::newRow("labels that cannot be registered")
        << kHead + "-bad NS x.\nbad- NS x.\nun_der NS x.\n*.wild NS x.\ngood-1 NS x.\n"
        << L{"good-1.com"} << QString();
    QTest::newRow("CR LF line ends") << kHead + "crlf NS x.\r\n" << L{"crlf.com"} << QString();
    QTest::newRow("complete last line without a line end")
        << kHead + "last NS x." << L{"last.com"} << QString();
    QTest::newRow("truncated last line")
        << kHead + "whole NS x.\ncut" << L{"whole.com"} << QStringLiteral("line 7: not a record");
    // The semicolon starts a comment, leaving "this is", which is no record; fine.com read before
    // it is still returned.
    QTest::newRow("a line that is no record")
        << kHead + "fine NS x.\nthis is ; not\n"
        << L{"fine.com"} << QStringLiteral("line 7: not a record");
    QTest::newRow("NS without data") << kHead + "empty NS\n"
                                     << L{} << QStringLiteral("line 6: a NS record without data");
    QTest::newRow("unclosed parenthesis")
        << kHead + "x NS (\n"
        << L{} << QStringLiteral("line 6: a \"(\" is never closed");
    QTest::newRow("relative name without origin")
        << QByteArray("example NS x.\n") << L{}
        << QStringLiteral("line 1: the relative name example with no $ORIGIN");
    // Reading stops at the first error, so the NS line after the SOA gives no name.
    QTest::newRow("another domain's zone")
        << QByteArray("$ORIGIN org.\n@ SOA a. b. 1 1 1 1 1\nx NS y.\n") << L{}
        << QStringLiteral("line 2: the zone is for \"org\"");
    QTest::newRow("not a zone at all")
        << QByteArray("\x89PNG\r\n\x1a\n", 8) << L{} << QStringLiteral("line 1: the relative name");
    // $INCLUDE is refused, not followed.
    QTest::newRow("$INCLUDE") << kHead + "$INCLUDE other.zone\n"
                              << L{} << QStringLiteral("line 6: the directive $INCLUDE");
    // Wherever it falls in the pieces read, not only across two of them.
    QTest::newRow("a line over the length limit")
        << kHead + "ok NS x.\nlong NS " + QByteArray(ZoneReader::kMaxLine, 'a') + "\nafter NS x.\n"
        << L{"ok.com"} << QStringLiteral("line 7: longer than");
}

// The same answers whether the file comes plain or gzipped.
void TestZoneReader::lines() {
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, names);
    QFETCH(QString, error);
    // Each row runs twice, plain and gzipped, against the same expected names and error.
    for (const bool gzipped : {false, true}) {
        const Read r = readAll(gzipped ? GzipWriter::compress(text) : text);
        QCOMPARE(r.names, names);
        // With no expected error the text must be empty; otherwise only its start is compared, as
        // the rest may add detail.
        if (error.isEmpty())
            QCOMPARE(r.error, QString());
        else
            QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
    }
}

void TestZoneReader::gzipFaults_data() {
    QTest::addColumn<int>("cutAt");  // keep this many bytes (-1: all)
    QTest::addColumn<int>("flipAt"); // corrupt this byte (-1: none)
    QTest::addColumn<QString>("error");
    // 200 bytes keep the gzip header and part of the compressed data.
    QTest::newRow("truncated gzip") << 200 << -1 << QStringLiteral("the gzip data ends early");
    // A gzip member ends with an eight-byte trailer of CRC-32 and length; chopping it keeps all
    // compressed data, so every line is read and only the missing trailer can be reported.
    QTest::newRow("trailer missing") << -8 << -1 << QStringLiteral("the gzip data ends early");
    // Three of the eight trailer bytes are removed.
    QTest::newRow("trailer cut short") << -3 << -1 << QStringLiteral("the gzip data ends early");
    // Sixteen bytes from offset 40 are altered.
    QTest::newRow("corrupt gzip") << -1 << 40 << QStringLiteral("the gzip data is corrupt");
}

// A broken gzip stops with an error naming the line reached: it never
// passes for the end of the zone, even when every line came through.
void TestZoneReader::gzipFaults() {
    QFETCH(int, cutAt);
    QFETCH(int, flipAt);
    QFETCH(QString, error);
    QByteArray text = kHead;
    for (int i = 0; i < 2000; ++i)
        text += "name" + QByteArray::number(i * 7919 % 100003) + " NS ns1.example.net.\n";
    QByteArray gz = GzipWriter::compress(text, 1);
    // cutAt above zero keeps that many bytes, below -1 chops that many from the end (-8 removes
    // eight), and -1 leaves the data whole.
    if (cutAt > 0)
        gz.truncate(cutAt);
    else if (cutAt < -1)
        gz.chop(-cutAt);
    if (flipAt >= 0)
        for (int i = flipAt; i < flipAt + 16; ++i)
            gz[i] = char(gz[i] ^ 0x5a);
    const Read r = readAll(gz);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    // Even a gzip failure is reported with the line reached.
    QVERIFY(r.error.startsWith(QLatin1String("line ")));
}

// Lines straddle the reader's chunks; two gzip members read as one file.
void TestZoneReader::readsAcrossChunks() {
    QByteArray text = kHead;
    QList<QByteArray> expected;
    // Labels get 0 to 39 padding x's from i % 40, so line lengths vary and chunk ends fall at many
    // positions within lines; each owner also has a continuation line, which must add no name.
    for (int i = 0; expected.size() < 60000; ++i) {
        const QByteArray label = "n" + QByteArray::number(i) + QByteArray(i % 40, 'x');
        text += label + " NS ns1.example.net.\n\tNS ns2.example.net.\n";
        expected << label + ".com";
    }
    const Read plain = readAll(text);
    QCOMPARE(plain.error, QString());
    QCOMPARE(plain.names, expected);
    // The serial comes from the parenthesised SOA, without the comment after it.
    QCOMPARE(plain.serial, QByteArray("1765929600"));
    // The label n30000 gets no padding, as 30000 % 40 is 0, so "n30000 " marks the start of its
    // record; splitting there makes a first member that ends on a line end and a second holding
    // the rest.
    const int half = int(text.indexOf("n30000 "));
    const Read members =
        readAll(GzipWriter::compress(text.left(half)) + GzipWriter::compress(text.mid(half)));
    QCOMPARE(members.error, QString());
    QCOMPARE(members.names, expected);
}

TARVELLO_TEST_MAIN(TestZoneReader)
#include "test_zone_reader.moc"
