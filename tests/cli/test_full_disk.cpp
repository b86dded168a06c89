// Files that cannot be written and lists that change under the run: the run
// stops at once, names the file and the cause, exits 3, leaves no file with
// part of a line, and saves a position from which a resumed run loses no
// name. A full disk is made without root through a file-size limit, and as
// root also through a small tmpfs.
#include "WhoisSimServer.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Each filed line such as diskfull0001.com plus CR LF takes 18 bytes, so the 3000-byte limit of
// fullDiskStopsTheRun holds about 166 lines, well short of 800 names, and the run must stop early.
constexpr int kNames = 800;

// The number is padded to four digits, e.g. 7 gives diskfull0007, so the check of the output can
// read it at offset 8 with length 4.
QString entryName(int i) {
    return QStringLiteral("diskfull%1").arg(i, 4, 10, QLatin1Char('0'));
}

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDiskStopsTheRun_data();
    void fullDiskStopsTheRun();
    void listChangedUnderTheRun();
    void profileFileAsListIsRefused();

private:
    Result run(const QString &work, const QString &list, rlim_t fileSizeLimit = RLIM_INFINITY);
    QString writeList(const QString &folder);
    WhoisSimServer m_server;
};

void TestFullDisk::initTestCase() {
    QVERIFY(m_server.listen());
    // The verdict depends on whether the name ends in 7.com, so both outcomes occur:
    // diskfull0007.com and diskfull0017.com get the other verdict from diskfull0001.com.
    m_server.setVerdictFunction([](const QString &name) { return !name.endsWith("7.com"); });
}

// This helper returns a value, so QVERIFY cannot be used in it and a failed write aborts with
// qFatal; unlike the crash test list, this one has no trailing blank line.
QString TestFullDisk::writeList(const QString &folder) {
    const QString list = folder + QStringLiteral("/list.txt");
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the list");
    for (int i = 1; i <= kNames; ++i)
        f.write(entryName(i).toLatin1() + "\r\n");
    return list;
}

Result TestFullDisk::run(const QString &work, const QString &list, rlim_t fileSizeLimit) {
    QProcess check;
    if (fileSizeLimit != RLIM_INFINITY) {
        // The modifier runs in the child between fork and exec, so the limit applies only to
        // tarvello-check and never to this test process.
        check.setChildProcessModifier([fileSizeLimit] {
            // Writes past the limit then fail with EFBIG instead of killing.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered; the hard limit read by getrlimit is kept as it is.
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()), "--workdir",
                 work, "--tick-ms", "20", "--no-dns", list});
    QSignalSpy finished(&check, &QProcess::finished);
    // Waits with the event loop running so the server can answer; after two minutes the run is
    // killed and its code becomes -1.
    if (!finished.wait(120000)) {
        check.kill();
        check.waitForFinished();
    }
    return {check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1,
            check.readAllStandardOutput(), check.readAllStandardError()};
}

void TestFullDisk::fullDiskStopsTheRun_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("file-size limit") << "rlimit";
    QTest::newRow("small tmpfs") << "tmpfs";
}

void TestFullDisk::fullDiskStopsTheRun() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    QVERIFY(QDir().mkpath(work));
    const QString list = writeList(dir.path()); // the list stays outside the full file system
    QString cause;
    Result r;
    if (how == QLatin1String("rlimit")) {
        // The message must contain the system's own text for EFBIG, as strerror gives it in this
        // locale.
        cause = QString::fromLocal8Bit(strerror(EFBIG));
        r = run(work, list, 3000);
    } else {
        if (geteuid() != 0)
            QSKIP("mounting a tmpfs takes root");
        // The tmpfs is mounted over the empty work folder, so every file of the run lands on 16
        // KiB, while the list stays on the outer file system.
        if (::mount("tarvello-test", QFile::encodeName(work).constData(), "tmpfs", 0,
                    "size=16k") != 0)
            QSKIP("no tmpfs can be mounted here");
        cause = QString::fromLocal8Bit(strerror(ENOSPC));
        r = run(work, list);
    }
    // Made after the mount, so the unmount runs whenever the function returns, even when a check
    // below fails; MNT_DETACH lets it succeed while something still uses the mount.
    const auto unmount = qScopeGuard([&] {
        if (how == QLatin1String("tmpfs"))
            ::umount2(QFile::encodeName(work).constData(), MNT_DETACH);
    });

    QCOMPARE(r.exitCode, 3);
    const QString err = QString::fromLocal8Bit(r.err);
    QVERIFY2(err.contains(QStringLiteral("cannot write ")), qPrintable(err));
    QVERIFY2(err.contains(cause), qPrintable(err));
    // The file named in the message must be one of the profile files.
    QVERIFY2(err.contains(QStringLiteral("Profile")), qPrintable(err));
    QVERIFY2(r.out.count('\n') < kNames, r.out.right(200)); // it stopped, not at the end

    // No file of the folder ends with part of a line.
    QStringList filed;
    const QRegularExpression wholeName(QStringLiteral("^diskfull\\d{4}(\\.com)?$"));
    // Every .txt file of the folder is checked, both the profile files and Unchecked.txt.
    for (const QFileInfo &file : QDir(work).entryInfoList({"*.txt"}, QDir::Files)) {
        QFile f(file.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), qPrintable(file.fileName()));
        for (const QString &line : QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts)) {
            QVERIFY2(wholeName.match(line).hasMatch(), qPrintable(file.fileName() + ": " + line));
            filed << line;
        }
    }
    // The saved position: every free name before it is in a file, so a run
    // resumed from there loses none; the ones after it are asked again.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello");
    bool ok = false;
    const int saved = settings.value("Settings/wordNumber").toInt(&ok);
    QVERIFY(ok);
    // The message gives the resume command with the same position that was saved, so the two must
    // agree.
    QVERIFY2(err.contains(QStringLiteral("--from %1 ").arg(saved)), qPrintable(err));
    // Entries still open at the stop are saved beside it: asked first on resume.
    QVector<int> open;
    const QStringList openParts =
        settings.value("Settings/OpenEntries").toString().split(u' ', Qt::SkipEmptyParts);
    // OpenEntries is a list of numbers separated by spaces, and the first number must be the saved
    // position: for "120 118 119", entries 118 and 119 were still open at position 120. A list
    // saved for another position is ignored, and a matching one must belong to this list by its
    // absolute path.
    if (!openParts.isEmpty() && openParts.constFirst().toInt() == saved) {
        QCOMPARE(settings.value("Settings/OpenEntriesList").toString(),
                 QFileInfo(list).absoluteFilePath());
        for (const QString &part : openParts.mid(1))
            open << part.toInt();
    }
    for (const QByteArray &line : r.out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 2 || fields.at(1) != "free")
            continue;
        // For a line such as diskfull0123.com followed by a tab and free, mid(8, 4) gives 0123,
        // which is 123.
        const int n = fields.at(0).mid(8, 4).toInt();
        // A free name before the saved position that was not still open is never asked again on
        // resume, so it must already be in a file.
        if (n < saved && !open.contains(n))
            QVERIFY2(filed.contains(QString::fromLatin1(fields.at(0))), fields.at(0));
    }
}

void TestFullDisk::listChangedUnderTheRun() {
    QTemporaryDir dir;
    const QString list = writeList(dir.path());
    // A latency of 20 ms keeps the run busy, so the cut lands while it is still reading.
    m_server.setLatency(20);
    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()), "--workdir",
                 dir.filePath("work"), "--tick-ms", "20", "--no-dns", list});
    QByteArray out;
    connect(&check, &QProcess::readyReadStandardOutput, this,
            [&] { out += check.readAllStandardOutput(); });
    QTRY_VERIFY_WITH_TIMEOUT(out.count('\n') >= 1, 30000);
    // 30 bytes is two 14-byte lines (12 characters plus CR LF) and two bytes of the third, so the
    // list is now shorter than the run last saw it.
    QVERIFY(QFile::resize(list, 30)); // cut
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY(finished.wait(60000));
    m_server.setLatency(0);
    QCOMPARE(check.exitCode(), 3);
    const QString err = QString::fromLocal8Bit(check.readAllStandardError());
    // The message gives the list path in the platform's native separators.
    QVERIFY2(err.contains(QStringLiteral("the list %1 changed while it was read")
                              .arg(QDir::toNativeSeparators(list))),
             qPrintable(err));
}

void TestFullDisk::profileFileAsListIsRefused() {
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    QVERIFY(QDir().mkpath(work));
    const QString low = work + "/LowProfile.txt";
    QFile f(low);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keptname.com\r\n");
    f.close();
    const QString link = dir.filePath("list.txt");
    // The list is a link to the run's own LowProfile.txt, so the run must see that it resolves to
    // a file it writes and refuse it with exit code 3, printing nothing, before it touches that
    // file.
    QVERIFY(QFile::link(low, link));
    const Result r = run(work, link);
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains("is a file this run writes"), r.err);
    QVERIFY(r.out.isEmpty());
    QVERIFY(QFile::exists(low));
}

TARVELLO_TEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
