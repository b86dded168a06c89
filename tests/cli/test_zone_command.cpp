// tarvello-check zone import and zone dropped: what they print, their exit
// statuses, and a check of the dropped names that asks only about them.

#include "WhoisSimServer.h"
#include "core/zone/GzipWriter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// exitCode stays -1 when the process crashed or was killed, so a hang or crash never passes as a
// real exit status.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tarvello-check with its own settings folder, without blocking the
// event loop (the in-process server keeps answering).
Result run(const QStringList &args, const QString &config) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME points the program at the test's folder, where it reads the Tarvello.ini
    // written below.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), args);
    // Waiting on the spy runs the event loop, unlike waitForFinished; after 60 seconds the child
    // is killed and the run counts as exit -1.
    QSignalSpy finished(&p, &QProcess::finished);
    if (!finished.wait(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Writes a gzip zone for .com, made of an SOA line carrying the serial and one NS record per
// label, and returns the path; qFatal ends the whole test binary if the file can't be written.
QString writeZone(const QString &path, const QList<QByteArray> &labels, const QByteArray &serial) {
    QByteArray text = "$ORIGIN com.\n@ IN SOA a. b. " + serial + " 1 1 1 1\n";
    for (const QByteArray &label : labels)
        text += label + " NS ns1.example.net.\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(GzipWriter::compress(text)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestZoneCommand : public QObject {
    Q_OBJECT
private slots:
    void importsAndListsTheDroppedNames();
};

void TestZoneCommand::importsAndListsTheDroppedNames() {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    // No canary names: the test counts the registry's queries.
    QDir().mkpath(config + QStringLiteral("/Tarvello"));
    {
        QFile ini(config + QStringLiteral("/Tarvello/Tarvello.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // An empty CanaryNames entry turns the canaries off.
        ini.write("[Settings]\nCanaryNames=\n");
    }
    const QString work = dir.filePath(QStringLiteral("work"));
    const QList<QByteArray> common{"keep1", "keep2", "keep3"};
    // Day one has six names and day two four; between them gone, gone9 and longgone leave and
    // fresh arrives.
    const QString day1 =
        writeZone(dir.filePath(QStringLiteral("d1.gz")),
                  common + QList<QByteArray>{"gone", "gone9", "longgone"}, "2026121600");
    const QString day2 = writeZone(dir.filePath(QStringLiteral("d2.gz")),
                                   common + QList<QByteArray>{"fresh"}, "2026121700");

    Result r = run(
        {QStringLiteral("zone"), QStringLiteral("import"), QStringLiteral("--workdir"), work, day1},
        config);
    QCOMPARE(r.exitCode, 0);
    // All six NS names are counted and the SOA serial is echoed back.
    QVERIFY2(r.out.contains("6 names of .com (serial 2026121600)"), r.out.constData());

    // A truncated zone: exit 2 with the line, the index of day one stays.
    QFile whole(day2);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray gz = whole.readAll();
    const QString cut = dir.filePath(QStringLiteral("cut.gz"));
    QFile cutFile(cut);
    QVERIFY(cutFile.open(QIODevice::WriteOnly));
    // Dropping the last ten bytes cuts into the gzip stream, so the import fails while reading it.
    cutFile.write(gz.left(gz.size() - 10));
    cutFile.close();
    r = run(
        {QStringLiteral("zone"), QStringLiteral("import"), QStringLiteral("--workdir"), work, cut},
        config);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("the gzip data ends early"), r.err.constData());
    r = run({QStringLiteral("zone"), QStringLiteral("dropped"), QStringLiteral("--workdir"), work},
            config);
    QCOMPARE(r.exitCode, 2); // nothing dropped yet: one zone imported

    r = run(
        {QStringLiteral("zone"), QStringLiteral("import"), QStringLiteral("--workdir"), work, day2},
        config);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("3 names left the zone"), r.out.constData());
    QVERIFY2(r.out.contains("1 names are new"), r.out.constData());

    // Of the three dropped names only gone.com passes: gone9 has a digit, and longgone has eight
    // letters, above the five allowed.
    r = run({QStringLiteral("zone"), QStringLiteral("dropped"), QStringLiteral("--workdir"), work,
             QStringLiteral("--max-length"), QStringLiteral("5"), QStringLiteral("--no-digits")},
            config);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("gone.com\n"));

    // --check asks the registry about the dropped names only; names of the
    // zone in the same folder are never asked.
    WhoisSimServer whois;
    QVERIFY(whois.listen());
    // --no-dns and --no-confirm keep the check to the registry query alone, so the query list can
    // be compared exactly against the three dropped names.
    r = run({QStringLiteral("zone"), QStringLiteral("dropped"), QStringLiteral("--workdir"), work,
             QStringLiteral("--check"), QStringLiteral("--whois-host"),
             QStringLiteral("127.0.0.1:%1").arg(whois.port()), QStringLiteral("--no-dns"),
             QStringLiteral("--no-confirm"), QStringLiteral("--tick-ms"), QStringLiteral("50")},
            config);
    // The program's stderr is shown if the exit code is not 0.
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QStringList asked = whois.receivedQueries();
    // Sorting makes the comparison independent of the order in which the queries arrived.
    asked.sort();
    QCOMPARE(asked, (QStringList{QStringLiteral("gone.com"), QStringLiteral("gone9.com"),
                                 QStringLiteral("longgone.com")}));
    // One output line per checked dropped name.
    QCOMPARE(r.out.count('\n'), 3);
}

TARVELLO_TEST_MAIN(TestZoneCommand)
#include "test_zone_command.moc"
