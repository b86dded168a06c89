// A check run over the lists users have today: any line ends, names with
// more labels, texts that look like markers, and a list of leftovers.
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Each tick lasts this many milliseconds rather than a real second, which keeps the timed parts of
// a run short enough for a test.
constexpr int kTick = 20; // ms per "second" tick

// Builds `count` CRLF-ended lines, each `stem` followed by its number zero-padded to four digits.
// For example, ("fulldisk", 600) gives "fulldisk0001\r\n" through "fulldisk0600\r\n". The padding
// keeps every line the same length up to 9999 and makes the names sort in list order.
QByteArray numberedList(const QString &stem, int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += QStringLiteral("%1%2\r\n").arg(stem).arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    return bytes;
}

// Default options with the DNS pre-filter turned off. The run then asks only the registry, so a
// test using these options needs no responder on port 53 and can count registry queries exactly.
RunOptions withoutDns() {
    RunOptions options;
    options.dnsPrefilter = false;
    return options;
}

// Writes past `bytes` in any file fail (EFBIG) until the object goes: a full
// disk without root.
class FileSizeLimit {
public:
    // Ignores SIGXFSZ so that a write past the limit fails with EFBIG instead of the signal ending
    // the test process. Only the soft limit is lowered and the hard limit is kept, so the old
    // value can be set back. If setrlimit fails, m_set stays false and isSet() reports it.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    // Restores the saved limit at most once. Calling it before the destructor turns the
    // destructor's call into a no-op.
    void lift() {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
        m_set = false;
    }
    bool isSet() const { return m_set; }

private:
    // The limits read at construction, restored by lift().
    rlimit m_old{};
    bool m_set = false;
};

} // namespace

// Each test gets a fresh temporary folder, simulated registry, settings store and result lists,
// built in init() and dropped in cleanup(). The result lists write their profile and unchecked
// files inside that folder.
class TestCheckRunLists : public QObject {
    Q_OBJECT
private slots:
    // The simulated registry calls every name free unless it starts with "taken". Most names in
    // these lists are therefore filed in Low Profile, and each of them is queried twice.
    void init();
    void cleanup();
    void checksEveryKindOfList_data();
    void checksEveryKindOfList();
    void leftoversNeverFeedTheListBeingRead();
    void uncheckedWriteFailureIsReported();
    void listChangedUnderTheRun_data();
    void listChangedUnderTheRun();
    void outputFileAsList_data();
    void outputFileAsList();
    void fullDiskStopsTheRunAndLosesNothing();
    void openEntriesAreAskedFirstOnResume_data();
    void openEntriesAreAskedFirstOnResume();

private:
    QString writeList(const QString &name, const QByteArray &bytes);
    void prepare(CheckRun &run, const QString &list);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WhoisSimServer> m_server;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ResultLists> m_results;
};

void TestCheckRunLists::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<WhoisSimServer>();
    QVERIFY(m_server->listen());
    m_server->setVerdictFunction([](const QString &name) { return !name.startsWith("taken"); });
    m_settings = std::make_unique<SettingsStore>();
    m_results = std::make_unique<ResultLists>(m_dir->path());
}

// Releases in reverse order of creation, so the result lists go before the folder that holds their
// files is removed.
void TestCheckRunLists::cleanup() {
    m_results.reset();
    m_settings.reset();
    m_server.reset();
    m_dir.reset();
}

QString TestCheckRunLists::writeList(const QString &name, const QByteArray &bytes) {
    const QString path = m_dir->filePath(name);
    writeFile(path, bytes);
    return path;
}

// Every run here saves its position under "CustWordNum", which the tests read back. Options are
// left to each test; tests that never call setOptions run with the defaults.
void TestCheckRunLists::prepare(CheckRun &run, const QString &list) {
    run.setEndpoint(WhoisEndpoint{QStringLiteral("127.0.0.1"), m_server->port()});
    run.setTickInterval(kTick);
    run.setListPath(list);
    run.setPositionKey(QStringLiteral("CustWordNum"));
}

void TestCheckRunLists::checksEveryKindOfList_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("queries"); // in any order
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<QStringList>("low");   // free names filed in Low Profile
    QTest::addColumn<QString>("nextEntry"); // the saved position at the end
    QTest::newRow("LF line ends")
        << QByteArray("alphabetical\nbetamaxtape\n\ngammarays\n")
        << QStringList{"alphabetical.com", "betamaxtape.com", "gammarays.com"} << QStringList{}
        << QStringList{"alphabetical.com", "betamaxtape.com", "gammarays.com"} << "4";
    QTest::newRow("mixed line ends")
        << QByteArray("firstname\r\nsecondname\rthirdname\nfourthname")
        << QStringList{"firstname.com", "secondname.com", "thirdname.com", "fourthname.com"}
        << QStringList{}
        << QStringList{"firstname.com", "secondname.com", "thirdname.com", "fourthname.com"} << "5";
    QTest::newRow("more labels: the registrable name, or never sent")
        << QByteArray("www.registrable.com\r\nshop.takenname.NET\r\nexample.network\r\n"
                      "shop.com.au\r\nfoo.org\r\nnodotatall\r\n")
        << QStringList{"registrable.com", "takenname.net", "nodotatall.com"}
        << QStringList{"example.network", "shop.com.au", "foo.org"}
        << QStringList{"registrable.com", "nodotatall.com"} << "7";
    QTest::newRow("blank lines, repeats and capitals: each name once, in lower case")
        << QByteArray("Longername\r\n   \r\nlongername.com\r\nLONGERNAME.COM\r\n\t\r\n"
                      "Anotherlongname\r\n")
        << QStringList{"longername.com", "anotherlongname.com"} << QStringList{}
        << QStringList{"longername.com", "anotherlongname.com"} << "7";
    QTest::newRow("a long run of blank lines")
        << QByteArray("   \r\n").repeated(200000) + "afterblanks\r\n"
        << QStringList{"afterblanks.com"} << QStringList{} << QStringList{"afterblanks.com"}
        << "200002";
    QTest::newRow("UTF-8 with a byte-order mark: the ASCII form")
        << QByteArray("\xEF\xBB\xBF"
                      "b\xC3\xBC"
                      "cherladen\r\n\r\n")
        << QStringList{"xn--bcherladen-9db.com"} << QStringList{}
        << QStringList{"xn--bcherladen-9db.com"} << "2";
    QTest::newRow("the old end-of-file text is an entry")
        << QByteArray("beforethemark\nendoffileffile\naftermarker\n")
        << QStringList{"beforethemark.com", "endoffileffile.com", "aftermarker.com"}
        << QStringList{}
        << QStringList{"beforethemark.com", "endoffileffile.com", "aftermarker.com"} << "4";
}

// The end passed to start() is the list's own entry count, so the run reaches the end of the list
// and stopped carries true.
void TestCheckRunLists::checksEveryKindOfList() {
    QFETCH(QByteArray, list);
    QFETCH(QStringList, queries);
    QFETCH(QStringList, unchecked);
    QFETCH(QStringList, low);
    QFETCH(QString, nextEntry);
    const QString path = writeList(QStringLiteral("list.txt"), list);
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, path);
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QVERIFY(run.start(1, CandidateList(path).countListEntries()));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
    QVERIFY(stopped.at(0).at(0).toBool()); // the end of the list
    QStringList sent = m_server->receivedQueries();
    sent.sort();
    // Iterates over a copy because the loop appends to `queries`, which would invalidate the
    // iterators of a range-for over the list itself. For example, {"registrable.com",
    // "takenname.net"} becomes {"registrable.com", "takenname.net", "registrable.com"}.
    for (const QString &query : QStringList(queries)) {
        if (!query.startsWith(QLatin1String("taken")))
            queries << query; // a free answer is confirmed by a second query
    }
    queries.sort();
    QCOMPARE(sent, queries);
    QStringList filed = m_results->entries(ResultList::Low);
    filed.sort();
    low.sort();
    QCOMPARE(filed, low);
    QCOMPARE(run.totals().unchecked, unchecked.size());
    QByteArray uncheckedBytes;
    for (const QString &entry : unchecked)
        uncheckedBytes += entry.toLatin1() + "\r\n";
    // Unchecked entries are expected one per CRLF line in list order. When none are expected, the
    // unchecked file must not have been created at all.
    QCOMPARE(fileBytes(run.uncheckedPath()), unchecked.isEmpty() ? "<missing>" : uncheckedBytes);
    QCOMPARE(m_settings->read(QStringLiteral("CustWordNum")), nextEntry);
}

// Every query is closed unanswered, so both names end up unchecked. Because Unchecked.txt is the
// list being read and Unchecked-2.txt already exists, the run must pick Unchecked-3.txt and leave
// both older files byte for byte.
void TestCheckRunLists::leftoversNeverFeedTheListBeingRead() {
    // Checking Unchecked.txt itself while the server stays silent.
    m_server->setFault(WhoisSimServer::Fault::CloseWithoutAnswer);
    const QByteArray leftovers("silentone\r\nsilenttwo\r\n");
    const QString path = writeList(QStringLiteral("Unchecked.txt"), leftovers);
    writeList(QStringLiteral("Unchecked-2.txt"), "an earlier file\r\n");
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, path);
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QVERIFY(run.start(1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
    QVERIFY(stopped.at(0).at(0).toBool());
    QCOMPARE(run.totals().unchecked, 2);
    QCOMPARE(fileBytes(path), leftovers); // the list read is left as it was
    QCOMPARE(run.uncheckedPath(), m_dir->filePath(QStringLiteral("Unchecked-3.txt")));
    QCOMPARE(fileBytes(run.uncheckedPath()), leftovers);
    QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("Unchecked-2.txt"))),
             QByteArray("an earlier file\r\n"));
}

// A folder sits at the unchecked path, so opening that file fails. The unanswered name then cannot
// be written, and the run must still stop and report the path once through writeFailed.
void TestCheckRunLists::uncheckedWriteFailureIsReported() {
    m_server->setFault(WhoisSimServer::Fault::CloseWithoutAnswer);
    const QString unchecked = m_dir->filePath(QStringLiteral("Unchecked.txt"));
    QVERIFY(QDir().mkpath(unchecked)); // a folder where the file should be
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, writeList(QStringLiteral("list.txt"), "lostname\r\n"));
    run.setUncheckedPath(unchecked);
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QSignalSpy failed(&run, &CheckRun::writeFailed);
    QVERIFY(run.start(1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), unchecked);
}

// A list deleted, cut or rewritten while the run reads it stops the run (it
// is not the end of the list), keeping the position.
void TestCheckRunLists::listChangedUnderTheRun_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("rewritten, same size") << "rewritten";
    QTest::newRow("replaced by rename") << "replaced";
}

// A 100 ms registry latency slows 400 entries enough that the change lands mid-run, after the
// first verdict and well before entry 200.
void TestCheckRunLists::listChangedUnderTheRun() {
    QFETCH(QString, change);
    m_server->setLatency(100);
    const QByteArray bytes = numberedList(QStringLiteral("changing"), 400);
    const QString path = writeList(QStringLiteral("list.txt"), bytes);
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, path);
    run.setOptions(withoutDns());
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QSignalSpy verdicts(&run, &CheckRun::verdict);
    QVERIFY(run.start(1, 400));
    QTRY_VERIFY_WITH_TIMEOUT(verdicts.count() > 0, 10000);
    if (change == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path));
    } else if (change == QLatin1String("truncated")) {
        QVERIFY(QFile::resize(path, 100));
    } else if (change == QLatin1String("rewritten")) {
        // "changing" and "replaced" have the same length, so the file keeps its size. The
        // modification time is then pushed ten seconds ahead so it differs from the time the run
        // saw at start, even on a filesystem with coarse timestamps.
        QByteArray other = bytes;
        other.replace("changing", "replaced");
        writeFile(path, other);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(10),
                              QFileDevice::FileModificationTime));
    } else {
        // The new file is renamed over the old path, so the path stays the same but now names a
        // different file.
        writeFile(m_dir->filePath(QStringLiteral("new.txt")), bytes);
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(m_dir->filePath(QStringLiteral("new.txt")), path));
    }
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 20000);
    QVERIFY(!stopped.at(0).at(0).toBool()); // not the end of the list
    QCOMPARE(run.fileProblem(), QStringLiteral("the list %1 changed while it was read")
                                    .arg(QDir::toNativeSeparators(path)));
    // The position stays where the run was, far from the end.
    const qint64 position = m_settings->read(QStringLiteral("CustWordNum")).toLongLong();
    QVERIFY2(position > 1 && position < 200, qPrintable(QString::number(position)));
    // A list that changed is not a failed name, so nothing is sent to the unchecked file.
    QCOMPARE(run.totals().unchecked, 0);
    QVERIFY(m_server->receivedQueries().size() < 200);
}

// A list that is a file the run writes (by path, hard link or symbolic link)
// is refused; one that is the unchecked file gets a fresh unchecked file.
void TestCheckRunLists::outputFileAsList_data() {
    // Whether a link is made depends on the row's tag containing "link", not on `symbolic`. So
    // "profile file itself" uses the output path directly, and the rows with "hard link" use
    // ::link.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("symbolic");
    QTest::addColumn<bool>("refused");
    QTest::newRow("profile file itself") << "LowProfile.txt" << false << true;
    QTest::newRow("hard link to a profile file") << "LowProfile.txt" << false << true;
    QTest::newRow("symbolic link to a profile file") << "SuperHighProfile.txt" << true << true;
    QTest::newRow("hard link to the unchecked file") << "Unchecked.txt" << false << false;
    QTest::newRow("symbolic link to the unchecked file") << "Unchecked.txt" << true << false;
}

// The output file is written into the folder ResultLists was given, so "LowProfile.txt" there is
// the very file this run would append to.
void TestCheckRunLists::outputFileAsList() {
    QFETCH(QString, target);
    QFETCH(bool, symbolic);
    QFETCH(bool, refused);
    const QString output = writeList(target, "outputone\r\noutputtwo\r\n");
    QString list = output;
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("link"))) {
        // The link lives in a subfolder under another name, so only a check of the file it points
        // to, not its path, can find the match.
        list = m_dir->filePath(QStringLiteral("sub/list.txt"));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("sub"))));
        if (symbolic)
            QVERIFY(QFile::link(output, list));
        else
            QCOMPARE(::link(QFile::encodeName(output).constData(),
                            QFile::encodeName(list).constData()),
                     0);
    }
    // Unanswered queries make every accepted entry unchecked. In the allowed cases both names then
    // move to Unchecked-2.txt while the list itself stays untouched.
    m_server->setFault(WhoisSimServer::Fault::CloseWithoutAnswer);
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, list);
    run.setOptions(withoutDns());
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QVERIFY(run.start(1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
    QCOMPARE(fileBytes(output), QByteArray("outputone\r\noutputtwo\r\n")); // left as it was
    if (refused) {
        QVERIFY(!stopped.at(0).at(0).toBool());
        QVERIFY2(run.fileProblem().contains(QStringLiteral("is a file this run writes")),
                 qPrintable(run.fileProblem()));
        QVERIFY(m_server->receivedQueries().isEmpty());
    } else {
        QVERIFY(stopped.at(0).at(0).toBool());
        QVERIFY(run.fileProblem().isEmpty());
        QCOMPARE(run.uncheckedPath(), m_dir->filePath(QStringLiteral("Unchecked-2.txt")));
        QCOMPARE(fileBytes(run.uncheckedPath()), QByteArray("outputone\r\noutputtwo\r\n"));
    }
}

// Writes that fail (here past a file-size limit) stop the run at once,
// naming the file and the cause; no file ends with part of a line, every
// name filed free is in its file or still in the list, and the position
// never passes a name that is in no file.
void TestCheckRunLists::fullDiskStopsTheRunAndLosesNothing() {
    // The name "fulldisk" does not start with "taken", so every entry is free and filed in
    // LowProfile.txt until the size limit is hit.
    const int count = 600;
    const QString path = writeList(QStringLiteral("list.txt"), numberedList("fulldisk", count));
    const QString low = m_dir->filePath(QStringLiteral("LowProfile.txt"));
    // The settings file is written before the limit, and stays far smaller.
    m_settings->write(QStringLiteral("CustWordNum"), QStringLiteral("1"));
    m_settings->sync();
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, path);
    run.setOptions(withoutDns());
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QSignalSpy failed(m_results.get(), &ResultLists::writeFailed);
    FileSizeLimit limit(2000); // about 130 of the 600 names
    QVERIFY(limit.isSet());
    QVERIFY(run.start(1, count));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 20000);
    QVERIFY(!stopped.at(0).at(0).toBool());
    QVERIFY(failed.count() >= 1);
    QCOMPARE(failed.at(0).at(0).toString(), low);
    QCOMPARE(failed.at(0).at(1).toString(), QString::fromLocal8Bit(strerror(EFBIG)));
    QCOMPARE(run.fileProblem(), QStringLiteral("cannot write %1: %2")
                                    .arg(QDir::toNativeSeparators(low),
                                         QString::fromLocal8Bit(strerror(EFBIG))));
    QVERIFY(run.totals().free < count); // it stopped, not at the end

    // The file must stay within the 2000-byte limit and end on a full CRLF line. A write that
    // would cross the limit must leave no partial name behind.
    const QByteArray written = fileBytes(low);
    QVERIFY(written.size() <= 2000);
    QVERIFY(written.endsWith("\r\n"));
    const QStringList inFile = QString::fromLatin1(written).split(QStringLiteral("\r\n"),
                                                                  Qt::SkipEmptyParts);
    const QStringList held = m_results->entries(ResultList::Low);
    QCOMPARE(held.size(), run.totals().free);
    // More names are held in memory than reached the file, which shows that the names past the
    // failure were kept rather than dropped.
    QVERIFY(held.size() > inFile.size());
    QCOMPARE(held.mid(0, inFile.size()), inFile); // whole lines, in order
    // Resuming from the saved position loses no name: every entry before it
    // is in the file, or saved as open (asked first on resume).
    m_settings->sync();
    const qint64 position = m_settings->read(QStringLiteral("CustWordNum")).toLongLong();
    QVERIFY2(position >= 1, qPrintable(QString::number(position)));
    RunPosition saved(m_settings.get());
    saved.setList(path);
    const QVector<qint64> open = saved.savedOpenEntries(position);
    QSet<QString> filed(inFile.begin(), inFile.end());
    // Every entry before the saved position that is not listed as open must already be a whole
    // line in the file, so a resume skips no free name.
    for (qint64 n = 1; n < position; ++n) {
        if (open.contains(n))
            continue;
        const QString name = QStringLiteral("fulldisk%1.com").arg(n, 4, 10, QLatin1Char('0'));
        QVERIFY2(filed.contains(name), qPrintable(name));
    }

    // With room again, the names held go out at the next start.
    limit.lift();
    QVERIFY(m_results->holdsUnwrittenNames());
    QVERIFY(m_results->writeHeldNames());
    QCOMPARE(QString::fromLatin1(fileBytes(low)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
             held);
}

// The entries open when a run was killed are saved beside its position: a
// run started at that position of that list asks them too; another start
// or another list does not.
void TestCheckRunLists::openEntriesAreAskedFirstOnResume_data() {
    // A killed run is simulated as saved at position 8 with entries 3 and 5 still open. Only a
    // start at 8 on that same list asks 3 and 5 again. Starting at 9 asks only entry 9, and the
    // other list asks only 8 and 9.
    QTest::addColumn<qint64>("start");
    QTest::addColumn<bool>("sameList");
    QTest::addColumn<QStringList>("queries");
    QTest::newRow("resumed where it was") << qint64(8) << true
                                          << QStringList{"resume03.com", "resume05.com",
                                                         "resume08.com", "resume09.com"};
    QTest::newRow("started elsewhere") << qint64(9) << true << QStringList{"resume09.com"};
    QTest::newRow("another list") << qint64(8) << false
                                  << QStringList{"resume08.com", "resume09.com"};
}

void TestCheckRunLists::openEntriesAreAskedFirstOnResume() {
    QFETCH(qint64, start);
    QFETCH(bool, sameList);
    QFETCH(QStringList, queries);
    QByteArray bytes;
    for (int i = 1; i <= 9; ++i)
        bytes += QStringLiteral("resume%1\r\n").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    const QString path = writeList(QStringLiteral("list.txt"), bytes);
    const QString other = writeList(QStringLiteral("other.txt"), bytes);
    {
        RunPosition killed(m_settings.get());
        killed.setKey(QStringLiteral("CustWordNum"));
        killed.setList(path);
        killed.reset();
        killed.write(8, {3, 5});
        // Saves position 8 and open entries 3 and 5 for this list before the new run is built.
        killed.sync(true);
    }
    CheckRun run(m_results.get(), m_settings.get());
    prepare(run, sameList ? path : other);
    RunOptions options = withoutDns();
    options.confirmFree = false; // one query a name: the test counts them
    run.setOptions(options);
    run.setUncheckedPath(m_dir->filePath(QStringLiteral("Unchecked.txt")));
    QSignalSpy stopped(&run, &CheckRun::stopped);
    QVERIFY(run.start(start, 9));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 10000);
    QVERIFY(stopped.at(0).at(0).toBool());
    QStringList sent = m_server->receivedQueries();
    sent.sort();
    QCOMPARE(sent, queries);
    // Reaching the end of nine entries leaves the position at 10, and the saved open entries are
    // cleared, so a later resume does not ask them again.
    QCOMPARE(m_settings->read(QStringLiteral("CustWordNum")), QStringLiteral("10"));
    QCOMPARE(m_settings->read(RunPosition::kOpenEntriesKey), QString());
}

TARVELLO_TEST_MAIN(TestCheckRunLists)
#include "test_check_run_lists.moc"
