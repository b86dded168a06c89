// The DNS pre-filter against the simulator's DNS side on a loopback address:
// which answers file a name as taken and which send it on to the registry.

#include "WhoisSimDns.h"
#include "core/check/DnsAnswer.h"
#include "core/check/DnsPrefilter.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The simulator's rule here: names starting with "free" are free.
bool isFree(const QString &name) {
    return name.startsWith(QLatin1String("free"));
}

const QHostAddress kResolver(QStringLiteral("127.0.0.59"));

} // namespace

class TestDnsPrefilter : public QObject {
    Q_OBJECT
private slots:
    void ownerRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("owners");
        QTest::addColumn<bool>("delegated");
        QTest::newRow("same name") << "abcd.com" << QStringList{QStringLiteral("abcd.com")} << true;
        QTest::newRow("case and final dot")
            << "abcd.com" << QStringList{QStringLiteral("ABCD.com.")} << true;
        QTest::newRow("another name")
            << "abcd.com" << QStringList{QStringLiteral("other-abcd.com")} << false;
        QTest::newRow("parent zone") << "abcd.com" << QStringList{QStringLiteral("com")} << false;
        QTest::newRow("no records") << "abcd.com" << QStringList() << false;
    }
    void ownerRule() {
        QFETCH(QString, name);
        QFETCH(QStringList, owners);
        QFETCH(bool, delegated);
        QCOMPARE(DnsPrefilter::isDelegated(name, owners), delegated);
    }

    void answers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("delegated");
        using F = WhoisSimDns::Fault;
        QTest::newRow("NS for the name") << "taken1.com" << int(F::None) << true;
        QTest::newRow("NXDOMAIN") << "free1.com" << int(F::None) << false;
        QTest::newRow("NODATA") << "taken1.com" << int(F::NoData) << false;
        QTest::newRow("SERVFAIL") << "taken1.com" << int(F::ServFail) << false;
        QTest::newRow("timeout") << "taken1.com" << int(F::Silent) << false;
        QTest::newRow("NS for another name") << "taken1.com" << int(F::OtherName) << false;
        QTest::newRow("CNAME") << "taken1.com" << int(F::Cname) << false;
        // The NS records are there, but a cut answer may lack others: the
        // registry decides. Over TCP the responder would stay silent.
        QTest::newRow("truncated, then silent over TCP")
            << "taken1.com" << int(F::Truncated) << false;
        QTest::newRow("wrong id") << "taken1.com" << int(F::WrongId) << false;
    }
    void answers() {
        QFETCH(QString, name);
        QFETCH(int, fault);
        QFETCH(bool, delegated);
        WhoisSimDns dns(isFree);
        dns.setFault(WhoisSimDns::Fault(fault));
        QVERIFY2(dns.listen(kResolver), qPrintable(dns.errorString()));
        DnsPrefilter prefilter;
        prefilter.setServers(kResolver.toString());
        prefilter.setTimeout(300);
        QSignalSpy taken(&prefilter, &DnsPrefilter::delegated);
        QSignalSpy registry(&prefilter, &DnsPrefilter::toRegistry);
        prefilter.submit(7, name);
        QTRY_COMPARE_WITH_TIMEOUT(taken.size() + registry.size(), 1, 5000);
        QCOMPARE(taken.size(), delegated ? 1 : 0);
        QCOMPARE(registry.size(), delegated ? 0 : 1);
        QCOMPARE((delegated ? taken : registry).first().at(0).toLongLong(), 7);
        QCOMPARE((delegated ? taken : registry).first().at(1).toString(), name);
        QCOMPARE(prefilter.delegatedCount(), delegated ? 1 : 0);
        QCOMPARE(dns.queries() >= 1, true);
    }

    // The raw answer reader, on messages the responder builds and on cut,
    // looping and malformed ones.
    void answerReading_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("rcode");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("owners");
        WhoisSimDns dns(isFree);
        const QByteArray query =
            QByteArray::fromHex("1234010000010000000000000674616b656e3103636f6d0000020001");
        const QByteArray taken = dns.answer(query);
        QTest::newRow("NS for the name")
            << taken << 0 << false << true << QStringList{"taken1.com", "taken1.com"};
        QTest::newRow("cut in a record")
            << taken.left(taken.size() - 3) << 0 << false << false << QStringList{"taken1.com"};
        QByteArray tc = taken;
        tc[2] = char(tc[2] | 0x02);
        QTest::newRow("TC bit") << tc << 0 << true << true
                                << QStringList{"taken1.com", "taken1.com"};
        QByteArray freeQuery = query;
        freeQuery.replace("taken1", "free01");
        QTest::newRow("NXDOMAIN") << dns.answer(freeQuery) << 3 << false << true << QStringList();
        // An owner that points at itself.
        QByteArray loop = QByteArray::fromHex("123481800001000100000000") + query.mid(12) +
                          QByteArray::fromHex("c01c");
        loop += QByteArray::fromHex("00020001000000000000");
        QTest::newRow("pointer loop") << loop << 0 << false << false << QStringList();
        QTest::newRow("header only") << QByteArray::fromHex("123481800001000100000000") << 0
                                     << false << false << QStringList();
        QTest::newRow("short") << QByteArray("\x12\x34", 2) << -1 << false << false
                               << QStringList();
    }
    void answerReading() {
        QFETCH(QByteArray, message);
        QFETCH(int, rcode);
        QFETCH(bool, truncated);
        QFETCH(bool, complete);
        QFETCH(QStringList, owners);
        const DnsAnswer answer = DnsAnswer::read(message);
        QCOMPARE(answer.rcode, rcode);
        QCOMPARE(answer.truncated, truncated);
        QCOMPARE(answer.complete, complete);
        QCOMPARE(answer.nsOwners, owners);
    }

    // Many names at once: every taken name filed, every free one sent on, none twice.
    void manyNames() {
        WhoisSimDns dns(isFree);
        QVERIFY2(dns.listen(kResolver), qPrintable(dns.errorString()));
        DnsPrefilter prefilter;
        prefilter.setServers(kResolver.toString());
        prefilter.setTimeout(3000);
        QStringList taken;
        QStringList registry;
        connect(&prefilter, &DnsPrefilter::delegated, this,
                [&](qint64, const QString &n) { taken << n; });
        connect(&prefilter, &DnsPrefilter::toRegistry, this,
                [&](qint64, const QString &n) { registry << n; });
        for (int i = 0; i < 300; ++i)
            prefilter.submit(
                i, (i % 10 == 0 ? QStringLiteral("free%1.com") : QStringLiteral("t%1.com")).arg(i));
        QTRY_COMPARE_WITH_TIMEOUT(taken.size() + registry.size(), 300, 20000);
        QCOMPARE(registry.size(), 30);
        for (const QString &name : registry)
            QVERIFY(name.startsWith(QLatin1String("free")));
        QCOMPARE(QSet<QString>(taken.begin(), taken.end()).size(), 270);
    }

    // A withdrawn name is told nowhere, waiting or in flight; the others still are.
    void withdrawDropsAName() {
        WhoisSimDns dns(isFree);
        dns.setFault(WhoisSimDns::Fault::Silent);
        QVERIFY2(dns.listen(kResolver), qPrintable(dns.errorString()));
        DnsPrefilter prefilter;
        prefilter.setServers(kResolver.toString());
        prefilter.setCap(1); // "a" in flight, "b" and "c" waiting
        prefilter.setTimeout(300);
        QSignalSpy taken(&prefilter, &DnsPrefilter::delegated);
        QSignalSpy registry(&prefilter, &DnsPrefilter::toRegistry);
        prefilter.submit(1, QStringLiteral("a.com"));
        prefilter.submit(2, QStringLiteral("b.com"));
        prefilter.submit(3, QStringLiteral("c.com"));
        QCOMPARE(prefilter.inFlight(), 1);
        QVERIFY(prefilter.withdraw(1)); // in flight: it keeps its place until it ends
        QVERIFY(!prefilter.withdraw(1));
        QVERIFY(prefilter.withdraw(3)); // waiting
        QVERIFY(!prefilter.withdraw(3));
        QCOMPARE(prefilter.inFlight(), 1);
        QCOMPARE(prefilter.waiting(), 1);
        // "b" goes on at its timeout, whether or not it got its lookup yet.
        QTRY_COMPARE(registry.size(), 1);
        QCOMPARE(registry.first().at(0).toLongLong(), 2);
        QVERIFY(!prefilter.withdraw(2)); // already told
        QTRY_COMPARE_WITH_TIMEOUT(prefilter.inFlight(), 0, 10000);
        QCOMPARE(registry.size(), 1);
        QCOMPARE(taken.size(), 0);
    }

    // A resolver that never answers: every name goes on to the registry after
    // the timeout, and the window narrows instead of piling up lookups.
    void deadResolver() {
        WhoisSimDns dns(isFree);
        dns.setFault(WhoisSimDns::Fault::Silent);
        QVERIFY2(dns.listen(kResolver), qPrintable(dns.errorString()));
        DnsPrefilter prefilter;
        prefilter.setServers(kResolver.toString());
        prefilter.setTimeout(100);
        QSignalSpy taken(&prefilter, &DnsPrefilter::delegated);
        QSignalSpy registry(&prefilter, &DnsPrefilter::toRegistry);
        for (int i = 0; i < 200; ++i)
            prefilter.submit(i, QStringLiteral("t%1.com").arg(i));
        QTRY_COMPARE_WITH_TIMEOUT(registry.size(), 200, 10000);
        QCOMPARE(taken.size(), 0);
        QVERIFY(prefilter.window() < DnsPrefilter::kDefaultCap);
        QCOMPARE(prefilter.waiting(), 0);
        // The lookups that timed out end with the C library's own timeout:
        // none was left behind, none more was started on the stuck resolver.
        QVERIFY(dns.queries() <= DnsPrefilter::kDefaultCap);
        QTRY_COMPARE_WITH_TIMEOUT(prefilter.inFlight(), 0, 10000);
    }

    // Ending the lookups ends them: nothing is left in flight for anyone to
    // wait on, and no answer comes later.
    void clearEndsTheLookups_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("silent") << int(WhoisSimDns::Fault::Silent);
        QTest::newRow("truncated, then silent over TCP") << int(WhoisSimDns::Fault::Truncated);
    }
    void clearEndsTheLookups() {
        QFETCH(int, fault);
        WhoisSimDns dns(isFree);
        dns.setFault(WhoisSimDns::Fault(fault));
        QVERIFY2(dns.listen(kResolver), qPrintable(dns.errorString()));
        auto prefilter = std::make_unique<DnsPrefilter>();
        prefilter->setServers(kResolver.toString());
        prefilter->setTimeout(60000);
        QSignalSpy taken(prefilter.get(), &DnsPrefilter::delegated);
        QSignalSpy registry(prefilter.get(), &DnsPrefilter::toRegistry);
        for (int i = 0; i < 20; ++i)
            prefilter->submit(i, QStringLiteral("t%1.com").arg(i));
        QTRY_VERIFY(dns.queries() >= 20);
        const int told = int(registry.size());
        prefilter->clear();
        QCOMPARE(prefilter->inFlight(), 0);
        QCOMPARE(prefilter->waiting(), 0);
        QTest::qWait(200);
        QCOMPARE(registry.size(), told);
        QCOMPARE(taken.size(), 0);
        // And with lookups in flight, the prefilter goes at once.
        for (int i = 0; i < 20; ++i)
            prefilter->submit(i, QStringLiteral("u%1.com").arg(i));
        prefilter.reset();
    }
};

TARVELLO_TEST_MAIN(TestDnsPrefilter)
#include "test_dns_prefilter.moc"
