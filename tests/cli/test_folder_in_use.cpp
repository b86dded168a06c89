// One run per working folder: a tarvello-check on a folder that another
// process holds is refused, naming the folder and that process; a lock left
// by a process that was killed is taken over.
#include "WhoisSimServer.h"
#include "core/util/FolderLock.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSignalSpy>
#include <signal.h>

namespace {

// Exit code, set to -1 when the process did not end normally (a crash, a signal it did not handle,
// or the kill in finish), plus everything it wrote to stdout and stderr.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits through a QSignalSpy so this process's event loop keeps running, which the in-process
// WhoisSimServer needs in order to answer; after 30 seconds the process is killed, and the result
// then carries -1.
Result finish(QProcess &p) {
    QSignalSpy finished(&p, &QProcess::finished);
    // A process that already ended will not emit finished again, so the wait is skipped for it and
    // the result is read at once.
    if (p.state() != QProcess::NotRunning && !finished.wait(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

// All tests share one list and one server, but each starts tarvello-check on a fresh temporary
// working folder; tests that raise the server latency set it back to 0 before they return.
class TestFolderInUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedWhileAnotherProcessHoldsTheFolder();
    void secondCheckOnOneFolderIsRefused();
    void lockOfAKilledRunIsTakenOver();
    void desktopProgramHoldsItsWorkingFolder();

private:
    // Only starts the run against the shared server and list; callers collect its result with
    // finish.
    void start(QProcess &p, const QString &work);
    QString m_list;
    QTemporaryDir m_dir;
    WhoisSimServer m_server;
};

void TestFolderInUse::initTestCase() {
    QVERIFY(m_server.listen());
    // The list holds 100 names, inuse1 to inuse100, each ending in CR LF, so a complete run prints
    // 100 lines.
    m_list = m_dir.filePath("list.txt");
    QFile f(m_list);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 100; ++i)
        f.write(QStringLiteral("inuse%1\r\n").arg(i).toLatin1());
}

void TestFolderInUse::start(QProcess &p, const QString &work) {
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
            {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()), "--workdir", work,
             "--tick-ms", "20", m_list});
}

void TestFolderInUse::refusedWhileAnotherProcessHoldsTheFolder() {
    QTemporaryDir work;
    // The lock is held by this test process itself, so the refusal must name this program and this
    // process's PID.
    FolderLock held(work.path());
    QCOMPARE(held.tryLock(), FolderLock::Result::Locked);
    QProcess check;
    start(check, work.path());
    const Result r = finish(check);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QFile::encodeName(work.path())), r.err);
    QVERIFY2(r.err.contains("test_folder_in_use"), r.err);
    QVERIFY2(r.err.contains(QByteArray::number(QCoreApplication::applicationPid())), r.err);
    // The run is refused before it writes any result file.
    QVERIFY(!QFileInfo::exists(work.filePath("LowProfile.txt")));

    // Once the folder is released, the same QProcess is started again on it, and the run now
    // completes.
    held.unlock();
    start(check, work.path());
    QCOMPARE(finish(check).exitCode, 0);
}

void TestFolderInUse::secondCheckOnOneFolderIsRefused() {
    QTemporaryDir work;
    // Answers are delayed by a minute, so the first run is still busy when the second one starts;
    // its first query reaching the server shows that it is under way on the folder.
    m_server.setLatency(60000); // the first run waits for its answers
    const int before = m_server.queriesReceived();
    QProcess first;
    start(first, work.path());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.queriesReceived() > before, 30000);

    QProcess second;
    start(second, work.path());
    const Result r = finish(second);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("tarvello-check"), r.err);
    QVERIFY2(r.err.contains("process " + QByteArray::number(first.processId())), r.err);
    QVERIFY2(r.err.contains(QFile::encodeName(work.path())), r.err);

    ::kill(pid_t(first.processId()), SIGTERM);
    // 143 is 128 plus 15, the number of SIGTERM; finish gives -1 for a death by signal, so the run
    // must catch SIGTERM and exit normally with that code.
    QCOMPARE(finish(first).exitCode, 143);
    m_server.setLatency(0);
}

void TestFolderInUse::lockOfAKilledRunIsTakenOver() {
    QTemporaryDir work;
    m_server.setLatency(60000);
    const int before = m_server.queriesReceived();
    QProcess killed;
    start(killed, work.path());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.queriesReceived() > before, 30000);
    ::kill(pid_t(killed.processId()), SIGKILL);
    finish(killed);
    QVERIFY(QFileInfo::exists(work.filePath(FolderLock::kFileName)));
    m_server.setLatency(0);

    QProcess next;
    start(next, work.path());
    const Result r = finish(next);
    QCOMPARE(r.exitCode, 0);
    // The run that took over checks the whole list, one output line per name.
    QCOMPARE(r.out.count('\n'), 100);
}

// The desktop program holds its working folder from start-up until it ends.
void TestFolderInUse::desktopProgramHoldsItsWorkingFolder() {
#ifndef TARVELLO_WITH_GUI
    QSKIP("built without the desktop program");
#else
    QTemporaryDir work;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TARVELLO_HOME sends the desktop program to the temporary folder, and its lock file appearing
    // there shows that the folder is held.
    env.insert("TARVELLO_HOME", work.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work.filePath(FolderLock::kFileName)), 30000);

    QProcess check;
    start(check, work.path());
    const Result r = finish(check);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("in use by tarvello (process"), r.err);
    QVERIFY2(r.err.contains("process " + QByteArray::number(program.processId())), r.err);

    program.terminate();
    finish(program);
    // After the program ends, the lock file is either gone or left in a state that another process
    // can lock.
    QVERIFY(!QFileInfo::exists(work.filePath(FolderLock::kFileName)) ||
            FolderLock(work.path()).tryLock() == FolderLock::Result::Locked);
#endif
}

TARVELLO_TEST_MAIN(TestFolderInUse)
#include "test_folder_in_use.moc"
