// A run killed without warning (kill -9) leaves every file it writes whole,
// and the saved position never passes an entry that was still under query or
// waiting to be asked again: resumed from it, every entry of the list gets a
// verdict or lands in Unchecked.txt (a few are checked twice; none is skipped).
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <signal.h>

namespace {

constexpr int kNames = 3000;

QString entryName(int i) {
    return QStringLiteral("crashtest%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The entries named by "NAME.com<TAB>..." lines.
QSet<QString> verdictEntries(const QByteArray &out) {
    QSet<QString> names;
    for (const QByteArray &line : out.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 4 && line.indexOf('\t', tab + 1) > tab)
            names.insert(QString::fromLatin1(line.left(tab - 4)));
    }
    return names;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedRunResumesWithoutLosingAName_data();
    void killedRunResumesWithoutLosingAName();
};

void TestCrashSafety::killedRunResumesWithoutLosingAName_data() {
    QTest::addColumn<int>("verdictsBeforeKill");
    QTest::addColumn<QString>("scheduling");
    QTest::newRow("early") << 30 << "";
    QTest::newRow("later") << 600 << "";
    QTest::newRow("later, waves") << 600 << "--waves";
}

void TestCrashSafety::killedRunResumesWithoutLosingAName() {
    QFETCH(int, verdictsBeforeKill);
    QFETCH(QString, scheduling);
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setLatency(20);
    // Some names stay unanswered for a long time, some need to be asked again.
    server.setFaults({WhoisSimServer::Fault::Silent, WhoisSimServer::Fault::Throttle}, 0.05);
    server.setSeed(3);
    server.setRecordQueries(false);

    QTemporaryDir work;
    const QString list = work.filePath("list.txt");
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= kNames; ++i)
            f.write(entryName(i).toLatin1() + "\r\n");
        f.write("\r\n");
    }
    QStringList common = {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                          "--workdir",    work.path(),
                          "--tick-ms",    "5"};
    if (!scheduling.isEmpty())
        common << scheduling;

    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), common + QStringList{list});
    QByteArray out;
    connect(&check, &QProcess::readyReadStandardOutput, this,
            [&] { out += check.readAllStandardOutput(); });
    QTRY_VERIFY_WITH_TIMEOUT(out.count('\n') >= verdictsBeforeKill, 60000);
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

    // The settings file is whole and holds a position.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello");
    QCOMPARE(settings.status(), QSettings::NoError);
    bool ok = false;
    const int saved = settings.value("Settings/wordNumber").toInt(&ok);
    QVERIFY(ok);
    QVERIFY(saved >= 1 && saved <= kNames + 1);

    // Resume from it, on a server that now answers everything.
    server.setFaults({}, 0.0);
    QProcess resume;
    resume.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                 common + QStringList{"--from", QString::number(saved), list});
    QSignalSpy resumed(&resume, &QProcess::finished);
    QVERIFY(resumed.wait(120000)); // the server needs this event loop: no blocking wait
    QCOMPARE(resume.exitCode(), 0);
    const QByteArray resumedOut = resume.readAllStandardOutput();

    // Every entry: a verdict in either run, or in Unchecked.txt.
    QSet<QString> accounted = verdictEntries(out) + verdictEntries(resumedOut);
    QFile unchecked(work.filePath("Unchecked.txt"));
    if (unchecked.open(QIODevice::ReadOnly)) {
        for (const QString &line :
             QString::fromLatin1(unchecked.readAll()).split("\r\n", Qt::SkipEmptyParts))
            accounted.insert(line);
    }
    QStringList lost;
    for (int i = 1; i <= kNames; ++i) {
        if (!accounted.contains(entryName(i)))
            lost << entryName(i);
    }
    QVERIFY2(lost.isEmpty(),
             qPrintable(
                 QStringLiteral("saved %1; lost: %2").arg(saved).arg(lost.mid(0, 20).join(u' '))));
    // A run killed well into the list had saved some progress: the resumed
    // run does not start over.
    if (verdictsBeforeKill >= 600)
        QVERIFY2(saved > 1, qPrintable(QString::number(saved)));
}

TARVELLO_TEST_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
