// How a check run follows what the servers allow: a table of server
// behaviours, each run with short ticks against the simulator. Every name ends
// with the verdict the server gives it or in the unchecked list (never both,
// never lost); a throttling server slows the run down, a healthy one never does.
#include "FakeWhoisServer.h"
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

namespace {

// Long enough that a loaded machine (or a sanitizer build) never makes a
// healthy server look silent: a slot reconnects after 10 silent ticks.
constexpr int kTick = 50; // ms per "second" tick

struct Outcome {
    QStringList verdicts; // names with "free" or "taken"
    QStringList unchecked;
    QList<ChannelPacing::State> slowDowns;
    QStringList statusTexts; // panel 3
    bool stopped = false;
};

} // namespace

class TestCheckPacing : public QObject {
    Q_OBJECT
private slots:
    void followsTheServer_data();
    void followsTheServer();
    void pacingCutsOncePerRoundTripAndHonoursRetryAfter();
    void retriesComeBeforeNewEntries();

private:
    QString writeList(const QTemporaryDir &dir, int names);
    // Points `run` at the registry on `port` (its channels alone, no DNS), with
    // a list of `names` entries in `dir`.
    void prepare(CheckRun &run, RunOptions options, quint16 port, const QTemporaryDir &dir,
                 int names);
};

void TestCheckPacing::prepare(CheckRun &run, RunOptions options, quint16 port,
                              const QTemporaryDir &dir, int names) {
    options.dnsPrefilter = false;
    run.setOptions(options);
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), port});
    run.setTickInterval(kTick);
    run.setListPath(writeList(dir, names));
}

QString TestCheckPacing::writeList(const QTemporaryDir &dir, int names) {
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the list");
    for (int i = 1; i <= names; ++i)
        f.write(QStringLiteral("pace%1\r\n").arg(i, 4, 10, QLatin1Char('0')).toLatin1());
    f.write("\r\n");
    return path;
}

void TestCheckPacing::followsTheServer_data() {
    QTest::addColumn<QString>("via");
    QTest::addColumn<int>("maxPerSecond");
    QTest::addColumn<int>("penalty");
    QTest::addColumn<bool>("whoisDead");
    QTest::addColumn<int>("names");
    QTest::addColumn<bool>("slowsDown");
    QTest::newRow("healthy WHOIS") << "whois" << -1 << 0 << false << 300 << false;
    QTest::newRow("healthy RDAP") << "rdap" << -1 << 0 << false << 200 << false;
    QTest::newRow("WHOIS throttled by rate") << "whois" << 60 << 0 << false << 150 << true;
    QTest::newRow("WHOIS penalty box") << "whois" << 60 << 1 << false << 150 << true;
    QTest::newRow("RDAP 429 with Retry-After") << "rdap" << 60 << 0 << false << 150 << true;
    QTest::newRow("both, WHOIS dead") << "both" << -1 << 0 << true << 150 << true;
    QTest::newRow("both, throttled") << "both" << 60 << 0 << false << 200 << true;
}

void TestCheckPacing::followsTheServer() {
    QFETCH(QString, via);
    QFETCH(int, maxPerSecond);
    QFETCH(int, penalty);
    QFETCH(bool, whoisDead);
    QFETCH(int, names);
    QFETCH(bool, slowsDown);

    WhoisSimServer server;
    QVERIFY(server.listen());
    QVERIFY(server.listenRdap());
    server.setMaxPerSecond(maxPerSecond);
    server.setPenalty(penalty);
    server.setLatency(5);
    quint16 whoisPort = server.port();
    if (whoisDead) {
        server.close(); // nothing listens: every connection is refused
    }

    QTemporaryDir dir;
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.via = *RunOptions::viaFromText(via);
    options.attempts = 8;
    options.rdapServer = QStringLiteral("http://127.0.0.1:%1/{tld}/v1/").arg(server.rdapPort());
    prepare(run, options, whoisPort, dir, names);
    run.setUncheckedPath(dir.filePath(QStringLiteral("Unchecked.txt")));

    Outcome out;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool free) {
        out.verdicts << name;
        QVERIFY2(server.isFree(name) == free, qPrintable(name));
    });
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &entry, const QString &) { out.unchecked << entry; });
    connect(&run, &CheckRun::pacingChanged, this, [&](const ChannelPacing::State &state) {
        if (state.slowed())
            out.slowDowns << state;
    });
    connect(&run, &CheckRun::connectionStatusChanged, this,
            [&](const QString &text) { out.statusTexts << text; });
    connect(&run, &CheckRun::stopped, this, [&](bool) { out.stopped = true; });
    QVERIFY(run.start(1, names));
    QTRY_VERIFY_WITH_TIMEOUT(out.stopped, 60000);

    // Every name exactly once: a verdict or the unchecked list.
    QStringList accounted = out.unchecked;
    for (const QString &name : std::as_const(out.verdicts))
        accounted << name.chopped(4);
    accounted.sort();
    QCOMPARE(accounted.size(), names);
    accounted.removeDuplicates();
    QCOMPARE(accounted.size(), names);
    // Retries saw every name through.
    QVERIFY2(out.unchecked.isEmpty(), qPrintable(out.unchecked.join(u' ')));

    QCOMPARE(!out.slowDowns.isEmpty(), slowsDown);
    if (slowsDown) {
        const ChannelPacing::State first = out.slowDowns.first();
        QVERIFY(first.connections < first.cap);
        QVERIFY(!first.cause.isEmpty());
        // Panel 3 said so, in words.
        bool told = false;
        for (const QString &text : std::as_const(out.statusTexts))
            told = told || text.contains(QLatin1String(" connections"));
        QVERIFY(told);
        QVERIFY(run.totals().retries > 0);
    } else {
        QCOMPARE(run.totals().retries, 0);
    }
    if (whoisDead) // names the dead server refused got their verdict over RDAP
        QCOMPARE(out.verdicts.size(), names);
    if (penalty > 0)
        QVERIFY(server.penalties() <= 1); // the run does not keep pushing a punished client
}

void TestCheckPacing::pacingCutsOncePerRoundTripAndHonoursRetryAfter() {
    ChannelPacing pacing(QStringLiteral("test"));
    pacing.setTickInterval(kTick);
    pacing.setCap(24);
    QCOMPARE(pacing.allowed(), 24);
    QVERIFY(pacing.hasRoom());

    // Three queries under way fail: only the first cuts.
    const qint64 a = pacing.begin();
    const qint64 b = pacing.begin();
    const qint64 c = pacing.begin();
    pacing.endWithoutVerdict(a, QStringLiteral("server refuses"));
    QCOMPARE(pacing.allowed(), 12);
    QVERIFY(pacing.isPaused());
    QVERIFY(!pacing.hasRoom());
    pacing.endWithoutVerdict(b, QStringLiteral("server refuses"));
    QCOMPARE(pacing.allowed(), 12);
    // A Retry-After lengthens the pause even so: 4 ticks.
    pacing.endWithoutVerdict(c, QStringLiteral("server sends 429"), 4);
    QVERIFY(pacing.state().pauseMs > 2 * kTick);
    QCOMPARE(pacing.state().text().left(33), QStringLiteral("server sends 429: 12 connections,"));
    QTRY_VERIFY(!pacing.isPaused());
    QCOMPARE(pacing.inFlight(), 0);

    // A query begun after the cut cuts again, with a doubled pause.
    pacing.endWithoutVerdict(pacing.begin(), QStringLiteral("server refuses"));
    QCOMPARE(pacing.allowed(), 6);
    QVERIFY(pacing.state().pauseMs > kTick);
    QTRY_VERIFY(!pacing.isPaused());

    // Verdicts widen it one connection at a time: 6 verdicts in a row give 7.
    for (int i = 0; i < 6; ++i)
        pacing.endWithVerdict(pacing.begin());
    QCOMPARE(pacing.allowed(), 7);
    QVERIFY(pacing.state().slowed());
    for (int i = 0; i < 400; ++i)
        pacing.endWithVerdict(pacing.begin());
    QCOMPARE(pacing.allowed(), 24);
    QVERIFY(!pacing.state().slowed());
    QCOMPARE(pacing.state().text(), QString());
}

void TestCheckPacing::retriesComeBeforeNewEntries() {
    // One connection at a time; every other answer is a query-limit notice:
    // each name is asked twice, its retry before the next name.
    const FakeWhoisServer::Reply notice{"WHOIS LIMIT EXCEEDED\r\n", true};
    const FakeWhoisServer::Reply free{"No match for \"{QUERY}\".\r\n", true};
    FakeWhoisServer server({notice, free, notice, free, notice, free, notice, free});
    QTemporaryDir dir;
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.connections = 1;
    prepare(run, options, server.serverPort(), dir, 4);
    QStringList verdicts;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool) { verdicts << name; });
    bool stopped = false;
    connect(&run, &CheckRun::stopped, this, [&] { stopped = true; });
    QVERIFY(run.start(1, 4));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 20000);
    QCOMPARE(verdicts,
             (QStringList{"pace0001.com", "pace0002.com", "pace0003.com", "pace0004.com"}));
    QCOMPARE(server.queries(),
             (QList<QByteArray>{"pace0001.com\r\n", "pace0001.com\r\n", "pace0002.com\r\n",
                                "pace0002.com\r\n", "pace0003.com\r\n", "pace0003.com\r\n",
                                "pace0004.com\r\n", "pace0004.com\r\n"}));
    QCOMPARE(run.totals().retries, 4);
}

TARVELLO_TEST_MAIN(TestCheckPacing)
#include "test_check_pacing.moc"
