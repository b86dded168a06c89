// RDAP answers: which ones are verdicts, over the registry's real answer and
// the ways an answer can say nothing; and one query through an RDAP slot.
#include "FakeHttpServer.h"
#include "core/check/RdapAnswer.h"
#include "core/check/RdapSlot.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace {

// Reads the registered-domain fixture that both the verdict table and the slot test use; qFatal
// ends the whole test process when the file is missing, so no row can quietly run against an empty
// body.
QByteArray realAnswer() {
    QFile f(QStringLiteral(TARVELLO_FIXTURES "/rdap/registered-example-com.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing RDAP fixture");
    return f.readAll();
}

} // namespace

// Lets Verdict be stored in a QTest data column and read back with QFETCH in verdicts().
Q_DECLARE_METATYPE(Verdict)

class TestRdapAnswer : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void queryAddress();
    void retryAfter();
    void slotAsksAndJudges();
};

// The rows show the rules rdapVerdict keeps. Status 200 is Taken only for a domain record of the
// asked name, matched without regard to case. A 404 is Free only when something marks it as RDAP:
// the rdap+json type (any case, parameters allowed), an errorCode object, or rdapConformance. A
// plain, empty or non-RDAP 404 is None, as are 302, 429, 500 (even with the real record) and 0.
void TestRdapAnswer::verdicts_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Verdict>("verdict");
    const QByteArray real = realAnswer();
    QTest::newRow("registry record")
        << 200 << QByteArray("application/rdap+json") << real << "example.com" << Verdict::Taken;
    QTest::newRow("registry record, capitals")
        << 200 << QByteArray("application/rdap+json") << real << "EXAMPLE.COM" << Verdict::Taken;
    QTest::newRow("record of another name")
        << 200 << QByteArray("application/rdap+json") << real << "example.net" << Verdict::None;
    QTest::newRow("not found, RDAP, empty") << 404 << QByteArray("application/rdap+json")
                                            << QByteArray() << "free.com" << Verdict::Free;
    QTest::newRow("not found, RDAP, parameters")
        << 404 << QByteArray("Application/RDAP+JSON; charset=utf-8") << QByteArray() << "free.com"
        << Verdict::Free;
    QTest::newRow("not found, error object")
        << 404 << QByteArray("application/json")
        << QByteArray(R"({"errorCode":404,"title":"Not Found"})") << "free.com" << Verdict::Free;
    QTest::newRow("not found, RDAP conformance, no type")
        << 404 << QByteArray() << QByteArray(R"({"rdapConformance":["rdap_level_0"]})")
        << "free.com" << Verdict::Free;
    // Any web server answers 404 to an address it does not know.
    QTest::newRow("not found, empty, no type")
        << 404 << QByteArray() << QByteArray() << "free.com" << Verdict::None;
    QTest::newRow("not found, HTML")
        << 404 << QByteArray("text/html") << QByteArray("<html><h1>Not Found</h1></html>")
        << "free.com" << Verdict::None;
    QTest::newRow("not found, JSON without RDAP")
        << 404 << QByteArray("application/json") << QByteArray(R"({"message":"no route"})")
        << "free.com" << Verdict::None;
    QTest::newRow("too many requests") << 429 << QByteArray("application/rdap+json")
                                       << QByteArray("{}") << "a.com" << Verdict::None;
    QTest::newRow("redirect") << 302 << QByteArray("application/rdap+json") << QByteArray()
                              << "example.com" << Verdict::None;
    QTest::newRow("server error") << 500 << QByteArray("application/rdap+json") << real
                                  << "example.com" << Verdict::None;
    QTest::newRow("no answer at all") << 0 << QByteArray("application/rdap+json") << QByteArray()
                                      << "example.com" << Verdict::None;
    QTest::newRow("not JSON") << 200 << QByteArray("application/rdap+json")
                              << QByteArray("<html>busy</html>") << "example.com" << Verdict::None;
    // Half the real record is JSON that fails to parse, so a cut-off body gives no verdict rather
    // than one read from its first half.
    QTest::newRow("cut short") << 200 << QByteArray("application/rdap+json")
                               << real.left(real.size() / 2) << "example.com" << Verdict::None;
    // An object whose ldhName matches but whose objectClassName is entity is still None, so the
    // class is checked as well as the name; a top-level array is None too.
    QTest::newRow("an entity, not a domain")
        << 200 << QByteArray("application/rdap+json")
        << QByteArray(R"({"objectClassName":"entity","ldhName":"EXAMPLE.COM"})") << "example.com"
        << Verdict::None;
    QTest::newRow("a list") << 200 << QByteArray("application/rdap+json") << QByteArray("[]")
                            << "example.com" << Verdict::None;
}

void TestRdapAnswer::verdicts() {
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QFETCH(Verdict, verdict);
    QCOMPARE(rdapVerdict(status, contentType, body, name), verdict);
}

// {tld} becomes the name's ending in lower case ("Example.NET" gives net) while the name itself
// keeps its case; a server with no placeholder just gets "/domain/<name>" appended.
void TestRdapAnswer::queryAddress() {
    const QString server = QStringLiteral("https://rdap.verisign.com/{tld}/v1/");
    QCOMPARE(rdapQueryUrl(server, "example.com"),
             QStringLiteral("https://rdap.verisign.com/com/v1/domain/example.com"));
    QCOMPARE(rdapQueryUrl(server, "Example.NET"),
             QStringLiteral("https://rdap.verisign.com/net/v1/domain/Example.NET"));
    QCOMPARE(rdapQueryUrl("http://127.0.0.1:8080/rdap", "a.com"),
             QStringLiteral("http://127.0.0.1:8080/rdap/domain/a.com"));
}

// A Retry-After value is either seconds, with blanks around them allowed, or an HTTP date; empty
// or unreadable text gives -1, and a date already past gives 0, not a negative count.
void TestRdapAnswer::retryAfter() {
    QCOMPARE(retryAfterSeconds("5"), 5);
    QCOMPARE(retryAfterSeconds(" 0 "), 0);
    QCOMPARE(retryAfterSeconds(""), -1);
    QCOMPARE(retryAfterSeconds("soon"), -1);
    QCOMPARE(retryAfterSeconds("Wed, 21 Oct 2015 07:28:00 GMT"), 0); // in the past
    // The date is written through the C locale so day and month names are English whatever the
    // system locale is; 110 to 120 leaves room for time passing and for seconds being cut off.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(120);
    const int seconds = retryAfterSeconds(
        QLocale::c().toString(later, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
        " GMT");
    QVERIFY2(seconds >= 110 && seconds <= 120, QByteArray::number(seconds));
}

// The second argument of answered is true for free and false for taken, and the slot counts as
// busy from open until its answer arrives.
void TestRdapAnswer::slotAsksAndJudges() {
    FakeHttpServer server;
    QVERIFY(server.listen());
    server.setPage("/com/v1/domain/example.com", realAnswer(), "application/rdap+json");
    QNetworkAccessManager network;
    RdapSlot slot(&network, server.url("/{tld}/v1/"));
    QSignalSpy answered(&slot, &QuerySlot::answered);
    QSignalSpy noVerdict(&slot, &QuerySlot::noVerdict);

    slot.open("example.com");
    QVERIFY(slot.isBusy());
    QTRY_COMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(1).toBool(), false); // taken
    QVERIFY(!slot.isBusy());

    // An RDAP service's 404: free.
    server.setRawAnswer("/net/v1/domain/free.net",
                        "HTTP/1.0 404 Not Found\r\nContent-Type: application/rdap+json\r\n"
                        "Content-Length: 0\r\n");
    // A 404 with the RDAP type and no body, so free, just as in the verdict table.
    slot.open("free.net");
    QTRY_COMPARE(answered.size(), 2);
    QCOMPARE(answered.at(1).at(0).toString(), QStringLiteral("free.net"));
    QCOMPARE(answered.at(1).at(1).toBool(), true);
    // The paths the server saw, in order, confirm the slot builds its addresses the way
    // queryAddress expects.
    QCOMPARE(server.requests(),
             (QStringList{"/com/v1/domain/example.com", "/net/v1/domain/free.net"}));

    // Closed before the answer: nothing is reported.
    server.setPage("/com/v1/domain/held.com", "{}", "application/rdap+json");
    // The held answer lets close() run while the request is still open; waiting for the third
    // request ensures it really went out, and the 100 ms wait after release gives a late answer
    // time to show up.
    server.holdPage("/com/v1/domain/held.com");
    slot.open("held.com");
    QTRY_COMPARE(server.requests().size(), 3);
    slot.close();
    server.releaseHeld();
    QTest::qWait(100);
    QCOMPARE(answered.size(), 2);
    QCOMPARE(noVerdict.size(), 0);
}

TARVELLO_TEST_MAIN(TestRdapAnswer)
#include "test_rdap_answer.moc"
