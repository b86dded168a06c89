// A "free" is filed only when a second answer agrees: over servers that lie
// "not found" at random, say free to everything, disagree with each other or
// never answer the confirming query.
#include "FakeWhoisServer.h"
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr int kTick = 20; // ms per "second" tick

struct Recorder {
    QHash<QString, int> verdictCount;
    QSet<QString> free;
    QSet<QString> taken;
    QSet<QString> disagreed;
    QStringList unchecked; // "entry: reason"
    int stops = 0;
    bool endOfList = false;

    void attach(CheckRun &run) {
        QObject::connect(&run, &CheckRun::verdict, [this](const QString &name, bool isFree) {
            ++verdictCount[name];
            (isFree ? free : taken).insert(name);
        });
        QObject::connect(&run, &CheckRun::answersDisagreed,
                         [this](const QString &name) { disagreed.insert(name); });
        QObject::connect(&run, &CheckRun::unchecked,
                         [this](const QString &entry, const QString &reason) {
                             unchecked << entry + QStringLiteral(": ") + reason;
                         });
        QObject::connect(&run, &CheckRun::stopped, [this](bool end) {
            ++stops;
            endOfList = end;
        });
    }
};

// An RDAP service that keeps its HTTP/1.1 connections open and answers 404
// to everything, noting which connection each name was asked on.
class KeepAliveRdap : public QTcpServer {
public:
    QHash<QString, QList<int>> askedOn; // name -> connection numbers
    int connections = 0;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        const int number = ++connections;
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, number, buffer] {
            *buffer += socket->readAll();
            for (qsizetype end; (end = buffer->indexOf("\r\n\r\n")) >= 0;) {
                const QByteArray target = buffer->left(buffer->indexOf("\r\n")).split(' ').value(1);
                buffer->remove(0, end + 4);
                askedOn[QString::fromLatin1(target.mid(target.lastIndexOf('/') + 1))] << number;
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Type: application/rdap+json\r\n"
                              "Content-Length: 2\r\n\r\n{}");
            }
        });
    }
};

bool trulyFree(const QString &name) {
    return name.startsWith(QLatin1String("free"), Qt::CaseInsensitive);
}

} // namespace

class TestCheckConfirm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondAnswerBeforeFree_data();
    void secondAnswerBeforeFree();
    void confirmationWithoutAnswerIsUnchecked();
    void stopSendsNamesAwaitingConfirmationToUnchecked();
    void rdapConfirmsOnAnotherConnection();

private:
    QString writeList(const QStringList &entries);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ResultLists> m_results;
};

void TestCheckConfirm::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>();
    m_results = std::make_unique<ResultLists>(m_dir->path());
}

void TestCheckConfirm::cleanup() {
    m_results.reset();
    m_settings.reset();
    m_dir.reset();
}

QString TestCheckConfirm::writeList(const QStringList &entries) {
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the list");
    f.write((entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")).toLatin1());
    return path;
}

void TestCheckConfirm::secondAnswerBeforeFree_data() {
    QTest::addColumn<RunOptions::Via>("via");
    QTest::addColumn<int>("whoisLies"); // % of answers about taken names saying "not found"
    QTest::addColumn<int>("rdapLies");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("waves");
    // No taken name can end free: the liar is never asked twice about one.
    QTest::addColumn<bool>("neverFree");
    using Via = RunOptions::Via;
    QTest::newRow("truthful WHOIS") << Via::Whois << 0 << 0 << true << false << true;
    QTest::newRow("truthful WHOIS, waves") << Via::Whois << 0 << 0 << true << true << true;
    QTest::newRow("WHOIS lies at random") << Via::Whois << 40 << 0 << true << false << false;
    QTest::newRow("WHOIS lies at random, waves") << Via::Whois << 40 << 0 << true << true << false;
    QTest::newRow("RDAP lies at random") << Via::Rdap << 0 << 40 << true << false << false;
    QTest::newRow("RDAP free to everything, WHOIS truthful")
        << Via::Both << 0 << 100 << true << false << true;
    QTest::newRow("WHOIS free to everything, RDAP truthful")
        << Via::Both << 100 << 0 << true << false << true;
    QTest::newRow("channels disagree at random") << Via::Both << 50 << 50 << true << false << false;
    QTest::newRow("no confirmation: one lie is filed free")
        << Via::Whois << 40 << 0 << false << false << false;
    QTest::newRow("no confirmation, both channels")
        << Via::Both << 40 << 40 << false << false << false;
}

// The lies are drawn at random, but what each name was told is known: the
// servers count their lies per name. So the outcome of every name is
// asserted exactly, whatever was drawn: with confirmation, a taken name is
// filed free only when both its answers were lies, and taken with "answers
// disagreed" when one was; without, one lie files it free.
void TestCheckConfirm::secondAnswerBeforeFree() {
    QFETCH(RunOptions::Via, via);
    QFETCH(int, whoisLies);
    QFETCH(int, rdapLies);
    QFETCH(bool, confirm);
    QFETCH(bool, waves);
    QFETCH(bool, neverFree);

    // One simulated registry per channel, so each lies on its own.
    WhoisSimServer whois;
    WhoisSimServer rdap;
    QVERIFY(whois.listen());
    QVERIFY(rdap.listen());
    QVERIFY(rdap.listenRdap());
    for (WhoisSimServer *server : {&whois, &rdap})
        server->setVerdictFunction(trulyFree);
    whois.setSeed(7);
    rdap.setSeed(11);
    whois.setLieFreePercent(whoisLies);
    rdap.setLieFreePercent(rdapLies);

    QStringList entries;
    for (int i = 1; i <= 60; ++i)
        entries << (i % 4 == 0 ? QStringLiteral("free%1").arg(i)
                               : QStringLiteral("taken%1").arg(i));

    RunOptions options;
    options.via = via;
    options.rdapServer = QStringLiteral("http://127.0.0.1:%1/").arg(rdap.rdapPort());
    options.connections = 5;
    options.dnsPrefilter = false;
    options.confirmFree = confirm;
    if (waves)
        options.scheduling = RunOptions::Scheduling::Waves;
    CheckRun run(m_results.get(), m_settings.get());
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), whois.port()});
    run.setTickInterval(kTick);
    run.setListPath(writeList(entries));
    run.setOptions(options);
    Recorder rec;
    rec.attach(run);
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 60000);
    QVERIFY(rec.endOfList);
    QVERIFY2(rec.unchecked.isEmpty(), qPrintable(rec.unchecked.join(QLatin1String("; "))));

    int filedFree = 0;
    int expectDisagreed = 0;
    for (const QString &entry : std::as_const(entries)) {
        const QString name = entry + QStringLiteral(".com");
        QCOMPARE(rec.verdictCount.value(name), 1); // a name counts once
        if (trulyFree(name)) {
            QVERIFY2(rec.free.contains(name), qPrintable(name));
            if (confirm && via == RunOptions::Via::Both) // one answer from each channel
                QCOMPARE(whois.receivedQueries().count(name), 1);
            else if (confirm && via == RunOptions::Via::Whois) // the same channel, asked again
                QCOMPARE(whois.receivedQueries().count(name), 2);
        } else {
            const int lies = whois.liesAbout(name) + rdap.liesAbout(name);
            QVERIFY2(lies <= (confirm ? 2 : 1), qPrintable(name));
            const bool shouldBeFree = lies == (confirm ? 2 : 1);
            QVERIFY2(rec.free.contains(name) == shouldBeFree,
                     qPrintable(name + QStringLiteral(", lies: ") + QString::number(lies)));
            QVERIFY2(rec.disagreed.contains(name) == (confirm && lies == 1), qPrintable(name));
            if (neverFree)
                QVERIFY2(!rec.free.contains(name), qPrintable(name));
            expectDisagreed += confirm && lies == 1 ? 1 : 0;
        }
        filedFree += rec.free.contains(name) ? 1 : 0;
    }
    QCOMPARE(int(rec.disagreed.size()), expectDisagreed);
    QVERIFY(rec.disagreed.isEmpty() || rec.taken.contains(*rec.disagreed.cbegin()));
    const CheckTotals t = run.totals();
    QCOMPARE(t.read, qint64(entries.size()));
    QCOMPARE(t.free, qint64(filedFree));
    QCOMPARE(t.free + t.taken, qint64(entries.size()));
    QCOMPARE(t.unchecked, qint64(0));
    QCOMPARE(t.disagreed, qint64(expectDisagreed));
    // Exactly one more query for every first answer that said free.
    const int queries = whois.queriesReceived() + rdap.rdapRequests();
    QCOMPARE(t.confirmations, qint64(confirm ? filedFree + expectDisagreed : 0));
    QCOMPARE(qint64(queries), qint64(entries.size()) + t.confirmations);
    QCOMPARE(m_settings->read("wordNumber"), QString::number(entries.size() + 1));
}

void TestCheckConfirm::confirmationWithoutAnswerIsUnchecked() {
    // The first connection hears "No match for"; every later one is closed
    // without a word.
    FakeWhoisServer server({{"No match for \"LONELY.COM\".\r\n", true}, {"", true}});
    RunOptions options;
    options.dnsPrefilter = false;
    CheckRun run(m_results.get(), m_settings.get());
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), server.serverPort()});
    run.setTickInterval(kTick);
    run.setListPath(writeList({QStringLiteral("lonely")}));
    const QString unchecked = m_dir->filePath(QStringLiteral("Unchecked.txt"));
    run.setUncheckedPath(unchecked);
    run.setOptions(options);
    Recorder rec;
    rec.attach(run);
    QVERIFY(run.start(1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 30000);
    QVERIFY(rec.verdictCount.isEmpty());
    QCOMPARE(rec.unchecked, QStringList{"lonely: free not confirmed"});
    // The first answer, then the engine's attempts for the confirmation.
    QCOMPARE(int(server.queries().size()), 1 + RunOptions::kDefaultAttempts);
    QCOMPARE(run.totals().unchecked, qint64(1));
    QCOMPARE(run.totals().free, qint64(0));
    QCOMPARE(run.totals().reasons.value(QStringLiteral("free not confirmed")), qint64(1));
    QFile file(unchecked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("lonely\r\n"));
    for (ResultList l : {ResultList::Low, ResultList::Mid, ResultList::High})
        QVERIFY(m_results->entries(l).isEmpty());
}

void TestCheckConfirm::stopSendsNamesAwaitingConfirmationToUnchecked() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setVerdictFunction(trulyFree);
    RunOptions options;
    options.dnsPrefilter = false;
    CheckRun run(m_results.get(), m_settings.get());
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), server.port()});
    // Ticks long enough that the confirmation (at least a tick after the
    // first answer) is still waiting when Stop comes.
    run.setTickInterval(5000);
    run.setListPath(writeList({"freefirst", "takena", "takenb", "takenc"}));
    run.setPositionKey(QStringLiteral("CustWordNum"));
    run.setOptions(options);
    Recorder rec;
    rec.attach(run);
    QVERIFY(run.start(1, 4));
    QTRY_COMPARE_WITH_TIMEOUT(rec.taken.size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(server.queriesReceived(), 4, 10000);
    QCOMPARE(run.totals().taken, qint64(3));
    QVERIFY(rec.free.isEmpty());
    // Entry 1 awaits its second answer: it is saved as open beside the
    // position, so a run killed now asks it first when resumed.
    QCOMPARE(run.safePosition(), qint64(1));
    QCOMPARE(m_settings->read("CustWordNum"), QStringLiteral("5"));
    QCOMPARE(m_settings->read("OpenEntries"), QStringLiteral("5 1"));
    run.stop();
    QCOMPARE(rec.stops, 1);
    QCOMPARE(rec.unchecked, QStringList{"freefirst: stopped"});
    const CheckTotals t = run.totals();
    QCOMPARE(t.read, qint64(4));
    QCOMPARE(t.free + t.taken + t.unchecked, qint64(4));
    QCOMPARE(t.unchecked, qint64(1));
    QCOMPARE(server.queriesReceived(), 4);
}

// HTTP connections are kept open and reused: the second answer about a name
// must still come over a connection other than the first's.
void TestCheckConfirm::rdapConfirmsOnAnotherConnection() {
    KeepAliveRdap service;
    QVERIFY(service.listen(QHostAddress::LocalHost));
    QStringList entries;
    for (int i = 1; i <= 12; ++i)
        entries << QStringLiteral("free%1").arg(i);
    RunOptions options;
    options.via = RunOptions::Via::Rdap;
    options.rdapServer = QStringLiteral("http://127.0.0.1:%1/").arg(service.serverPort());
    options.connections = 3;
    options.dnsPrefilter = false;
    CheckRun run(m_results.get(), m_settings.get());
    run.setTickInterval(kTick);
    run.setListPath(writeList(entries));
    run.setOptions(options);
    Recorder rec;
    rec.attach(run);
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(rec.stops, 1, 30000);
    QCOMPARE(int(rec.free.size()), entries.size());
    for (const QString &entry : std::as_const(entries)) {
        const QList<int> on = service.askedOn.value(entry + QStringLiteral(".com"));
        QCOMPARE(on.size(), 2);
        QVERIFY2(on.at(0) != on.at(1), qPrintable(entry));
    }
    // Connections were reused: fewer than one per query.
    QVERIFY(service.connections < 2 * entries.size());
}

TARVELLO_TEST_MAIN(TestCheckConfirm)
#include "test_check_confirm.moc"
