// Check runs with the DNS pre-filter, against the simulator's WHOIS and DNS
// sides: delegated names are filed taken without a registry query, every
// other DNS outcome sends the name on to the registry, and a resolver that
// never answers does not hold the run back.

#include "WhoisSimDns.h"
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

#include <unistd.h>

namespace {

constexpr int kTick = 20; // ms per "second" tick

// A loopback address no other test binds port 53 on.
const QHostAddress kResolver(QStringLiteral("127.0.0.55"));

bool isFree(const QString &name) {
    return name.startsWith(QLatin1String("free"));
}

} // namespace

// Binds the responder `dns` on kResolver port 53 (which takes root).
#define START_DNS(dns)                                                                             \
    do {                                                                                           \
        if (!(dns).listen(kResolver)) {                                                            \
            if (geteuid() != 0)                                                                    \
                QSKIP("a DNS responder needs port 53: run the tests as root");                     \
            QFAIL(qPrintable((dns).errorString()));                                                \
        }                                                                                          \
    } while (false)

class TestCheckRunDns : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dnsAnswersRouteNames_data();
    void dnsAnswersRouteNames();
    void deadResolverDoesNotHoldTheRunBack_data();
    void deadResolverDoesNotHoldTheRunBack();
    void namesAtDnsWaitWhileDnsDelegates();
    void stopSendsNamesAtDnsToUnchecked();
    void offAsksTheRegistryOnly();

private:
    QString writeList(const QStringList &entries);
    // Points `run` at the simulated registry and resolver, with `entries` as its list.
    void prepare(CheckRun &run, const QStringList &entries, RunOptions options, int tick = kTick);
    QStringList names(int count, int freeEvery) const;

    QTemporaryDir *m_dir = nullptr;
    SettingsStore *m_settings = nullptr;
    ResultLists *m_results = nullptr;
    std::unique_ptr<WhoisSimServer> m_whois;
};

void TestCheckRunDns::init() {
    m_dir = new QTemporaryDir;
    m_settings = new SettingsStore;
    m_results = new ResultLists(m_dir->path());
    m_whois = std::make_unique<WhoisSimServer>();
    QVERIFY(m_whois->listen());
    m_whois->setVerdictFunction(isFree);
}

void TestCheckRunDns::cleanup() {
    m_whois.reset();
    delete m_results;
    delete m_settings;
    delete m_dir;
}

void TestCheckRunDns::prepare(CheckRun &run, const QStringList &entries, RunOptions options,
                              int tick) {
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), m_whois->port()});
    run.setTickInterval(tick);
    run.setListPath(writeList(entries));
    options.dnsServer = kResolver.toString();
    run.setOptions(options);
}

QString TestCheckRunDns::writeList(const QStringList &entries) {
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the list");
    f.write(entries.join(QStringLiteral("\r\n")).toLatin1());
    f.write("\r\n\r\n");
    return path;
}

// `count` names, every `freeEvery`-th one free.
QStringList TestCheckRunDns::names(int count, int freeEvery) const {
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << (i % freeEvery == 0 ? QStringLiteral("free%1.com") : QStringLiteral("taken%1.com"))
                    .arg(i);
    return list;
}

void TestCheckRunDns::dnsAnswersRouteNames_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("waves");
    QTest::addColumn<bool>("dnsDecides");
    using F = WhoisSimDns::Fault;
    for (const bool waves : {false, true}) {
        const char *mode = waves ? "waves" : "continuous";
        QTest::addRow("NS for the name, %s", mode) << int(F::None) << waves << true;
        QTest::addRow("NODATA, %s", mode) << int(F::NoData) << waves << false;
        QTest::addRow("SERVFAIL, %s", mode) << int(F::ServFail) << waves << false;
        QTest::addRow("NS for another name, %s", mode) << int(F::OtherName) << waves << false;
        QTest::addRow("CNAME, %s", mode) << int(F::Cname) << waves << false;
    }
}

// Free names (NXDOMAIN) always go to the registry; taken ones are filed by DNS
// only when the answer holds NS records for exactly that name. Every name is
// decided once, either way, and every verdict is right.
void TestCheckRunDns::dnsAnswersRouteNames() {
    QFETCH(int, fault);
    QFETCH(bool, waves);
    QFETCH(bool, dnsDecides);
    WhoisSimDns dns(isFree);
    dns.setFault(WhoisSimDns::Fault(fault));
    START_DNS(dns);
    // The registry is slower than DNS, as in life (and as the bound below needs).
    m_whois->setLatency(dnsDecides ? 100 : 0);
    const QStringList entries = names(200, 10);
    CheckRun run(m_results, m_settings);
    RunOptions options;
    options.scheduling = waves ? RunOptions::Scheduling::Waves : RunOptions::Scheduling::Continuous;
    options.connections = 5;
    options.dnsTimeoutMs = 5000;
    prepare(run, entries, options);
    QHash<QString, bool> verdicts;
    int stops = 0;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool free) {
        QVERIFY2(!verdicts.contains(name), qPrintable(name));
        verdicts.insert(name, free);
    });
    connect(&run, &CheckRun::stopped, this, [&] { ++stops; });
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 30000);

    QCOMPARE(verdicts.size(), entries.size());
    for (const QString &name : entries)
        QCOMPARE(verdicts.value(name), isFree(name));
    const QStringList asked = m_whois->receivedQueries();
    // Each free name is asked twice: a second answer confirms it.
    QCOMPARE(run.totals().dns + asked.size(), entries.size() + run.totals().free);
    QCOMPARE(run.totals().taken, 180);
    QCOMPARE(run.totals().unchecked, 0);
    for (const QString &name : entries) {
        if (isFree(name))
            QVERIFY2(asked.contains(name), qPrintable(name)); // DNS never decides "free"
    }
    if (dnsDecides) {
        // Only names handed to an idle registry slot before their lookup
        // answered can have been asked: a few, not the bulk.
        QVERIFY2(run.totals().dns >= 120, qPrintable(QString::number(run.totals().dns)));
    } else {
        QCOMPARE(run.totals().dns, 0);
    }
    QCOMPARE(m_results->counter(ResultList::Registered), 180);
    QCOMPARE(m_settings->read(QStringLiteral("wordNumber")), QStringLiteral("201"));
}

void TestCheckRunDns::deadResolverDoesNotHoldTheRunBack_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("never answers") << true;
    QTest::newRow("nothing listens") << false;
}

// The lookups' timeout is longer than the whole run may take: the registry's
// slots take names still being looked up, so no name waits for DNS.
void TestCheckRunDns::deadResolverDoesNotHoldTheRunBack() {
    QFETCH(bool, listening);
    WhoisSimDns dns(isFree);
    dns.setFault(WhoisSimDns::Fault::Silent);
    if (listening)
        START_DNS(dns);
    const QStringList entries = names(300, 3);
    CheckRun run(m_results, m_settings);
    RunOptions options;
    options.dnsTimeoutMs = 600000;
    prepare(run, entries, options);
    int verdicts = 0;
    int stops = 0;
    connect(&run, &CheckRun::verdict, this, [&] { ++verdicts; });
    connect(&run, &CheckRun::stopped, this, [&] { ++stops; });
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 60000);
    QCOMPARE(verdicts, entries.size());
    QCOMPARE(run.totals().dns, 0);
    QCOMPARE(run.totals().unchecked, 0);
    QCOMPARE(qint64(m_whois->receivedQueries().size()), entries.size() + run.totals().free);
}

// While DNS finds names delegated, the registry's idle slots take no name
// still being looked up, not even at the start: every query goes to a name
// DNS could not decide (here: only the free ones, each asked twice).
void TestCheckRunDns::namesAtDnsWaitWhileDnsDelegates() {
    WhoisSimDns dns(isFree);
    dns.setLatency(30);
    START_DNS(dns);
    const QStringList entries = names(200, 10);
    CheckRun run(m_results, m_settings);
    RunOptions options;
    options.connections = 5;
    options.dnsTimeoutMs = 600000;
    // A tick longer than DNS ever stays quiet here.
    prepare(run, entries, options, 1000);
    int stops = 0;
    connect(&run, &CheckRun::stopped, this, [&] { ++stops; });
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 30000);
    QCOMPARE(run.totals().dns, 180);
    QCOMPARE(run.totals().free, 20);
    QStringList asked = m_whois->receivedQueries();
    asked.removeDuplicates();
    for (const QString &name : std::as_const(asked))
        QVERIFY2(isFree(name), qPrintable(name));
    QCOMPARE(asked.size(), 20);
}

// Names read ahead for DNS are in flight like the registry's: the position
// never passes them, and stop sends them to the unchecked file.
void TestCheckRunDns::stopSendsNamesAtDnsToUnchecked() {
    WhoisSimDns dns(isFree);
    dns.setFault(WhoisSimDns::Fault::Silent);
    START_DNS(dns);
    m_whois->setFault(WhoisSimServer::Fault::Silent);
    const QStringList entries = names(100, 2);
    CheckRun run(m_results, m_settings);
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    RunOptions options;
    options.connections = 2;
    options.dnsTimeoutMs = 600000;
    prepare(run, entries, options, 1000);
    QStringList unchecked;
    connect(&run, &CheckRun::unchecked, this, [&](const QString &entry) { unchecked << entry; });
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE(m_whois->receivedQueries().size(), 2);
    QVERIFY(run.nextEntry() > 3); // read ahead for DNS
    QCOMPARE(run.safePosition(), 1);
    const qint64 read = run.nextEntry() - 1;
    run.stop();
    QCOMPARE(unchecked, entries.mid(0, int(read)));
    QCOMPARE(run.totals().unchecked, read);
    // As with names at the registry: they are in the unchecked file now.
    QCOMPARE(m_settings->read(QStringLiteral("wordNumber")), QString::number(read + 1));
}

// Off: no lookup at all, every name asked of the registry.
void TestCheckRunDns::offAsksTheRegistryOnly() {
    WhoisSimDns dns(isFree);
    START_DNS(dns);
    const QStringList entries = names(50, 5);
    CheckRun run(m_results, m_settings);
    RunOptions options;
    options.dnsPrefilter = false;
    prepare(run, entries, options);
    int stops = 0;
    connect(&run, &CheckRun::stopped, this, [&] { ++stops; });
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 30000);
    QCOMPARE(dns.queries(), 0);
    QCOMPARE(run.totals().dns, 0);
    QCOMPARE(qint64(m_whois->receivedQueries().size()), entries.size() + run.totals().free);
}

TARVELLO_TEST_MAIN(TestCheckRunDns)
#include "test_check_run_dns.moc"
