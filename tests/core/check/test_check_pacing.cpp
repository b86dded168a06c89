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
    bool stopped = false;
};

const NoVerdictReason kRefused(NoVerdictReason::Kind::ConnectionRefused);

// Twenty verdicts, then a refusal: `pacing` learns an allowance of 20. With
// `splitMs`, the first ten begin that long before the rest.
void learnTwenty(ChannelPacing &pacing, int splitMs = 0) {
    QVector<qint64> tokens;
    for (int i = 0; i < 21; ++i) {
        if (i == 10 && splitMs > 0)
            QTest::qWait(splitMs);
        tokens << pacing.begin();
    }
    for (int i = 0; i < 20; ++i)
        pacing.endWithVerdict(tokens.at(i));
    pacing.endWithoutVerdict(tokens.at(20), kRefused);
}

} // namespace

class TestCheckPacing : public QObject {
    Q_OBJECT
private slots:
    void followsTheServer_data();
    void followsTheServer();
    void learnsTheAllowance_data();
    void learnsTheAllowance();
    void pacingCutsOncePerRoundTripAndHonoursRetryAfter();
    void learntRateSpacesQueriesAndResumesAfterThePause();
    void probeRefusedInThePenaltyLearnsNothing();
    void refusalAtTheLearntRate_data();
    void refusalAtTheLearntRate();
    void turnedAwayProbesCostNoAttempt();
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
    // The server's "second" is the run's tick: allowances per tick.
    QTest::newRow("WHOIS throttled by rate") << "whois" << 10 << 0 << false << 150 << true;
    QTest::newRow("WHOIS penalty box") << "whois" << 10 << 1 << false << 150 << true;
    // (Six HTTP connections at most per host: RDAP is slower.)
    QTest::newRow("RDAP 429 with Retry-After") << "rdap" << 3 << 0 << false << 150 << true;
    QTest::newRow("both, WHOIS dead") << "both" << -1 << 0 << true << 150 << true;
    QTest::newRow("both, throttled") << "both" << 10 << 0 << false << 200 << true;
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
    server.setAllowanceWindow(kTick);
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
        QVERIFY(!first.cause.slowDownText().isEmpty());
        // It says so, in words.
        QVERIFY2(first.text().contains(QLatin1String(" connections")), qPrintable(first.text()));
        QVERIFY(run.totals().retries > 0);
    } else {
        QCOMPARE(run.totals().retries, 0);
    }
    if (whoisDead) // names the dead server refused got their verdict over RDAP
        QCOMPARE(out.verdicts.size(), names);
    if (penalty > 0)
        QVERIFY(server.penalties() <= 1); // the run does not keep pushing a punished client
}

void TestCheckPacing::learnsTheAllowance_data() {
    QTest::addColumn<QString>("via");
    QTest::addColumn<int>("perTick");
    QTest::addColumn<int>("penalty");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<int>("maxRate");
    QTest::newRow("healthy") << "whois" << -1 << 0 << false << 0;
    QTest::newRow("lenient: refuses the excess") << "whois" << 8 << 0 << false << 0;
    QTest::newRow("penalty box: any excess") << "whois" << 8 << 3 << true << 0;
    QTest::newRow("429 with Retry-After") << "rdap" << 3 << 0 << false << 0;
    QTest::newRow("fixed rate under the allowance") << "whois" << 8 << 3 << true << 6;
}

// Against each server behaviour, the pacing learns about what the server
// allows, and every name gets its verdict: a penalty box punishes the run at
// most while the allowance is learnt, a fixed rate under it never.
void TestCheckPacing::learnsTheAllowance() {
    QFETCH(QString, via);
    QFETCH(int, perTick);
    QFETCH(int, penalty);
    QFETCH(bool, strict);
    QFETCH(int, maxRate);
    WhoisSimServer server;
    QVERIFY(server.listen());
    QVERIFY(server.listenRdap());
    server.setMaxPerSecond(perTick);
    server.setAllowanceWindow(kTick);
    server.setPenalty(penalty);
    server.setStrictPenalty(strict);
    server.setLatency(2);
    QTemporaryDir dir;
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.via = *RunOptions::viaFromText(via);
    options.attempts = 8;
    options.whoisMaxRate = maxRate;
    options.rdapMaxRate = maxRate;
    options.rdapServer = QStringLiteral("http://127.0.0.1:%1/{tld}/v1/").arg(server.rdapPort());
    const int names = 120;
    prepare(run, options, server.port(), dir, names);
    run.setUncheckedPath(dir.filePath(QStringLiteral("Unchecked.txt")));
    int verdicts = 0;
    QStringList unchecked;
    QStringList texts;
    bool stopped = false;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool free) {
        ++verdicts;
        QVERIFY2(server.isFree(name) == free, qPrintable(name));
    });
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &entry, const QString &) { unchecked << entry; });
    connect(&run, &CheckRun::pacingChanged, this,
            [&](const ChannelPacing::State &state) { texts << state.rateText(); });
    connect(&run, &CheckRun::stopped, this, [&](bool) { stopped = true; });
    QVERIFY(run.start(1, names));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 60000);
    QCOMPARE(verdicts, names);
    QVERIFY2(unchecked.isEmpty(), qPrintable(unchecked.join(u' ')));

    const ChannelPacing::State state = run.pacing().constFirst();
    if (maxRate > 0) {
        QVERIFY(state.fixedRate);
        QCOMPARE(state.allowance, 0.0);
        QCOMPARE(server.penalties(), 0);
        QCOMPARE(server.closedUnanswered() + server.rdapThrottled(), 0);
        QVERIFY(texts.contains(QStringLiteral("127.0.0.1 at most 6/s")));
    } else if (perTick < 0) {
        QCOMPARE(state.allowance, 0.0); // nothing refused, nothing to learn
        QCOMPARE(run.totals().retries, 0);
    } else {
        // The run's window is not aligned with the server's: what it counts
        // before the first refusal may take in the end of the server's
        // previous second, but never more.
        QVERIFY2(state.allowance >= 1 && state.allowance <= 2 * perTick,
                 qPrintable(QString::number(state.allowance)));
        QVERIFY(state.rate > 0 && state.rate < state.allowance + 0.5);
        bool told = false;
        for (const QString &text : std::as_const(texts))
            told = told || text.contains(QLatin1String("127.0.0.1 allows about "));
        QVERIFY(told);
        if (penalty > 0) // learnt at the first; at most one more while it settles
            QVERIFY2(server.penalties() <= 2, qPrintable(QString::number(server.penalties())));
    }
}

// With a learnt allowance, queries go one at a time at the safe share of it;
// after a refusal one query goes first, and its verdict resumes the rate with
// the connections as they were.
void TestCheckPacing::learntRateSpacesQueriesAndResumesAfterThePause() {
    ChannelPacing pacing(QStringLiteral("test"));
    pacing.setTickInterval(kTick);
    pacing.setCap(10);
    learnTwenty(pacing); // inside one tick
    QCOMPARE(pacing.allowance(), 20.0);
    QCOMPARE(pacing.rate(), 20 * ChannelPacing::kSafeShare);
    QCOMPARE(pacing.allowed(), 5); // cut once, as the burst was too much
    QVERIFY(pacing.isPaused());
    QCOMPARE(pacing.state().rateText(), QStringLiteral("test allows about 20/s"));
    QTRY_VERIFY(pacing.hasRoom());

    // One query alone tells whether the server answers again.
    const qint64 probe = pacing.begin();
    QVERIFY(!pacing.hasRoom());
    pacing.endWithVerdict(probe);
    QCOMPARE(pacing.allowance(), 20.0);
    QCOMPARE(pacing.allowed(), 5);

    // Then one query per token, never two at once: the bucket holds one.
    QTRY_VERIFY(pacing.hasRoom());
    pacing.endWithVerdict(pacing.begin());
    QVERIFY(!pacing.hasRoom());
    QSignalSpy resumed(&pacing, &ChannelPacing::resumed);
    QVERIFY(resumed.wait(1000));
    QVERIFY(pacing.hasRoom());

    // A refusal at the learnt rate cuts no connections: it pauses, and one
    // query goes first again.
    pacing.endWithoutVerdict(pacing.begin(),
                             NoVerdictReason(NoVerdictReason::Kind::ConnectionRefused));
    QCOMPARE(pacing.allowed(), 5);
    QVERIFY(pacing.isPaused());
    QTRY_VERIFY(pacing.hasRoom());
    pacing.begin();
    QVERIFY(!pacing.hasRoom());

    // A fixed rate replaces what was learnt.
    pacing.setMaxRate(4);
    QCOMPARE(pacing.rate(), 4.0);
    QCOMPARE(pacing.state().rateText(), QStringLiteral("test at most 4/s"));
}

// A penalty box refuses the one query after the pause too. The second
// before that probe still holds the later half of the burst that found the
// allowance; counting it would learn half the allowance.
void TestCheckPacing::probeRefusedInThePenaltyLearnsNothing() {
    const int tick = 400; // long enough for the halves to fall on each side
    ChannelPacing pacing(QStringLiteral("test"));
    pacing.setTickInterval(tick);
    pacing.setCap(40);
    learnTwenty(pacing, tick * 3 / 5);
    QCOMPARE(pacing.allowance(), 20.0);
    QTRY_VERIFY(pacing.hasRoom());

    pacing.endWithoutVerdict(pacing.begin(), kRefused);
    QCOMPARE(pacing.allowance(), 20.0);
    QCOMPARE(pacing.rate(), 20 * ChannelPacing::kSafeShare);
    QVERIFY(pacing.isPaused());
}

void TestCheckPacing::refusalAtTheLearntRate_data() {
    QTest::addColumn<bool>("probeRefused");
    QTest::addColumn<double>("allowance");
    // A server that refuses only the query too many: the rate was right.
    QTest::newRow("probe answered") << false << 20.0;
    // Still refusing after the pause: a penalty box, the rate was too much
    // (as when the burst that learnt the allowance straddled two of the
    // server's seconds).
    QTest::newRow("probe refused")
        << true << 20 * ChannelPacing::kSafeShare * ChannelPacing::kPenaltyBoxShare;
}

// Refused while sending at the learnt rate with a verdict for about every
// query of the second before: the count tells nothing new, the probe after
// the pause does.
void TestCheckPacing::refusalAtTheLearntRate() {
    QFETCH(bool, probeRefused);
    QFETCH(double, allowance);
    const int tick = 1000; // a query every 50 ms: a late timer costs no verdict
    ChannelPacing pacing(QStringLiteral("test"));
    pacing.setTickInterval(tick);
    pacing.setCap(40);
    learnTwenty(pacing);
    QCOMPARE(pacing.allowance(), 20.0);
    QTRY_VERIFY(pacing.hasRoom());
    pacing.endWithVerdict(pacing.begin()); // the server answers again

    // A second and more at the learnt rate, every query answered.
    QElapsedTimer sending;
    sending.start();
    const auto waitForRoom = [&pacing] {
        while (!pacing.hasRoom())
            QTest::qWait(1);
    };
    while (sending.elapsed() < tick * 6 / 5) {
        waitForRoom();
        pacing.endWithVerdict(pacing.begin());
    }
    waitForRoom();
    pacing.endWithoutVerdict(pacing.begin(), kRefused);
    QCOMPARE(pacing.allowance(), 20.0);
    QVERIFY(pacing.isPaused());

    QTRY_VERIFY(pacing.hasRoom());
    const qint64 probe = pacing.begin();
    if (probeRefused)
        pacing.endWithoutVerdict(probe, kRefused);
    else
        pacing.endWithVerdict(probe);
    QCOMPARE(pacing.allowance(), allowance);
}

// A server that refuses every connection for a while, one name asked at a
// time, one attempt per name: the name being asked when it began refusing
// has had its attempt, but the queries let out alone to learn whether it
// answers again are turned away without the names' fault.
void TestCheckPacing::turnedAwayProbesCostNoAttempt() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    const quint16 port = server.port();
    server.setLatency(2);
    QTemporaryDir dir;
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.connections = 1;
    options.attempts = 1;
    options.whoisMaxRate = 10; // paced by rate: a refusal lets out one query after a pause
    const int names = 40;
    prepare(run, options, port, dir, names);
    run.setUncheckedPath(dir.filePath(QStringLiteral("Unchecked.txt")));
    int verdicts = 0;
    int turnedAway = 0;
    QStringList unchecked;
    bool stopped = false;
    connect(&run, &CheckRun::verdict, this, [&](const QString &, bool) {
        if (++verdicts != 10)
            return;
        server.close();
        QTimer::singleShot(6 * kTick, this, [&] { QVERIFY(server.listen(port)); });
    });
    connect(&run, &CheckRun::pacingChanged, this, [&](const ChannelPacing::State &state) {
        turnedAway += state.cause.kind == NoVerdictReason::Kind::ConnectionRefused ? 1 : 0;
    });
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &entry, const QString &) { unchecked << entry; });
    connect(&run, &CheckRun::stopped, this, [&](bool) { stopped = true; });
    QVERIFY(run.start(1, names));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 30000);
    QVERIFY2(turnedAway >= 4, qPrintable(QString::number(turnedAway)));
    QVERIFY2(unchecked.size() <= 1, qPrintable(unchecked.join(u' ')));
    QCOMPARE(verdicts + unchecked.size(), names);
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
    pacing.endWithoutVerdict(a, NoVerdictReason(NoVerdictReason::Kind::ConnectionRefused));
    QCOMPARE(pacing.allowed(), 12);
    QVERIFY(pacing.isPaused());
    QVERIFY(!pacing.hasRoom());
    pacing.endWithoutVerdict(b, NoVerdictReason(NoVerdictReason::Kind::ConnectionRefused));
    QCOMPARE(pacing.allowed(), 12);
    // A Retry-After lengthens the pause even so: 4 ticks.
    pacing.endWithoutVerdict(c, NoVerdictReason(NoVerdictReason::Kind::HttpStatus, 429), 4);
    QVERIFY(pacing.state().pauseMs > 2 * kTick);
    QCOMPARE(pacing.state().text().left(33), QStringLiteral("server sends 429: 12 connections,"));
    QTRY_VERIFY(!pacing.isPaused());
    QCOMPARE(pacing.inFlight(), 0);

    // A query begun after the cut cuts again, with a doubled pause.
    pacing.endWithoutVerdict(pacing.begin(),
                             NoVerdictReason(NoVerdictReason::Kind::ConnectionRefused));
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
    options.confirmFree = false; // the script answers each name's retry only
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
