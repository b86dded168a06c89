// Ctrl+C (SIGINT) or SIGTERM stop a run as the Stop button does: the names in
// flight go to Unchecked.txt, the position is saved, the summary printed. The
// verdicts and Unchecked.txt then hold exactly the entries before the saved
// position, and a run from there checks the rest.
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <signal.h>

namespace {

QStringList linesOf(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The names of verdict lines ("name<TAB>free<TAB>Low"), without ".com".
QStringList verdictEntries(const QByteArray &out, QStringList *freeNames) {
    QStringList entries;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        QString name = QString::fromLatin1(fields[0]);
        if (fields[1] == "free")
            *freeNames << name;
        name.chop(4);
        entries << name;
    }
    return entries;
}

} // namespace

class TestStopSignal : public QObject {
    Q_OBJECT
private slots:
    void stopsLikeTheStopButton_data();
    void stopsLikeTheStopButton();
};

void TestStopSignal::stopsLikeTheStopButton_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("SIGINT") << int(SIGINT) << 130 << QByteArray("SIGINT");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143 << QByteArray("SIGTERM");
}

void TestStopSignal::stopsLikeTheStopButton() {
    QFETCH(int, signalNumber);
    QFETCH(int, status);
    QFETCH(QByteArray, name);
    WhoisSimServer server;
    QVERIFY(server.listen());
    // Long enough that a wave is nearly always waiting for its answers.
    server.setLatency(150);

    QTemporaryDir work;
    QStringList all;
    const QString list = work.filePath("list.txt");
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 300; ++i) {
            all << QStringLiteral("stopname%1").arg(i, 4, 10, QLatin1Char('0'));
            f.write(all.last().toLatin1() + "\r\n");
        }
    }
    const QStringList common{"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                             "--workdir", work.path()};

    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), common + QStringList{list});
    QByteArray out;
    connect(&check, &QProcess::readyReadStandardOutput, this,
            [&] { out += check.readAllStandardOutput(); });
    QTRY_VERIFY_WITH_TIMEOUT(out.count('\n') >= 30, 30000);
    ::kill(pid_t(check.processId()), signalNumber);
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY(finished.wait(20000));
    out += check.readAllStandardOutput();
    const QByteArray err = check.readAllStandardError();
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), status);
    QVERIFY2(err.contains("names read:"), err);
    QVERIFY2(err.contains("stopped by " + name), err);

    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello");
    bool ok = false;
    const int saved = settings.value("Settings/wordNumber").toInt(&ok);
    QVERIFY(ok);
    QVERIFY2(saved > 30 && saved <= 300, qPrintable(QString::number(saved)));

    // Verdicts + Unchecked.txt = the entries before the saved position, each once.
    QStringList freeNames;
    const QStringList checked = verdictEntries(out, &freeNames);
    const QStringList unchecked = linesOf(work.filePath("Unchecked.txt"));
    QVERIFY2(!unchecked.isEmpty(), "the names in flight were not kept");
    QStringList before = checked + unchecked;
    before.sort();
    QCOMPARE(before, all.mid(0, saved - 1));
    // The profile file holds the free names printed.
    QStringList low = linesOf(work.filePath("LowProfile.txt"));
    low.sort();
    freeNames.sort();
    QCOMPARE(low, freeNames);

    // Going on from the saved position checks the rest of the list.
    QProcess rest;
    rest.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
               common + QStringList{"--from", QString::number(saved), list});
    QSignalSpy restFinished(&rest, &QProcess::finished);
    QVERIFY(restFinished.wait(60000));
    QCOMPARE(rest.exitCode(), 0);
    QStringList more;
    QStringList after = verdictEntries(rest.readAllStandardOutput(), &more);
    after.sort();
    QCOMPARE(after, all.mid(saved - 1));
}

TARVELLO_TEST_MAIN(TestStopSignal)
#include "test_stop_signal.moc"
