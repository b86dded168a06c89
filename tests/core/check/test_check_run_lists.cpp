// A check run over the lists users have today: any line ends, names with
// more labels, texts that look like markers, and a list of leftovers.
#include "WhoisSimServer.h"
#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QSignalSpy>

namespace {

constexpr int kTick = 20; // ms per "second" tick

} // namespace

class TestCheckRunLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checksEveryKindOfList_data();
    void checksEveryKindOfList();
    void leftoversNeverFeedTheListBeingRead();
    void uncheckedWriteFailureIsReported();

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
    QCOMPARE(fileBytes(run.uncheckedPath()), unchecked.isEmpty() ? "<missing>" : uncheckedBytes);
    QCOMPARE(m_settings->read(QStringLiteral("CustWordNum")), nextEntry);
}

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

TARVELLO_TEST_MAIN(TestCheckRunLists)
#include "test_check_run_lists.moc"
