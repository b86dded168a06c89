#include "FakeWhoisServer.h"
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/check/WhoisAnswer.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

namespace {

constexpr int kTick = 20; // ms per "second" tick

struct Recorder {
    QStringList verdicts; // "name free|taken"
    QStringList unchecked;
    int stops = 0;
    bool endOfList = false;

    void attach(CheckRun &run) {
        QObject::connect(&run, &CheckRun::verdict, [this](const QString &name, bool free) {
            verdicts << name + (free ? QStringLiteral(" free") : QStringLiteral(" taken"));
        });
        QObject::connect(&run, &CheckRun::unchecked,
                         [this](const QString &entry, const QString &) { unchecked << entry; });
        QObject::connect(&run, &CheckRun::stopped, [this](bool end) {
            ++stops;
            endOfList = end;
        });
    }
};

} // namespace

class TestCheckRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyEntryOfTwoWavesGetsItsVerdict();
    void silentServerIsRetriedAndAnswerKept();
    void emptyAnswersAreNoVerdict();
    void stopMidWaveChangesNothingLater();
    void writesPositionKeys();
    void neverSendsWhatCannotBeAName();
    void answersThatSayNothingAreNoVerdict_data();
    void answersThatSayNothingAreNoVerdict();
    void verdictOnRealAnswers_data();
    void verdictOnRealAnswers();

private:
    QString writeList(const QStringList &entries, bool trailingEmptyLine = true);
    void prepare(CheckRun &run, quint16 port, const QString &list);

    QTemporaryDir *m_dir = nullptr;
    SettingsStore *m_settings = nullptr;
    ResultLists *m_results = nullptr;
};

void TestCheckRun::init() {
    m_dir = new QTemporaryDir;
    m_settings = new SettingsStore;
    m_results = new ResultLists(m_dir->path());
}

void TestCheckRun::cleanup() {
    delete m_results;
    delete m_settings;
    delete m_dir;
}

QString TestCheckRun::writeList(const QStringList &entries, bool trailingEmptyLine) {
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the list");
    f.write(entries.join(QStringLiteral("\r\n")).toLatin1());
    f.write(trailingEmptyLine ? "\r\n\r\n" : "");
    return path;
}

void TestCheckRun::prepare(CheckRun &run, quint16 port, const QString &list) {
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), port});
    run.setTickInterval(kTick);
    run.setListPath(list);
}

void TestCheckRun::everyEntryOfTwoWavesGetsItsVerdict() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setVerdictFunction([](const QString &name) { return name.startsWith("free"); });
    QStringList entries;
    for (int i = 1; i <= 30; ++i)
        entries << (i % 3 ? QStringLiteral("taken%1").arg(i) : QStringLiteral("free%1").arg(i));
    CheckRun run(m_results, m_settings);
    // A real one-second tick: the run must not sit out the wave limit at the end.
    prepare(run, server.port(), writeList(entries));
    run.setTickInterval(1000);
    Recorder rec;
    rec.attach(run);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 20000);
    QVERIFY2(clock.elapsed() < 15000, "the last, short wave waited for the wave limit");
    QVERIFY(rec.endOfList);
    QCOMPARE(rec.verdicts.size(), 30);
    QVERIFY(rec.unchecked.isEmpty());
    // The 10 free names were asked twice: a second answer confirmed each.
    QCOMPARE(server.receivedQueries().size(), 30 + 10);
    // Every 25th entry too: the wave waits for all its slots.
    QVERIFY(rec.verdicts.contains(QStringLiteral("taken25.com taken")));
    QCOMPARE(m_results->entries(ResultList::Registered).size(), 20);
    QCOMPARE(m_results->counter(ResultList::Registered), 20);
    QCOMPARE(m_results->entries(ResultList::High).size() +
                 m_results->entries(ResultList::Mid).size(),
             10);
    QCOMPARE(run.totals().read, 30);
    QCOMPARE(run.totals().free, 10);
    QCOMPARE(run.totals().taken, 20);
    QCOMPARE(m_settings->read("wordNumber"), QStringLiteral("31"));
}

void TestCheckRun::silentServerIsRetriedAndAnswerKept() {
    // Half an answer on the first connection, which stays open; the other
    // half on the next one, then the server closes.
    FakeWhoisServer server({{"Partial: No match", false}, {" for \"SPLIT.COM\".\r\n", true}});
    CheckRun run(m_results, m_settings);
    prepare(run, server.serverPort(), writeList({QStringLiteral("split")}));
    // Only these two connections are scripted: no confirming query.
    RunOptions options = RunOptions::fromSettings(*m_settings);
    options.confirmFree = false;
    run.setOptions(options);
    Recorder rec;
    rec.attach(run);
    QElapsedTimer clock;
    clock.start();
    run.start(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rec.verdicts.size(), 1, 5000);
    // The first connection stayed open: the slot reconnected after 10 ticks
    // and the verdict saw the text of both connections.
    QVERIFY(clock.elapsed() >= 9 * kTick);
    QCOMPARE(server.connections(), 2);
    QCOMPARE(server.queries(), (QList<QByteArray>{"split.com\r\n", "split.com\r\n"}));
    QCOMPARE(rec.verdicts.first(), QStringLiteral("split.com free"));
    QCOMPARE(m_results->entries(ResultList::Mid), QStringList{"split.com"});
}

void TestCheckRun::emptyAnswersAreNoVerdict() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setFault(WhoisSimServer::Fault::CloseWithoutAnswer);
    CheckRun run(m_results, m_settings);
    prepare(run, server.port(), writeList({"one", "two", "three"}));
    Recorder rec;
    rec.attach(run);
    run.start(1, 3);
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 10000);
    QVERIFY(rec.verdicts.isEmpty());
    QCOMPARE(rec.unchecked, (QStringList{"one", "two", "three"}));
    QCOMPARE(run.totals().unchecked, 3);
    // Each slot went back to the server at its reconnect points.
    QVERIFY(server.connectionsAccepted() >= 6);
    QVERIFY(m_results->entries(ResultList::Registered).isEmpty());
}

void TestCheckRun::stopMidWaveChangesNothingLater() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setLatency(300);
    CheckRun run(m_results, m_settings);
    prepare(run, server.port(), writeList({"aa", "bb", "cc", "dd"}));
    run.setTickInterval(1000);
    Recorder rec;
    rec.attach(run);
    run.start(1, 4);
    QTRY_COMPARE_WITH_TIMEOUT(server.queriesReceived(), 4, 5000);
    run.stop();
    QCOMPARE(rec.stops, 1);
    QVERIFY(!rec.endOfList);
    QCOMPARE(rec.unchecked.size(), 4);
    QTest::qWait(600); // the answers arrive now, to closed slots
    QVERIFY(rec.verdicts.isEmpty());
    for (ResultList l :
         {ResultList::Low, ResultList::Mid, ResultList::High, ResultList::Registered})
        QVERIFY(m_results->entries(l).isEmpty());
    QVERIFY(!run.isRunning());
}

void TestCheckRun::writesPositionKeys() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    CheckRun run(m_results, m_settings);
    prepare(run, server.port(), writeList({"aaa", "aab", "aac", "aad", "aae", "aaf", "aag"}));
    run.setPositionKey(QStringLiteral("ThreeWordNum"));
    Recorder rec;
    rec.attach(run);
    run.start(1, 7);
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 5000);
    // Entry 7 was the last handed out: both keys name entry 8 next.
    QCOMPARE(m_settings->read("ThreeWordNum"), QStringLiteral("8"));
    QCOMPARE(m_settings->read("wordNumber"), QStringLiteral("8"));
    QVERIFY(!m_settings->contains("FullWordNum"));
    // Started from an entry past the end: nothing is handed out or written.
    m_settings->write("ThreeWordNum", "3");
    run.start(9, 7);
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 2, 5000);
    QCOMPARE(m_settings->read("ThreeWordNum"), QStringLiteral("3"));
    QCOMPARE(rec.verdicts.size(), 7);
}

void TestCheckRun::neverSendsWhatCannotBeAName() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    CheckRun run(m_results, m_settings);
    const QString tooLong = QString(254, QLatin1Char('a'));
    // Would clean down to "x.com", but is refused before any cleaning.
    const QString overlong = u'x' + QStringLiteral("%25").repeated(400) + QStringLiteral(".com");
    prepare(run, server.port(),
            writeList({"good", "evil%0Aother.com", "bad%0D", tooLong, overlong, "fine"}));
    Recorder rec;
    rec.attach(run);
    run.start(1, 6);
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 5000);
    QCOMPARE(rec.unchecked, (QStringList{"evil%0Aother.com", "bad%0D", tooLong, overlong}));
    QCOMPARE(rec.verdicts.size(), 2);
    // A free name is asked a second time, to confirm it.
    QCOMPARE(server.receivedLines().size(), 2 + int(run.totals().free));
    for (const QByteArray &line : server.receivedLines())
        QVERIFY(line == "good.com\r\n" || line == "fine.com\r\n");
}

void TestCheckRun::answersThatSayNothingAreNoVerdict_data() {
    QTest::addColumn<WhoisSimServer::Fault>("fault");
    QTest::newRow("endless answer") << WhoisSimServer::Fault::Flood;
    QTest::newRow("query-limit notice") << WhoisSimServer::Fault::Throttle;
    QTest::newRow("binary garbage") << WhoisSimServer::Fault::Garbage;
}

void TestCheckRun::answersThatSayNothingAreNoVerdict() {
    // Neither "No match for" nor a registry record: the name is neither free
    // nor taken. It is retried, and ends in Unchecked.txt with the wave.
    QFETCH(WhoisSimServer::Fault, fault);
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setFault(fault);
    CheckRun run(m_results, m_settings);
    prepare(run, server.port(), writeList({"first", "second"}));
    const QString unchecked = m_dir->filePath("Unchecked.txt");
    run.setUncheckedPath(unchecked);
    Recorder rec;
    rec.attach(run);
    run.start(1, 2);
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 10000);
    QVERIFY(rec.verdicts.isEmpty());
    QCOMPARE(rec.unchecked, (QStringList{"first", "second"}));
    QVERIFY(server.connectionsAccepted() >= 4); // retried at the reconnect point
    QFile file(unchecked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first\r\nsecond\r\n"));
}

void TestCheckRun::verdictOnRealAnswers_data() {
    // Each answer is asked about the name it answers for.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("free");
    QTest::newRow("notfound-1.txt") << "notfound-1.txt"
                                    << "likexian-this-domain-doesnt-exist.com" << true;
    QTest::newRow("notfound-2.txt") << "notfound-2.txt"
                                    << "likexian-have-no-money-to-register.net" << true;
    QTest::newRow("notfound-3.txt") << "notfound-3.txt"
                                    << "u34jedzcq.com" << true;
    QTest::newRow("registered-1.txt") << "registered-1.txt"
                                      << "google.com" << false;
    QTest::newRow("registered-2.txt") << "registered-2.txt"
                                      << "google.net" << false;
    QTest::newRow("registered-3.txt") << "registered-3.txt"
                                      << "google.net" << false;
}

void TestCheckRun::verdictOnRealAnswers() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(bool, free);
    const QByteArray answer = FakeWhoisServer::fixture(qPrintable(file));
    QCOMPARE(whoisVerdict(answer, name), free ? Verdict::Free : Verdict::Taken);
    QCOMPARE(whoisVerdict(answer, name.toUpper()), free ? Verdict::Free : Verdict::Taken);
    // The same answer says nothing about another name.
    QCOMPARE(whoisVerdict(answer, QStringLiteral("other") + name), Verdict::None);

    // And through a real connection, with the answer sent in one-byte pieces.
    FakeWhoisServer server(answer);
    server.setOneBytePieces(true);
    CheckRun run(m_results, m_settings);
    prepare(run, server.serverPort(), writeList({name}));
    Recorder rec;
    rec.attach(run);
    run.start(1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(rec.verdicts.size(), 1, 5000);
    QCOMPARE(rec.verdicts.first(),
             name + (free ? QStringLiteral(" free") : QStringLiteral(" taken")));
}

TARVELLO_TEST_MAIN(TestCheckRun)
#include "test_check_run.moc"
