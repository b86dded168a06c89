// A run killed without warning (kill -9) leaves every file it writes whole,
// and the saved position lets the next run go on within one wave of where the
// killed one stopped.
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <signal.h>

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedRunLeavesWholeFiles_data();
    void killedRunLeavesWholeFiles();
};

void TestCrashSafety::killedRunLeavesWholeFiles_data() {
    QTest::addColumn<int>("verdictsBeforeKill");
    QTest::newRow("early") << 30;
    QTest::newRow("later") << 400;
}

void TestCrashSafety::killedRunLeavesWholeFiles() {
    QFETCH(int, verdictsBeforeKill);
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setLatency(20);
    server.setFault(WhoisSimServer::Fault::Silent, 0.05); // some names end unchecked
    server.setSeed(3);

    QTemporaryDir work;
    const QString list = work.filePath("list.txt");
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 5000; ++i)
            f.write(QStringLiteral("crashtest%1\r\n").arg(i, 4, 10, QLatin1Char('0')).toLatin1());
    }

    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--workdir",
                 work.path(), "--tick-ms", "5", list});
    QByteArray out;
    connect(&check, &QProcess::readyReadStandardOutput, this,
            [&] { out += check.readAllStandardOutput(); });
    QTRY_VERIFY_WITH_TIMEOUT(out.count('\n') >= verdictsBeforeKill, 30000);
    ::kill(pid_t(check.processId()), SIGKILL);
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    out += check.readAllStandardOutput();

    // Every line of every file is a whole name followed by CR LF.
    const QRegularExpression wholeName(QStringLiteral("^crashtest\\d{4}(\\.com)?$"));
    for (const char *name :
         {"LowProfile.txt", "HighProfile.txt", "SuperHighProfile.txt", "Unchecked.txt"}) {
        QFile f(work.filePath(QString::fromLatin1(name)));
        if (!f.exists())
            continue;
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), name);
        for (const QString &line : QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts))
            QVERIFY2(wholeName.match(line).hasMatch(),
                     qPrintable(QString::fromLatin1(name) + ": " + line));
    }

    // The settings file is whole, and its position lies within one wave of
    // the last name that got its verdict.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello");
    QCOMPARE(settings.status(), QSettings::NoError);
    bool ok = false;
    const int saved = settings.value("Settings/wordNumber").toInt(&ok);
    QVERIFY(ok);
    int lastVerdict = 0;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("crashtest"))
            lastVerdict = qMax(lastVerdict, line.mid(9, 4).toInt());
    }
    QVERIFY(lastVerdict >= verdictsBeforeKill / 2);
    QVERIFY2(qAbs(saved - (lastVerdict + 1)) <= 25,
             qPrintable(QStringLiteral("saved %1, last verdict %2").arg(saved).arg(lastVerdict)));
}

TARVELLO_TEST_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
