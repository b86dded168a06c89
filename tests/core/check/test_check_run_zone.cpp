// Check runs with an imported zone index: names of the zone are filed taken
// at once, with no DNS lookup and no registry query; the others go through
// DNS and the registry as before.

#include "WhoisSimDns.h"
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "core/zone/GzipWriter.h"
#include "core/zone/ZoneImport.h"
#include "support/TestMain.h"

#include <unistd.h>

namespace {

constexpr int kTick = 20;

// A loopback address no other test binds port 53 on.
const QHostAddress kResolver(QStringLiteral("127.0.0.60"));

bool isFree(const QString &name) {
    return name.startsWith(QLatin1String("free"));
}

// Taken names the zone holds: two of every three (a name can be registered
// without being delegated, so some taken names are missing from the zone).
bool inZone(int i) {
    return i % 3 != 0;
}

} // namespace

class TestCheckRunZone : public QObject {
    Q_OBJECT
private slots:
    void zoneDecidesFirst_data();
    void zoneDecidesFirst();
};

void TestCheckRunZone::zoneDecidesFirst_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("useZone");
    QTest::addColumn<bool>("waves");
    QTest::addColumn<bool>("allInZone");
    QTest::newRow("continuous") << 300 << true << false << false;
    QTest::newRow("waves") << 300 << true << true << false;
    QTest::newRow("UseZone off") << 300 << false << false << false;
    QTest::newRow("a long list wholly in the zone") << 6000 << true << false << true;
}

void TestCheckRunZone::zoneDecidesFirst() {
    QFETCH(int, count);
    QFETCH(bool, useZone);
    QFETCH(bool, waves);
    QFETCH(bool, allInZone);
    QTemporaryDir dir;
    SettingsStore settings;
    ResultLists results(dir.path());
    WhoisSimServer whois;
    QVERIFY(whois.listen());
    whois.setVerdictFunction(isFree);
    WhoisSimDns dns(isFree);
    const bool withDns = dns.listen(kResolver);
    if (!withDns && geteuid() == 0)
        QFAIL(qPrintable(dns.errorString()));

    QStringList entries;
    QSet<QString> zone;
    QByteArray zoneText = "$ORIGIN com.\n@ SOA a. b. 2026121700 1 1 1 1\n";
    for (int i = 1; i <= count; ++i) {
        const bool free = !allInZone && i % 10 == 0;
        const QString name =
            (free ? QStringLiteral("free%1.com") : QStringLiteral("taken%1.com")).arg(i);
        entries << name;
        if (!free && (allInZone || inZone(i))) {
            zone.insert(name);
            zoneText += name.toLatin1().toUpper() + ". NS ns1.example.net.\n";
        }
    }
    const QString zoneFile = dir.filePath(QStringLiteral("com.zone.gz"));
    QFile f(zoneFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(GzipWriter::compress(zoneText));
    f.close();
    const QString zones = dir.filePath(QStringLiteral("zones"));
    QVERIFY(ZoneImport(zones).run(zoneFile).ok);

    const QString list = dir.filePath(QStringLiteral("list.txt"));
    QFile l(list);
    QVERIFY(l.open(QIODevice::WriteOnly));
    l.write((entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")).toLatin1());
    l.close();

    CheckRun run(&results, &settings);
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), whois.port()});
    run.setTickInterval(kTick);
    run.setListPath(list);
    run.setZoneFolder(zones);
    RunOptions options;
    options.scheduling = waves ? RunOptions::Scheduling::Waves : RunOptions::Scheduling::Continuous;
    options.useZone = useZone;
    options.dnsPrefilter = withDns;
    options.dnsServer = kResolver.toString();
    options.dnsTimeoutMs = 5000;
    options.confirmFree = false; // one query a name: the test counts them
    run.setOptions(options);
    QHash<QString, bool> verdicts;
    int stops = 0;
    connect(&run, &CheckRun::verdict, this, [&](const QString &name, bool free) {
        QVERIFY2(!verdicts.contains(name), qPrintable(name));
        verdicts.insert(name, free);
    });
    connect(&run, &CheckRun::stopped, this, [&] { ++stops; });
    QVERIFY(run.start(1, entries.size()));
    QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 60000);

    QCOMPARE(verdicts.size(), entries.size());
    for (const QString &name : std::as_const(entries))
        QCOMPARE(verdicts.value(name), isFree(name));
    QCOMPARE(run.totals().unchecked, 0);
    const QStringList asked = whois.receivedQueries();
    if (useZone) {
        QCOMPARE(run.totals().zone, qint64(zone.size()));
        for (const QString &name : asked)
            QVERIFY2(!zone.contains(name), qPrintable(name)); // never asked the registry
        // DNS heard only of names outside the zone (a name of the zone it
        // had heard of would have been filed by DNS, or asked twice).
        QVERIFY(dns.queries() <= entries.size() - zone.size());
        QCOMPARE(run.totals().zone + run.totals().dns + asked.size(), qint64(entries.size()));
    } else {
        QCOMPARE(run.totals().zone, 0);
        QCOMPARE(run.totals().dns + asked.size(), qint64(entries.size()));
    }
    if (allInZone) {
        QCOMPARE(asked.size(), 0);
        QCOMPARE(dns.queries(), 0);
    }
    QCOMPARE(settings.read(QStringLiteral("wordNumber")), QString::number(count + 1));
}

TARVELLO_TEST_MAIN(TestCheckRunZone)
#include "test_check_run_zone.moc"
