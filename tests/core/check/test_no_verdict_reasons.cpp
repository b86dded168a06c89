// Why names get no verdict: a table of servers that cannot be reached or fail,
// each with the reasons its names end with in the unchecked list, and whether
// the run gives up on the server at once or goes through the list.
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/check/NoVerdictReason.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Enough names that a run giving up at once has not read them all; few enough
// that a failing server's paced run through them stays short.
constexpr int kNamesUnreachable = 60;
constexpr int kNamesFailing = 20;

QStringList linesOf(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

Q_DECLARE_METATYPE(NoVerdictReason)

class TestNoVerdictReasons : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void unsendable_data();
    void unsendable();
    void summaryText();
    void failingServers_data();
    void failingServers();
};

// Each cause a channel reports: the pacing's text for it, and the reason its
// name's unchecked entry says.
void TestNoVerdictReasons::texts_data() {
    using Kind = NoVerdictReason::Kind;
    QTest::addColumn<NoVerdictReason>("reason");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("not found") << NoVerdictReason(Kind::HostNotFound) << "server not found"
                               << "host not found";
    QTest::newRow("refused") << NoVerdictReason(Kind::ConnectionRefused) << "server refuses"
                             << "connection refused";
    QTest::newRow("silent") << NoVerdictReason(Kind::NoAnswerInTime) << "server is silent"
                            << "no answer in time";
    QTest::newRow("closed") << NoVerdictReason(Kind::ClosedUnanswered)
                            << "server closes unanswered"
                            << "closed without an answer";
    QTest::newRow("connection fails") << NoVerdictReason(Kind::ConnectionFailed)
                                      << "connection fails"
                                      << "closed without an answer";
    QTest::newRow("limit") << NoVerdictReason(Kind::QueryLimit)
                           << "server sends a query-limit notice"
                           << "query-limit notice";
    QTest::newRow("no verdict") << NoVerdictReason(Kind::AnswerWithoutVerdict)
                                << "server answers without a verdict"
                                << "answer without a verdict";
    QTest::newRow("429") << NoVerdictReason(Kind::HttpStatus, 429) << "server sends 429"
                         << "HTTP status 429";
    QTest::newRow("503") << NoVerdictReason(Kind::HttpStatus, 503)
                         << "server answers 503 without a verdict"
                         << "HTTP status 503";
    QTest::newRow("404 from no RDAP service")
        << NoVerdictReason(Kind::NotRdapAnswer, 404) << "server answers 404 without a verdict"
        << "not an RDAP answer";
}

void TestNoVerdictReasons::texts() {
    QFETCH(NoVerdictReason, reason);
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QCOMPARE(reason.slowDownText(), cause);
    QCOMPARE(reason.text(), text);
}

void TestNoVerdictReasons::unsendable_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reason");
    QTest::newRow("other ending") << "example.org"
                                  << "never sent: not a .com/.net name";
    QTest::newRow("control character") << "ab\x01"
                                          "cd"
                                       << "never sent: control character";
    QTest::newRow("too long") << QString(300, u'a') << "never sent: too long";
    QTest::newRow("too long to clean") << QString(2000, u'a') << "never sent: too long";
    QTest::newRow("leading hyphen") << "-solarwren.com"
                                    << "never sent: a label starts with a hyphen";
    QTest::newRow("one character") << "x.com"
                                   << "never sent: reserved by the registry";
    QTest::newRow("64-character word")
        << QString(64, u'a') << "never sent: a label is longer than 63 characters";
}

// Entries that cannot be a .com/.net name never reach a server, and say why.
void TestNoVerdictReasons::unsendable() {
    QFETCH(QString, entry);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(entry.toLatin1() + "\r\n\r\n");
    }
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    run.setOptions(RunOptions());
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), 1});
    run.setTickInterval(10);
    run.setListPath(list);
    run.setUncheckedPath(dir.filePath(QStringLiteral("Unchecked.txt")));
    QStringList reasons;
    bool stopped = false;
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &, const QString &why) { reasons << why; });
    connect(&run, &CheckRun::stopped, this, [&](bool) { stopped = true; });
    QVERIFY(run.start(1, 1));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 30000);
    QCOMPARE(reasons, QStringList{reason});
    QVERIFY(!run.stoppedUnreachable());
}

void TestNoVerdictReasons::summaryText() {
    CheckRun::Totals totals;
    QCOMPARE(totals.withoutVerdictText(), QString());
    totals.unchecked = 3;
    totals.reasons[QStringLiteral("stopped")] = 1;
    totals.reasons[QStringLiteral("host not found")] = 2;
    QCOMPARE(totals.withoutVerdictText(),
             QStringLiteral("3 without verdict: 2 host not found, 1 stopped"));
}

void TestNoVerdictReasons::failingServers_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("reason");      // of every name without a verdict (a|b: either)
    QTest::addColumn<QString>("unreachable"); // what the run says at once, "" for nothing
    QTest::addColumn<bool>("stopsAtOnce");    // before it reads the whole list
    QTest::addColumn<bool>("verdicts");       // some names get one

    QTest::newRow("host does not resolve")
        << "invalid"
        << "whois"
        << "host not found"
        << "cannot reach whois.tarvello.invalid:43: host not found — set WhoisHost or --whois-host"
        << true << false;
    QTest::newRow("refused loopback port")
        << "refused"
        << "whois"
        << "connection refused"
        << "cannot reach 127.0.0.1:PORT: connection refused — set WhoisHost or --whois-host" << true
        << false;
    QTest::newRow("RDAP host does not resolve")
        << "invalid"
        << "rdap"
        << "host not found"
        << "cannot reach http://rdap.tarvello.invalid/{tld}/v1/: host not found — set "
           "RdapServer or --rdap-server"
        << true << false;
    QTest::newRow("closes unanswered") << "closes"
                                       << "whois"
                                       << "closed without an answer"
                                       << "" << false << false;
    QTest::newRow("answers, then refuses") << "answers then refuses"
                                           << "whois"
                                           << "connection refused|closed without an answer|"
                                              "free not confirmed"
                                           << "" << false << true;
    QTest::newRow("both, WHOIS refused")
        << "refused"
        << "both"
        << ""
        << "cannot reach 127.0.0.1:PORT: connection refused — set WhoisHost or --whois-host"
        << false << true;
}

void TestNoVerdictReasons::failingServers() {
    QFETCH(QString, server);
    QFETCH(QString, via);
    QFETCH(QString, reason);
    QFETCH(QString, unreachable);
    QFETCH(bool, stopsAtOnce);
    QFETCH(bool, verdicts);

    // A listener that reads nothing and answers nothing.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    connect(&listener, &QTcpServer::newConnection, this, [&listener] {
        while (QTcpSocket *s = listener.nextPendingConnection())
            s->close();
    });
    // The simulator for RDAP (and for a WHOIS server that answers a while).
    WhoisSimServer sim;
    QVERIFY(sim.listen());
    QVERIFY(sim.listenRdap());
    sim.setRefuseAfter(5);

    WhoisEndpoint endpoint{QStringLiteral("127.0.0.1"), listener.serverPort()};
    QString rdapServer = QStringLiteral("http://127.0.0.1:%1/{tld}/v1/").arg(sim.rdapPort());
    if (server == QLatin1String("invalid")) {
        endpoint = WhoisEndpoint{QStringLiteral("whois.tarvello.invalid"), 43};
        rdapServer = QStringLiteral("http://rdap.tarvello.invalid/{tld}/v1/");
    } else if (server == QLatin1String("refused")) {
        listener.close(); // nothing listens there now
    } else if (server == QLatin1String("answers then refuses")) {
        endpoint.port = sim.port();
    }
    unreachable.replace(QLatin1String("PORT"), QString::number(endpoint.port));
    const int names = stopsAtOnce ? kNamesUnreachable : kNamesFailing;

    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= names; ++i)
            f.write(QStringLiteral("reason%1\r\n").arg(i).toLatin1());
        f.write("\r\n");
    }
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.via = *RunOptions::viaFromText(via);
    options.rdapServer = rdapServer;
    // The registry's server is under test: no DNS pre-filter (a resolver
    // without the network would only slow the names down).
    options.dnsPrefilter = false;
    // Few attempts keep the failing rows short; the unreachable ones stop
    // long before they are used up.
    // A name WHOIS refused goes to RDAP next with both.
    options.attempts = stopsAtOnce || via == QLatin1String("both") ? 3 : 1;
    run.setOptions(options);
    run.setEndpoint(endpoint);
    run.setTickInterval(10);
    run.setListPath(list);
    run.setUncheckedPath(dir.filePath(QStringLiteral("Unchecked.txt")));
    QStringList reasons;
    QStringList unchecked;
    QStringList told;
    int verdictCount = 0;
    bool stopped = false;
    bool endOfList = false;
    connect(&run, &CheckRun::verdict, this, [&] { ++verdictCount; });
    connect(&run, &CheckRun::unchecked, this, [&](const QString &entry, const QString &why) {
        unchecked << entry;
        reasons << why;
    });
    connect(&run, &CheckRun::serverUnreachable, this, [&](const QString &text) {
        QVERIFY(!stopped); // said at once, before the run ends
        told << text;
    });
    connect(&run, &CheckRun::stopped, this, [&](bool end) {
        stopped = true;
        endOfList = end;
    });
    QVERIFY(run.start(1, names));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 60000);

    const CheckRun::Totals totals = run.totals();
    // Every name handed out has a verdict or is in the unchecked file, once.
    QCOMPARE(totals.free + totals.taken + totals.unchecked, totals.read);
    QCOMPARE(linesOf(run.uncheckedPath()), unchecked);
    QCOMPARE(verdictCount > 0, verdicts);
    if (!reason.isEmpty()) {
        QVERIFY(!reasons.isEmpty());
        const QStringList allowed = reason.split(u'|');
        qint64 counted = 0;
        for (const QString &why : std::as_const(reasons))
            QVERIFY2(allowed.contains(why), qPrintable(why));
        for (const QString &why : allowed)
            counted += totals.reasons.value(why);
        QCOMPARE(counted, qint64(reasons.size()));
    } else {
        QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join(u',')));
    }

    QCOMPARE(told, unreachable.isEmpty() ? QStringList() : QStringList{unreachable});
    QCOMPARE(run.stoppedUnreachable(), stopsAtOnce);
    QCOMPARE(endOfList, !stopsAtOnce);
    if (stopsAtOnce) {
        // It did not grind through the list: only the first connections'
        // names were handed out, and all of them are in the unchecked file.
        QVERIFY2(totals.read < names, qPrintable(QString::number(totals.read)));
        QCOMPARE(totals.unchecked, totals.read);
        QCOMPARE(run.nextEntry(), totals.read + 1);
        QCOMPARE(told.last(), unreachable);
        QCOMPARE(run.unreachableTexts(), QStringList{unreachable});
    } else {
        QCOMPARE(totals.read, qint64(names));
    }
}

TARVELLO_TEST_MAIN(TestNoVerdictReasons)
#include "test_no_verdict_reasons.moc"
