// Why names get no verdict: a table of servers that cannot be reached or fail,
// each with the reason every one of its names ends with in the unchecked list.
#include "core/check/CheckRun.h"
#include "core/check/NoVerdictReason.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>

class TestNoVerdictReasons : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void failingServers_data();
    void failingServers();
};

void TestNoVerdictReasons::texts_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("not found") << "server not found"
                               << "host not found";
    QTest::newRow("refused") << "server refuses"
                             << "connection refused";
    QTest::newRow("silent") << "server is silent"
                            << "no answer in time";
    QTest::newRow("closed") << "server closes unanswered"
                            << "closed without an answer";
    QTest::newRow("limit") << "server sends a query-limit notice"
                           << "query-limit notice";
    QTest::newRow("no verdict") << "server answers without a verdict"
                                << "answer without a verdict";
    QTest::newRow("429") << "server sends 429"
                         << "HTTP status 429";
    QTest::newRow("503") << "server answers 503 without a verdict"
                         << "HTTP status 503";
}

void TestNoVerdictReasons::texts() {
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QCOMPARE(NoVerdictReason::fromCause(cause).text(), text);
}

void TestNoVerdictReasons::failingServers_data() {
    QTest::addColumn<QString>("server"); // invalid, refused, closes
    QTest::addColumn<QString>("reason");
    QTest::newRow("host does not resolve") << "invalid"
                                           << "host not found";
    QTest::newRow("refused loopback port") << "refused"
                                           << "connection refused";
    QTest::newRow("closes unanswered") << "closes"
                                       << "closed without an answer";
}

void TestNoVerdictReasons::failingServers() {
    QFETCH(QString, server);
    QFETCH(QString, reason);

    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    connect(&listener, &QTcpServer::newConnection, this, [&listener] {
        while (QTcpSocket *s = listener.nextPendingConnection())
            s->close(); // reads nothing, answers nothing
    });
    WhoisEndpoint endpoint{QStringLiteral("127.0.0.1"), listener.serverPort()};
    if (server == QLatin1String("invalid"))
        endpoint = WhoisEndpoint{QStringLiteral("whois.tarvello.invalid"), 43};
    if (server == QLatin1String("refused"))
        listener.close(); // nothing listens there now

    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alpha\r\nbeta\r\ngamma\r\n");
    }
    SettingsStore settings;
    ResultLists results(dir.path());
    CheckRun run(&results, &settings);
    RunOptions options;
    options.attempts = 1;
    run.setOptions(options);
    run.setEndpoint(endpoint);
    run.setTickInterval(10);
    run.setListPath(list);
    run.setUncheckedPath(dir.filePath(QStringLiteral("Unchecked.txt")));
    QStringList reasons;
    bool stopped = false;
    connect(&run, &CheckRun::unchecked, this,
            [&](const QString &, const QString &why) { reasons << why; });
    connect(&run, &CheckRun::stopped, this, [&](bool) { stopped = true; });
    QVERIFY(run.start(1, 3));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 30000);
    QCOMPARE(reasons, QStringList(3, reason));
    QCOMPARE(run.totals().reasons.value(reason), 3);
}

TARVELLO_TEST_MAIN(TestNoVerdictReasons)
#include "test_no_verdict_reasons.moc"
