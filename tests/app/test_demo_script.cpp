// scripts/run.sh --demo: the program and tarvello-check run against the local
// simulator in a folder of their own, and the simulator ends with them.
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <csignal>
#include <sys/types.h>

namespace {

const QString kScript = QStringLiteral(TARVELLO_SOURCE_DIR "/scripts/run.sh");

bool processAlive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// The demo's script, on what is built, with its output kept. Without a
// display the script starts the program in a virtual X display (Xvfb); where
// there is none to start, the program draws off screen.
void startDemo(QProcess &script, const QStringList &arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVELLO_NO_BUILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("TARVELLO_BUILD"), QStringLiteral(TARVELLO_BUILD_DIR));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"),
                 QStringList{kScript, QStringLiteral("--demo")} + arguments);
}

struct DemoLine {
    qint64 simPid = 0;
    QString folder;
};

// "Demo: simulator (process N) ... in FOLDER (removed at the end)."
DemoLine demoLine(const QByteArray &err) {
    static const QRegularExpression re(
        QStringLiteral("Demo: simulator \\(process (\\d+)\\).* in (\\S+) \\(removed"));
    const QRegularExpressionMatch m = re.match(QString::fromLocal8Bit(err));
    DemoLine line;
    if (m.hasMatch()) {
        line.simPid = m.captured(1).toLongLong();
        line.folder = m.captured(2);
    }
    return line;
}

} // namespace

class TestDemoScript : public QObject {
    Q_OBJECT
private slots:
    void checkGetsTheSimulatorsVerdicts();
    void programStartsInItsOwnFolderAndStopsTheSimulator();
    void simulatorThatCannotStartIsSaid();
};

void TestDemoScript::checkGetsTheSimulatorsVerdicts() {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    QStringList names;
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 12; ++i) {
            names << QStringLiteral("demoname%1.com").arg(i);
            f.write(QStringLiteral("demoname%1\r\n").arg(i).toLatin1());
        }
        f.write("\r\n");
    }
    const QString ownSettings = qEnvironmentVariable("XDG_CONFIG_HOME");

    QProcess script;
    startDemo(script, {QStringLiteral("--check"), QStringLiteral("--quiet"), list});
    QVERIFY(script.waitForStarted());
    const bool finished = script.waitForFinished(240000);
    const QByteArray err = script.readAllStandardError();
    QVERIFY2(finished, err.constData());
    QCOMPARE(script.exitStatus(), QProcess::NormalExit);
    QVERIFY2(script.exitCode() == 0, err.constData());

    // Every name has the simulator's verdict.
    WhoisSimServer simulator; // the same stable rule as whois-sim's default
    QStringList lines =
        QString::fromLatin1(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    QStringList expected;
    for (const QString &name : std::as_const(names)) {
        const bool free = simulator.isFree(name);
        expected << name + (free ? QStringLiteral("\tfree\tLow") : QStringLiteral("\ttaken\t-"));
    }
    expected.sort();
    QCOMPARE(lines, expected);

    // Nothing of the caller's was touched, and the demo's folder is gone.
    QVERIFY(!QFile::exists(ownSettings + QStringLiteral("/Tarvello/Tarvello.ini")));
    const DemoLine demo = demoLine(err);
    QVERIFY2(!demo.folder.isEmpty(), err.constData());
    QVERIFY(!QFileInfo::exists(demo.folder));
    QVERIFY(!processAlive(demo.simPid));
}

void TestDemoScript::programStartsInItsOwnFolderAndStopsTheSimulator() {
    QProcess script;
    startDemo(script, {});
    QVERIFY(script.waitForStarted());
    QByteArray err;
    DemoLine demo;
    QTRY_VERIFY_WITH_TIMEOUT(
        (err += script.readAllStandardError(), demo = demoLine(err), !demo.folder.isEmpty()),
        60000);
    QVERIFY(processAlive(demo.simPid));

    // The program holds the demo's working folder: it started there.
    const QString lock = demo.folder + QStringLiteral("/home/.tarvello.lock");
    qint64 programPid = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile f(lock);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            programPid = f.readLine().trimmed().toLongLong();
            return programPid > 0;
        }(),
        120000);
    QVERIFY(processAlive(programPid));
    QVERIFY(script.state() == QProcess::Running);

    // Ending the script ends the program and the simulator, and removes the folder.
    script.terminate();
    QVERIFY(script.waitForFinished(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(programPid), 30000);
    QVERIFY(!processAlive(demo.simPid));
    QVERIFY(!QFileInfo::exists(demo.folder));
}

void TestDemoScript::simulatorThatCannotStartIsSaid() {
    // A port in use: the simulator cannot listen, and the demo says so
    // instead of starting a program that would blame the user's settings.
    QTcpServer busy;
    QVERIFY(busy.listen(QHostAddress::LocalHost));
    QProcess script;
    qputenv("DEMO_SIM_ARGS", QByteArray("--port ") + QByteArray::number(busy.serverPort()));
    startDemo(script, {QStringLiteral("--check"), QStringLiteral("--quiet"),
                       QStringLiteral("/nonexistent.txt")});
    qunsetenv("DEMO_SIM_ARGS");
    QVERIFY(script.waitForStarted());
    QVERIFY(script.waitForFinished(60000));
    const QByteArray err = script.readAllStandardError();
    QCOMPARE(script.exitCode(), 1);
    QVERIFY2(err.contains("The demo's simulator did not start"), err.constData());
    QVERIFY2(err.contains("cannot listen"), err.constData());
    QVERIFY2(!err.contains("set WhoisHost"), err.constData());
}

TARVELLO_TEST_MAIN(TestDemoScript)
#include "test_demo_script.moc"
