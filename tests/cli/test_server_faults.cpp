// Whatever a WHOIS server does wrong, a run ends by itself and every name of
// the list ends up either with the verdict its answers justify or in
// Unchecked.txt: none is lost, none is called free without the registry saying
// so. A server that fails every query slows the run down to one connection and
// long pauses, so those rows ask each name once; rows where only some answers
// fail ask again, and the retries see most of those names through.
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

constexpr int kNames = 40;

QStringList readLines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class TestServerFaults : public QObject {
    Q_OBJECT
private slots:
    void everyNameIsAccountedFor_data();
    void everyNameIsAccountedFor();
};

void TestServerFaults::everyNameIsAccountedFor_data() {
    using F = WhoisSimServer::Fault;
    QTest::addColumn<F>("fault");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("refuseAfter");
    QTest::addColumn<int>("attempts");
    // A server that only ever answers junk (an endless answer, garbage) is
    // dropped as no registry: exit 4, its names in Unchecked.txt.
    QTest::newRow("never closes") << F::NeverClose << 1.0 << -1 << 1;
    QTest::newRow("silent, never closes") << F::Silent << 1.0 << -1 << 1;
    QTest::newRow("closes without answering") << F::CloseWithoutAnswer << 1.0 << -1 << 1;
    QTest::newRow("refuses connections") << F::None << 1.0 << 0 << 1;
    QTest::newRow("refuses after 20") << F::None << 1.0 << 20 << 1;
    QTest::newRow("resets mid-answer") << F::ResetMidAnswer << 1.0 << -1 << 1;
    QTest::newRow("drips a byte every 100 ms") << F::Drip << 1.0 << -1 << 1;
    QTest::newRow("floods an endless answer") << F::Flood << 1.0 << -1 << 1;
    QTest::newRow("binary garbage") << F::Garbage << 1.0 << -1 << 1;
    QTest::newRow("one-byte pieces") << F::OneBytePieces << 1.0 << -1 << 1;
    QTest::newRow("query-limit notice") << F::Throttle << 1.0 << -1 << 1;
    QTest::newRow("a third of the answers garbage") << F::Garbage << 0.33 << -1 << 3;
    QTest::newRow("a third closed unanswered") << F::CloseWithoutAnswer << 0.33 << -1 << 3;
    QTest::newRow("a third silent") << F::Silent << 0.33 << -1 << 3;
}

void TestServerFaults::everyNameIsAccountedFor() {
    QFETCH(WhoisSimServer::Fault, fault);
    QFETCH(double, rate);
    QFETCH(int, refuseAfter);
    QFETCH(int, attempts);

    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setFault(fault, rate);
    server.setRefuseAfter(refuseAfter);
    server.setSeed(7);

    QTemporaryDir work;
    QStringList entries;
    for (int i = 1; i <= kNames; ++i)
        entries << QStringLiteral("fault%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString list = work.filePath("list.txt");
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    // Short ticks keep the rows quick; a flood needs the time to send the
    // 1 MiB after which its answer is given up as too long, not as silent.
    const QString tickMs = fault == WhoisSimServer::Fault::Flood ? QStringLiteral("20")
                                                                 : QStringLiteral("2");
    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--workdir",
                 work.path(), "--tick-ms", tickMs, "--attempts", QString::number(attempts), list});
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY2(finished.wait(60000), "the run did not end by itself");

    // Partition: verdicts + unchecked = the list, each name exactly once.
    QStringList accounted;
    const QStringList lines =
        QString::fromLatin1(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split('\t');
        QCOMPARE(parts.size(), 3);
        const QString name = parts.at(0);
        const bool free = parts.at(1) == QLatin1String("free");
        // The verdict is the one the server gives this name when it answers.
        QVERIFY2(server.isFree(name) == free, qPrintable(line));
        QVERIFY(name.endsWith(QLatin1String(".com")));
        accounted << name.chopped(4);
    }
    const QStringList unchecked = readLines(work.filePath("Unchecked.txt"));
    accounted << unchecked;
    accounted.sort();
    // 1: the run completed, but some names are in Unchecked.txt; 4: the
    // server was dropped for never answering as a registry does, and the run
    // stopped there as for an unreachable one: the names it had sent are in
    // Unchecked.txt, the rest unread.
    const bool junkOnly = rate == 1.0 && (fault == WhoisSimServer::Fault::Flood ||
                                          fault == WhoisSimServer::Fault::Garbage);
    if (junkOnly) {
        QVERIFY(lines.isEmpty());
        QVERIFY(!accounted.isEmpty() && accounted.size() < kNames);
        QCOMPARE(accounted, entries.mid(0, accounted.size())); // sorted, the first ones sent
    } else {
        QCOMPARE(accounted, entries);
    }
    QCOMPARE(check.exitCode(), junkOnly ? 4 : unchecked.isEmpty() ? 0 : 1);

    const QByteArray summary = check.readAllStandardError();
    if (junkOnly)
        QVERIFY2(summary.contains("answers, but never as a registry does"), summary);
    if (attempts > 1 && rate < 1.0) // retries saw most of the names through
        QVERIFY2(unchecked.size() < kNames / 10, qPrintable(unchecked.join(u' ')));
    QVERIFY2(
        summary.contains(QStringLiteral("without verdict: %1").arg(unchecked.size()).toLatin1()),
        summary);
}

TARVELLO_TEST_MAIN(TestServerFaults)
#include "test_server_faults.moc"
