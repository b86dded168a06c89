// A channel is asked names certainly registered (canaries) before it gets any
// name: a server that calls one free is no registry and is not used, and one
// that answers only junk is dropped too. Each is named, and no name it
// answered is filed.
#include "WhoisSimServer.h"
#include "core/check/ChannelCanary.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

namespace {

constexpr int kTick = 20;
constexpr int kNames = 30;

// A server that calls every name free, the canaries too.
void makeLiar(WhoisSimServer &server) {
    server.addFreeName(QStringLiteral("verisign.com"));
    server.addFreeName(QStringLiteral("verisign.net"));
    server.setVerdictFunction([](const QString &) { return true; });
}

} // namespace

class TestCanaries : public QObject {
    Q_OBJECT
private slots:
    void canaryRounds();
    void lyingOrJunkServers_data();
    void lyingOrJunkServers();
};

void TestCanaries::canaryRounds() {
    ChannelCanary canary;
    canary.start({QStringLiteral("verisign.com"), QStringLiteral("verisign.net")});
    QVERIFY(canary.holdsNames());
    const QString first = canary.takeDue();
    const QString second = canary.takeDue();
    QVERIFY(!canary.hasDue());
    canary.ended(first, true);
    QVERIFY(canary.holdsNames()); // one still out
    // No verdict: asked again, up to the tries of a round, then let go.
    for (int i = 1; i < ChannelCanary::kTries; ++i) {
        canary.ended(second, false);
        QVERIFY(canary.hasDue());
        QCOMPARE(canary.takeDue(), second);
    }
    canary.ended(second, false);
    QVERIFY(!canary.hasDue());
    QVERIFY(!canary.holdsNames());
    // The next round comes after so many names, or so many ticks.
    for (qint64 i = 1; i < ChannelCanary::kEveryNames; ++i)
        canary.noteName();
    QVERIFY(!canary.hasDue());
    canary.noteName();
    QVERIFY(canary.hasDue());
    QVERIFY(!canary.holdsNames()); // later rounds hold nothing back
    canary.ended(canary.takeDue(), true);
    canary.ended(canary.takeDue(), true);
    for (int i = 1; i < ChannelCanary::kEveryTicks; ++i)
        canary.tick();
    QVERIFY(!canary.hasDue());
    canary.tick();
    QVERIFY(canary.hasDue());
    // Without canaries nothing is held or asked.
    ChannelCanary none;
    none.start({});
    QVERIFY(!none.holdsNames() && !none.hasDue());
}

void TestCanaries::lyingOrJunkServers_data() {
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("whois"); // honest, liar, junk
    QTest::addColumn<QString>("rdap");
    QTest::addColumn<QString>("told"); // what the run says, "" for nothing
    QTest::newRow("honest WHOIS") << "whois"
                                  << "honest"
                                  << "honest"
                                  << "";
    QTest::newRow("honest RDAP") << "rdap"
                                 << "honest"
                                 << "honest"
                                 << "";
    QTest::newRow("lying WHOIS") << "whois"
                                 << "liar"
                                 << "honest"
                                 << "WhoisHost";
    QTest::newRow("lying RDAP") << "rdap"
                                << "honest"
                                << "liar"
                                << "RdapServer";
    QTest::newRow("both, lying WHOIS") << "both"
                                       << "liar"
                                       << "honest"
                                       << "WhoisHost";
    QTest::newRow("both, lying RDAP") << "both"
                                      << "honest"
                                      << "liar"
                                      << "RdapServer";
    QTest::newRow("WHOIS answering junk") << "whois"
                                          << "junk"
                                          << "honest"
                                          << "junk";
}

void TestCanaries::lyingOrJunkServers() {
    QFETCH(QString, via);
    QFETCH(QString, whois);
    QFETCH(QString, rdap);
    QFETCH(QString, told);
    WhoisSimServer whoisServer;
    WhoisSimServer rdapServer;
    QVERIFY(whoisServer.listen());
    QVERIFY(rdapServer.listenRdap());
    if (whois == QLatin1String("liar"))
        makeLiar(whoisServer);
    if (whois == QLatin1String("junk"))
        whoisServer.setFault(WhoisSimServer::Fault::Garbage);
    if (rdap == QLatin1String("liar"))
        makeLiar(rdapServer);

    QTemporaryDir dir;
    QStringList entries;
    for (int i = 1; i <= kNames; ++i)
        entries << QStringLiteral("canary%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString list = dir.filePath("list.txt");
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")).toLatin1());
    }
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.via = *RunOptions::viaFromText(via);
    options.dnsPrefilter = false;
    options.connections = 4;
    options.canaryNames = RunOptions::canaryNamesFromText(QStringLiteral("verisign.com, verisign"));
    options.rdapServer = QStringLiteral("http://127.0.0.1:%1/{tld}/v1/").arg(rdapServer.rdapPort());
    run.setOptions(options);
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), whoisServer.port()});
    run.setTickInterval(kTick);
    run.setListPath(list);
    run.setUncheckedPath(dir.filePath("Unchecked.txt"));

    QStringList verdicts;
    QStringList reasons;
    QStringList texts;
    bool stopped = false;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool free) {
        verdicts << name;
        // Every verdict filed is the honest one.
        QVERIFY2(!free || !name.startsWith(QLatin1String("verisign")), qPrintable(name));
        QVERIFY2(rdapServer.isFree(name) == free || whoisServer.isFree(name) == free,
                 qPrintable(name));
    });
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &, const QString &reason) { reasons << reason; });
    connect(&run, &CheckRun::serverUnreachable, this, [&](const QString &text) { texts << text; });
    connect(&run, &CheckRun::stopped, this, [&] { stopped = true; });
    QVERIFY(run.start(1, kNames));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 60000);

    // Canaries are never filed.
    for (const QString &name : std::as_const(verdicts))
        QVERIFY2(!name.startsWith(QLatin1String("verisign")), qPrintable(name));
    const QString whoisName = QStringLiteral("127.0.0.1:%1").arg(whoisServer.port());
    const QString rdapName = QStringLiteral("127.0.0.1:%1").arg(rdapServer.rdapPort());
    if (told.isEmpty()) {
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(u'\n')));
        QCOMPARE(verdicts.size(), kNames);
        QVERIFY(!run.droppedNoRegistry());
        return;
    }
    QCOMPARE(texts.size(), 1);
    QVERIFY(run.droppedNoRegistry());
    if (told == QLatin1String("junk")) {
        QCOMPARE(texts.first(),
                 whoisName + QStringLiteral(" answers, but never as a registry does"));
        QVERIFY(run.stoppedUnreachable());
        return;
    }
    const QString server = told == QLatin1String("WhoisHost") ? whoisName : rdapName;
    QStringList expected;
    for (const char *canary : {"verisign.com", "verisign.net"})
        expected << server +
                        QStringLiteral(" calls %1 free: it is not a %2 registry server — check %3")
                            .arg(QLatin1String(canary), QLatin1String(canary).mid(8), told);
    QVERIFY2(expected.contains(texts.first()), qPrintable(texts.first()));
    if (via == QLatin1String("both")) {
        // The other channel checked every name.
        QCOMPARE(verdicts.size(), kNames);
        QVERIFY(!run.stoppedUnreachable());
    } else {
        // The liar got no name before its canary showed it: the run stops
        // as for an unreachable server, the position still at the start.
        QVERIFY(verdicts.isEmpty());
        QVERIFY(reasons.isEmpty());
        QVERIFY(run.stoppedUnreachable());
        QCOMPARE(run.safePosition(), qint64(1));
    }
}

TARVELLO_TEST_MAIN(TestCanaries)
#include "test_canaries.moc"
