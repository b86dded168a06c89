#include "WhoisSimDns.h"
#include "WhoisSimServer.h"
#include "core/results/ResultLists.h"
#include "core/watcher/PageExtractor.h"
#include "core/watcher/WatcherQueue.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kTick = 20; // ms per "second" tick

// One watcher's queue state: the extractor, the queue and the result lists,
// in a folder of its own, querying the given server.
struct Watcher {
    explicit Watcher(const QString &folder, quint16 port)
        : results(folder), extractor(folder + "/BrowserSearch.txt"), queue(&extractor, &results) {
        queue.setTickInterval(kTick);
        queue.setEndpoint(WhoisEndpoint::parse(QStringLiteral("127.0.0.1:%1").arg(port)));
        QObject::connect(&extractor, &PageExtractor::extractionEnded, &queue,
                         &WatcherQueue::checkNext);
        QObject::connect(&queue, &WatcherQueue::filedFree, [this](const QString &name, int total) {
            filed << name + " free " + QString::number(total);
        });
        QObject::connect(&queue, &WatcherQueue::filedTaken, [this](const QString &name, int n) {
            filed << name + " taken " + QString::number(n);
        });
        QObject::connect(&queue, &WatcherQueue::skipped,
                         [this](const QString &entry) { skipped << entry; });
    }
    ResultLists results;
    PageExtractor extractor;
    WatcherQueue queue;
    QStringList filed;
    QStringList skipped;
};

} // namespace

class TestWatcherQueue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstTicksTakeNothing();
    void filesVerdicts_data();
    void filesVerdicts();
    void skipsEntriesThatCannotBeQueried();
    void silentServerKeepsTheSameName_data();
    void silentServerKeepsTheSameName();
    void noNameLeftOutAcrossBatches();
    void checkNextDuringAQueryStartsItOver();
    void unusableEndpointIsReadAgainThenSkipped();
    void namesWithoutVerdictGoToUnchecked();
    void dnsPrefilter_data();
    void dnsPrefilter();

private:
    std::unique_ptr<Watcher> makeWatcher();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WhoisSimServer> m_server;
};

void TestWatcherQueue::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<WhoisSimServer>();
    QVERIFY(m_server->listen());
    m_server->setVerdictFunction(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
}

void TestWatcherQueue::cleanup() {
    m_server.reset();
    m_dir.reset();
}

std::unique_ptr<Watcher> TestWatcherQueue::makeWatcher() {
    return std::make_unique<Watcher>(m_dir->path(), m_server->port());
}

void TestWatcherQueue::firstTicksTakeNothing() {
    // Entries someone else wrote are not the watcher's: nothing is counted.
    QFile stale(m_dir->filePath("BrowserSearch.txt"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale.com\r\nold.net\r\n\r\n");
    stale.close();
    auto w = makeWatcher();
    QTest::qWait(10 * kTick);
    QCOMPARE(m_server->connectionsAccepted(), 0);
    QCOMPARE(w->queue.takenCount(), 0);
    QVERIFY(w->skipped.isEmpty());
    QVERIFY(!w->queue.isQuerying());
}

void TestWatcherQueue::filesVerdicts_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("queried");
    QTest::addColumn<QStringList>("filed");
    QTest::newRow("free") << "visit free.com today"
                          << "free.com" << QStringList{"free.com free 1"};
    QTest::newRow("taken") << "visit taken.net today"
                           << "taken.net" << QStringList{"taken.net taken 1"};
    QTest::newRow("escaped address") << "visit http%3A%2F%2Fwww.example.com%2F today"
                                     << "example.com" << QStringList{"example.com free 1"};
    // Text that once marked the end of a list is a name like any other.
    QTest::newRow("free end-of-file text")
        << "visit endoffile.com today"
        << "endoffile.com" << QStringList{"endoffile.com free 1"};
    QTest::newRow("taken end-of-file text")
        << "visit takenendoffile.com today"
        << "takenendoffile.com" << QStringList{"takenendoffile.com taken 1"};
}

void TestWatcherQueue::filesVerdicts() {
    QFETCH(QString, page);
    QFETCH(QString, queried);
    QFETCH(QStringList, filed);
    auto w = makeWatcher();
    w->extractor.extractPageDomains(page);
    QTRY_COMPARE(w->queue.takenCount(), 1);
    QCOMPARE(m_server->receivedQueries(), QStringList{queried});
    QCOMPARE(w->filed, filed);
    // The shared lists hold what was filed.
    const bool free = !filed.isEmpty() && filed.first().contains(" free ");
    const bool taken = !filed.isEmpty() && filed.first().contains(" taken ");
    QCOMPARE(w->results.entries(freeListFor(queried)).contains(queried), free);
    QCOMPARE(w->results.entries(ResultList::Registered).contains(queried), taken);
    QCOMPARE(w->results.counter(ResultList::Registered), taken ? 1 : 0);
    // Every queued name taken: the queue waits.
    QVERIFY(!w->queue.isQuerying());
}

void TestWatcherQueue::skipsEntriesThatCannotBeQueried() {
    auto w = makeWatcher();
    // Pages give only names that can be sent: an .org host, a line feed and a
    // label longer than a domain name's queue nothing the queue has to skip.
    const QString tooLong = QString(250, 'a') + ".com";
    w->extractor.extractPageDomains("<a href=\"http://www.example.org/?r=xy.net\">x</a>");
    w->extractor.extractPageDomains("one\nline.com");
    w->extractor.extractPageDomains(tooLong);
    w->extractor.extractPageDomains("last.com");
    QTRY_COMPARE(w->queue.takenCount(), 3);
    QVERIFY(w->skipped.isEmpty());
    QCOMPARE(m_server->receivedQueries(), (QStringList{"xy.net", "line.com", "last.com"}));
    QCOMPARE(w->filed, (QStringList{"xy.net free 1", "line.com free 2", "last.com free 3"}));

    // Entries counted but gone from the file (it was deleted) are no entries
    // and are skipped; the queue then waits for new names.
    m_server->setLatency(10 * kTick);
    w->extractor.extractPageDomains("gone.com lost.net");
    QTRY_VERIFY(w->queue.isQuerying());
    QVERIFY(QFile::remove(w->extractor.queuePath()));
    w->queue.checkNext(); // restarts the query under way: reads the missing entry
    QTRY_COMPARE(w->queue.takenCount(), 5);
    QCOMPARE(w->skipped, (QStringList{QString(), QString()}));
    QTest::qWait(15 * kTick);
    QCOMPARE(w->filed.size(), 3);
    QVERIFY(!w->queue.isQuerying());
}

void TestWatcherQueue::silentServerKeepsTheSameName_data() {
    QTest::addColumn<WhoisSimServer::Fault>("fault");
    QTest::newRow("never answers") << WhoisSimServer::Fault::Silent;
    QTest::newRow("closes without a word") << WhoisSimServer::Fault::CloseWithoutAnswer;
    QTest::newRow("query-limit notice") << WhoisSimServer::Fault::Throttle;
}

void TestWatcherQueue::silentServerKeepsTheSameName() {
    QFETCH(WhoisSimServer::Fault, fault);
    m_server->setFault(fault);
    auto w = makeWatcher();
    w->extractor.extractPageDomains("first.com second.com");
    // Each query is given five ticks, then the same name goes out again.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->receivedQueries().size() >= 3, 30 * kTick * 5);
    QStringList queried = m_server->receivedQueries();
    queried.removeDuplicates();
    QCOMPARE(queried, QStringList{"first.com"});
    QCOMPARE(w->queue.takenCount(), 0);
    QVERIFY(w->filed.isEmpty());
    QVERIFY(w->queue.isQuerying());

    m_server->setFault(WhoisSimServer::Fault::None);
    QTRY_COMPARE_WITH_TIMEOUT(w->queue.takenCount(), 2, 30 * kTick * 5);
    QCOMPARE(w->filed, (QStringList{"first.com free 1", "second.com free 2"}));
}

void TestWatcherQueue::noNameLeftOutAcrossBatches() {
    auto w = makeWatcher();
    w->extractor.extractPageDomains("alpha.com beta.net");
    QTRY_COMPARE(w->queue.takenCount(), 2);
    // The queue waits on its idle timer; the next page's names are the next ones.
    QTest::qWait(5 * kTick);
    m_server->setLatency(3 * kTick);
    w->extractor.extractPageDomains("gamma.com takendelta.com");
    // A page that ends while a query is under way restarts that query, no more.
    QTRY_VERIFY(w->queue.isQuerying());
    w->extractor.extractPageDomains("alpha.com epsilon.net");
    QTRY_COMPARE(w->queue.takenCount(), 5);
    QCOMPARE(w->filed, (QStringList{"alpha.com free 1", "beta.net free 2", "gamma.com free 3",
                                    "takendelta.com taken 1", "epsilon.net free 4"}));
    QStringList queried = m_server->receivedQueries();
    queried.removeDuplicates();
    QCOMPARE(queried,
             (QStringList{"alpha.com", "beta.net", "gamma.com", "takendelta.com", "epsilon.net"}));
    QCOMPARE(w->extractor.queuedCount(), 5);
}

void TestWatcherQueue::checkNextDuringAQueryStartsItOver() {
    m_server->setLatency(3 * kTick);
    auto w = makeWatcher();
    w->queue.setTickInterval(10 * kTick); // no timeout restarts in this test
    QSignalSpy started(&w->queue, &WatcherQueue::queryStarted);
    w->extractor.extractPageDomains("slow.com");
    QTRY_COMPARE(m_server->queriesReceived(), 1);
    w->queue.checkNext();
    QCOMPARE(started.count(), 2);
    QCOMPARE(w->queue.currentName(), QString("slow.com"));
    QTRY_COMPARE(w->queue.takenCount(), 1);
    QCOMPARE(m_server->receivedQueries(), (QStringList{"slow.com", "slow.com"}));
    QCOMPARE(w->filed, QStringList{"slow.com free 1"});
}

void TestWatcherQueue::unusableEndpointIsReadAgainThenSkipped() {
    int reads = 0;
    int goodFrom = 100;
    const WhoisEndpoint good =
        WhoisEndpoint::parse(QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
    auto w = makeWatcher();
    w->queue.setEndpointSource([&] { return ++reads >= goodFrom ? good : WhoisEndpoint(); });

    // Never usable: read once and three more times, then the name is skipped.
    w->extractor.extractPageDomains("first.com");
    QCOMPARE(reads, 1 + WatcherQueue::kArgumentRetries);
    QCOMPARE(w->skipped, QStringList{"first.com"});
    QCOMPARE(w->queue.takenCount(), 1);

    // Usable at the third reading: the query goes out.
    reads = 0;
    goodFrom = 3;
    w->extractor.extractPageDomains("second.com");
    QCOMPARE(reads, 3);
    QTRY_COMPARE(w->queue.takenCount(), 2);
    QCOMPARE(w->filed, QStringList{"second.com free 1"});
    QCOMPARE(m_server->receivedQueries(), QStringList{"second.com"});
}

void TestWatcherQueue::namesWithoutVerdictGoToUnchecked() {
    // The name under query and the names still queued when the watcher closes
    // end in Unchecked.txt; names that are no candidates (no .com/.net) are
    // never queued.
    m_server->setFault(WhoisSimServer::Fault::Silent);
    auto w = makeWatcher();
    const QString unchecked = m_dir->filePath("Unchecked.txt");
    w->queue.setUncheckedPath(unchecked);
    w->extractor.extractPageDomains("first.com second.net example.org");
    QTRY_VERIFY(w->queue.isQuerying());
    QCOMPARE(w->queue.currentName(), QStringLiteral("first.com"));
    w->queue.finish();
    QVERIFY(!w->queue.isQuerying());
    QFile file(unchecked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first.com\r\nsecond.net\r\n"));
    QVERIFY(w->filed.isEmpty());
}

void TestWatcherQueue::dnsPrefilter_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("dnsDecides");
    QTest::newRow("NS records") << int(WhoisSimDns::Fault::None) << true;
    QTest::newRow("SERVFAIL") << int(WhoisSimDns::Fault::ServFail) << false;
    QTest::newRow("never answers") << int(WhoisSimDns::Fault::Silent) << false;
}

// Names found delegated are filed taken without a WHOIS query; the others,
// and names whose lookup has not answered by their turn, are asked over WHOIS.
void TestWatcherQueue::dnsPrefilter() {
    QFETCH(int, fault);
    QFETCH(bool, dnsDecides);
    // A loopback address no other test binds port 53 on.
    const QHostAddress resolver(QStringLiteral("127.0.0.56"));
    WhoisSimDns dns(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
    dns.setFault(WhoisSimDns::Fault(fault));
    if (!dns.listen(resolver)) {
        if (geteuid() != 0)
            QSKIP("a DNS responder needs port 53: run the tests as root");
        QFAIL(qPrintable(dns.errorString()));
    }
    m_server->setLatency(50); // WHOIS is slower than DNS, as in life
    auto w = makeWatcher();
    w->queue.setDnsPrefilter(true, resolver.toString(), 60000);
    QStringList page;
    QStringList expected;
    for (int i = 1; i <= 20; ++i) {
        const QString name =
            (i % 5 ? QStringLiteral("taken%1.com") : QStringLiteral("free%1.com")).arg(i);
        page << name;
        expected << name + (i % 5 ? QStringLiteral(" taken ") : QStringLiteral(" free ")) +
                        QString::number(i % 5 ? i - i / 5 : i / 5);
    }
    w->extractor.extractPageDomains(QStringLiteral("visit ") + page.join(QStringLiteral(" and ")));
    QTRY_COMPARE_WITH_TIMEOUT(w->queue.takenCount(), 20, 30000);
    QCOMPARE(w->filed, expected);
    const QStringList asked = m_server->receivedQueries();
    QCOMPARE(w->queue.dnsDecided() + asked.size(), 20);
    for (int i = 5; i <= 20; i += 5)
        QVERIFY(asked.contains(QStringLiteral("free%1.com").arg(i)));
    if (dnsDecides)
        QVERIFY2(w->queue.dnsDecided() >= 10, qPrintable(QString::number(w->queue.dnsDecided())));
    else
        QCOMPARE(w->queue.dnsDecided(), 0);
}

TARVELLO_TEST_MAIN(TestWatcherQueue)
#include "test_watcher_queue.moc"
