// Answers a registry never sends, from servers that lie, are no registry or
// send without end: none of them may file a name free. WHOIS answers through
// the verdict and through a run; RDAP answers through a slot asking a local
// web server.
#include "FakeHttpServer.h"
#include "FakeWhoisServer.h"
#include "core/check/ChannelPacing.h"
#include "core/check/CheckRun.h"
#include "core/check/RdapSlot.h"
#include "core/check/WhoisAnswer.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>

namespace {

// Tick interval in milliseconds, used for both the run and the channel pacing; the pause bound in
// the last test is scaled by it.
constexpr int kTick = 50;

// A no-match answer quoting EXAMPLE.COM in capitals, then an update line; for example.com the
// verdict rows expect it to give Free.
const QByteArray kNoMatch = "No match for \"EXAMPLE.COM\".\r\n>>> Last update of whois database: "
                            "2024-02-29T19:44:28Z <<<\r\n";
// A record whose Domain Name line is EXAMPLE.COM; it must give Taken, and next to kNoMatch it
// makes the answer contradict itself.
const QByteArray kRecord = "   Domain Name: EXAMPLE.COM\r\n   Registry Domain ID: 2336799_DOMAIN_"
                           "COM-VRSN\r\n   Registrar: RESERVED-Internet Assigned Numbers "
                           "Authority\r\n";

// Computes the CRC-32 one bit at a time, low bit first; the mask 0u - (crc & 1u) is all ones when
// the low bit is set and zero otherwise, so the constant is XORed in only then, with no branch.
quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// `bytes` in the gzip format (RFC 1952), from the raw deflate stream inside
// qCompress's zlib stream.
QByteArray gzip(const QByteArray &bytes) {
    const QByteArray zlib = qCompress(bytes, 9); // 4-byte size, zlib header, deflate, adler32
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    // The deflate data starts at offset 6, after the 4 size bytes and the 2 zlib header bytes, and
    // stops 4 bytes before the end, which drops the adler32; so 6 + 4 bytes are cut from the
    // total.
    out += zlib.mid(6, zlib.size() - 6 - 4);
    const quint32 crc = crc32(bytes);
    const quint32 size = quint32(bytes.size());
    // The gzip trailer is the CRC, then the input size, each least significant byte first; for the
    // 64 << 20 = 67108864 byte bomb the size bytes are 00 00 00 04.
    for (int i = 0; i < 4; ++i)
        out += char((crc >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i)
        out += char((size >> (8 * i)) & 0xff);
    return out;
}

} // namespace

// Lets QTest::addColumn<Verdict> and QFETCH carry Verdict values through the data tables.
Q_DECLARE_METATYPE(Verdict)

class TestHostileAnswers : public QObject {
    Q_OBJECT
private slots:
    void whoisVerdicts_data();
    void whoisVerdicts();
    void whoisThroughRun_data();
    void whoisThroughRun();
    void rdapAnswers_data();
    void rdapAnswers();
    void hugeRetryAfterPausesAtMostTheLongestPause();
};

// In these rows Free comes only from a single "No match for" line quoting example.com in any
// letter case; any other name, form, record or binary byte beside it yields None and a reason.
void TestHostileAnswers::whoisVerdicts_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("reason");
    const QString otherName = QStringLiteral("answer names another name");
    QTest::newRow("the registry's no match") << kNoMatch << Verdict::Free << QString();
    QTest::newRow("no match, small letters")
        << QByteArray("no match for \"example.com\".\n") << Verdict::Free << QString();
    QTest::newRow("the registry's record") << kRecord << Verdict::Taken << QString();
    QTest::newRow("no match for another name")
        << QByteArray("No match for \"OTHER.COM\".\r\n") << Verdict::None << otherName;
    // A longer name that begins with ours must not match by prefix.
    QTest::newRow("no match for a longer name")
        << QByteArray("No match for \"EXAMPLE.COM.EVIL.NET\".\r\n") << Verdict::None << otherName;
    // A name that merely ends in ours must not match by suffix either.
    QTest::newRow("no match for a name ending in ours")
        << QByteArray("No match for \"XEXAMPLE.COM\".\r\n") << Verdict::None << otherName;
    QTest::newRow("no match, not the registry's form")
        << QByteArray("No match for example.com\r\n") << Verdict::None << otherName;
    // Our quoted name is present, yet a second name on the same line still rules the answer out.
    QTest::newRow("two names on one line")
        << QByteArray("No match for \"OTHER.COM\". No match for \"EXAMPLE.COM\".\r\n")
        << Verdict::None << otherName;
    QTest::newRow("ours and another")
        << QByteArray(kNoMatch + "No match for \"OTHER.COM\".\r\n") << Verdict::None << otherName;
    QTest::newRow("a real answer about another name")
        << FakeWhoisServer::fixture("notfound-1.txt") << Verdict::None << otherName;
    QTest::newRow("record of another name")
        << FakeWhoisServer::fixture("registered-1.txt") << Verdict::None << otherName;
    // A well-formed no match wrapped in control and high bytes is still refused, because the
    // answer as a whole is not text.
    QTest::newRow("binary holding no match")
        << QByteArray("\x00\x01\x02\xff\xfe", 5) + kNoMatch + QByteArray("\x00\x1b\x7f", 3)
        << Verdict::None << QStringLiteral("answer is not text");
    // A record and a no match together contradict each other, so neither verdict is taken.
    QTest::newRow("record and a stray no match")
        << kRecord + kNoMatch << Verdict::None
        << QStringLiteral("answer holds a record and \"No match for\"");
    // Found by the fuzzer: a record key inside a line of other text.
    QTest::newRow("record key inside a line, and no match")
        << QByteArray("\n\nWdomain name:h\n\n") + kNoMatch << Verdict::None
        << QStringLiteral("answer holds a record and \"No match for\"");
    QTest::newRow("query-limit notice") << QByteArray("WHOIS LIMIT EXCEEDED\r\n") << Verdict::None
                                        << QStringLiteral("query-limit notice");
    QTest::newRow("nothing at all") << QByteArray() << Verdict::None
                                    << QStringLiteral("closed without an answer");
    QTest::newRow("garbage") << QByteArray("%%%\r\n") << Verdict::None
                             << QStringLiteral("answer without a verdict");
}

// whoisVerdict writes its reason kind through the pointer into why; the reason text is compared
// only for None rows, because Free and Taken rows carry no reason.
void TestHostileAnswers::whoisVerdicts() {
    QFETCH(QByteArray, answer);
    QFETCH(Verdict, verdict);
    QFETCH(QString, reason);
    NoVerdictReason why;
    QCOMPARE(whoisVerdict(answer, QStringLiteral("example.com"), &why.kind), verdict);
    if (verdict == Verdict::None)
        QCOMPARE(why.text(), reason);
}

// Each row expects exactly one outcome: "free", "taken", or the text of the unchecked reason.
void TestHostileAnswers::whoisThroughRun_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("pieces");
    QTest::addColumn<QString>("outcome"); // "free", "taken" or the unchecked reason
    QTest::newRow("another name") << QByteArray("No match for \"OTHER.COM\".\r\n") << false
                                  << "answer names another name";
    QTest::newRow("binary") << QByteArray("\x00\x01", 2) + kNoMatch << false
                            << "answer is not text";
    QTest::newRow("record and stray no match")
        << kRecord + kNoMatch << false << "answer holds a record and \"No match for\"";
    // Cut at the answer cap: what came after the cut might have said more.
    QTest::newRow("huge") << kNoMatch + QByteArray(2 << 20, 'x') << false << "answer too long";
    // One-byte pieces make the run assemble the whole answer before judging it.
    QTest::newRow("trickle, free") << kNoMatch << true << "free";
    QTest::newRow("trickle, taken") << kRecord << true << "taken";
}

void TestHostileAnswers::whoisThroughRun() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, pieces);
    QFETCH(QString, outcome);
    FakeWhoisServer server(answer);
    server.setOneBytePieces(pieces);
    QTemporaryDir dir;
    const QString list = dir.filePath("list.txt");
    QFile f(list);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("example.com\r\n\r\n");
    f.close();
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    // One attempt on one connection keeps the run to a single query, so the test can expect
    // exactly one outcome.
    options.attempts = 1;
    options.connections = 1;
    // With the DNS pre-filter off, the name goes straight to the fake WHOIS server instead of
    // being filed by DNS.
    options.dnsPrefilter = false;
    run.setOptions(options);
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), server.serverPort()});
    run.setTickInterval(kTick);
    run.setListPath(list);
    QStringList outcomes;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool free) {
        QCOMPARE(name, QStringLiteral("example.com"));
        outcomes << (free ? QStringLiteral("free") : QStringLiteral("taken"));
    });
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &, const QString &reason) { outcomes << reason; });
    bool stopped = false;
    connect(&run, &CheckRun::stopped, this, [&] { stopped = true; });
    QVERIFY(run.start(1, 1));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 20000);
    // A second verdict or unchecked report for the one name would make this comparison fail.
    QCOMPARE(outcomes, QStringList{outcome});
    // Any outcome other than free, including taken, must leave all three result lists empty.
    if (outcome != QLatin1String("free"))
        QVERIFY(results.entries(ResultList::High).isEmpty() &&
                results.entries(ResultList::Mid).isEmpty() &&
                results.entries(ResultList::Low).isEmpty());
}

// head is the raw status line and headers, and body follows it; keepOpen is passed to the fake
// server, and only the gigabyte row sets it.
void TestHostileAnswers::rdapAnswers_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keepOpen");
    QTest::addColumn<QString>("outcome"); // "free", "taken" or the no-verdict reason
    // Only a 404 carrying the RDAP content type counts as free; the next two rows are 404s without
    // it.
    const QByteArray rdap404 =
        "HTTP/1.0 404 Not Found\r\nContent-Type: application/rdap+json\r\nContent-Length: 0\r\n";
    QTest::newRow("RDAP 404") << rdap404 << QByteArray() << false << "free";
    QTest::newRow("HTML 404") << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n")
                              << QByteArray("<html><body><h1>Not Found</h1></body></html>") << false
                              << "not an RDAP answer";
    QTest::newRow("empty 404") << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n")
                               << QByteArray() << false << "not an RDAP answer";
    QTest::newRow("200 for another name")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: application/rdap+json\r\n")
        << QByteArray(R"({"objectClassName":"domain","ldhName":"OTHER.COM"})") << false
        << "answer names another name";
    // 3 << 20 is 3145728 bytes, the same figure the first huge row announces in Content-Length;
    // the second row sends no length, so the cap must be met on the bytes read.
    const QByteArray huge(3 << 20, ' ');
    QTest::newRow("huge body, told")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: application/rdap+json\r\n"
                      "Content-Length: 3145728\r\n")
        << huge << false << "answer too long";
    QTest::newRow("huge body, untold")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: application/rdap+json\r\n") << huge << false
        << "answer too long";
    // Judged on the header alone: the body never comes.
    QTest::newRow("a gigabyte announced")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: application/rdap+json\r\n"
                      "Content-Length: 1073741824\r\n")
        << QByteArray("{") << true << "answer too long";
    // 64 << 20 spaces compress to a small body, and Content-Length gives that compressed size, so
    // only the decoded size passes the cap.
    const QByteArray bomb = gzip(QByteArray(64 << 20, ' '));
    QTest::newRow("gzip bomb") << QByteArray(
                                      "HTTP/1.0 200 OK\r\nContent-Type: application/rdap+json\r\n"
                                      "Content-Encoding: gzip\r\nContent-Length: " +
                                      QByteArray::number(bomb.size()) + "\r\n")
                               << bomb << false << "answer too long";
    // The Location header points back at the very path the slot asks for, so the slot must report
    // the status rather than follow it.
    QTest::newRow("redirect loop")
        << QByteArray("HTTP/1.0 302 Found\r\nLocation: /com/v1/domain/example.com\r\n"
                      "Content-Length: 0\r\n")
        << QByteArray() << false << "HTTP status 302";
    // A Retry-After of 2147483647 seconds is still expected to end as plain HTTP status 429.
    QTest::newRow("429, Retry-After of years")
        << QByteArray("HTTP/1.0 429 Too Many Requests\r\nRetry-After: 2147483647\r\n"
                      "Content-Length: 0\r\n")
        << QByteArray() << false << "HTTP status 429";
}

// The raw answer is set on /com/v1/domain/example.com, the path the slot should build from the
// {tld} base for example.com.
void TestHostileAnswers::rdapAnswers() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(bool, keepOpen);
    QFETCH(QString, outcome);
    FakeHttpServer server;
    QVERIFY(server.listen());
    server.setRawAnswer("/com/v1/domain/example.com", head, body, keepOpen);
    QNetworkAccessManager network;
    RdapSlot slot(&network, server.url("/{tld}/v1/"));
    QStringList outcomes;
    connect(&slot, &QuerySlot::answered, this, [&](const QString &, bool free) {
        outcomes << (free ? QStringLiteral("free") : QStringLiteral("taken"));
    });
    connect(&slot, &QuerySlot::noVerdict, this,
            [&](const QString &, const NoVerdictReason &reason, int) {
                outcomes << reason.text();
            });
    slot.open("example.com");
    QTRY_VERIFY_WITH_TIMEOUT(!outcomes.isEmpty(), 20000);
    QCOMPARE(outcomes, QStringList{outcome});
    // The slot must be free again after an outcome, including the row whose connection stays open
    // without its body.
    QVERIFY(!slot.isBusy());
}

// A 429 with the largest int as Retry-After must pause the channel for a positive time no longer
// than 2 × kMaxPauseTicks × kTick ms; the qint64 cast keeps that product from overflowing int.
void TestHostileAnswers::hugeRetryAfterPausesAtMostTheLongestPause() {
    ChannelPacing pacing(QStringLiteral("RDAP test"));
    pacing.setTickInterval(kTick);
    pacing.endWithoutVerdict(pacing.begin(),
                             NoVerdictReason(NoVerdictReason::Kind::HttpStatus, 429), 2147483647);
    QVERIFY(pacing.isPaused());
    const qint64 pauseMs = pacing.state().pauseMs;
    // A coarse timer may run a few percent over.
    QVERIFY2(pauseMs > 0 && pauseMs <= 2 * qint64(ChannelPacing::kMaxPauseTicks) * kTick,
             QByteArray::number(pauseMs));
}

TARVELLO_TEST_MAIN(TestHostileAnswers)
#include "test_hostile_answers.moc"
