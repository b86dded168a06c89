#include "WhoisSimDns.h"
#include "WhoisSimServer.h"
#include "core/check/ChannelPacing.h"
#include "core/check/PacingBook.h"
#include "core/check/RunOptions.h"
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
        QObject::connect(&queue, &WatcherQueue::unchecked,
                         [this](const QString &entry, const QString &reason) {
                             unchecked << entry;
                             reasons << reason;
                         });
    }
    // The verdicts filed, "free" or "taken" ones alone, in the order filed.
    QStringList filedAs(const QString &verdict) const {
        return filed.filter(QLatin1Char(' ') + verdict + QLatin1Char(' '));
    }
    ResultLists results;
    PageExtractor extractor;
    WatcherQueue queue;
    QStringList filed;
    QStringList unchecked;
    QStringList reasons;
};

QStringList distinct(QStringList names) {
    names.removeDuplicates();
    return names;
}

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
    void silentServerNameRunsOutOfAttempts_data();
    void silentServerNameRunsOutOfAttempts();
    void noNameLeftOutAcrossBatches();
    void checkNextDuringAQueryKeepsIt();
    void unusableEndpointIsReadAgainThenGivenUp();
    void namesWithoutVerdictGoToUnchecked();
    void namesTheRunNeverSendsAreNotFiled();
    void asksUnderThePacingBookGiven();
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
    QVERIFY(w->unchecked.isEmpty());
    QVERIFY(!w->queue.isQuerying());
}

void TestWatcherQueue::filesVerdicts_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("queried");
    QTest::addColumn<int>("queries"); // a free answer is confirmed by a second one
    QTest::addColumn<QStringList>("filed");
    QTest::newRow("free") << "visit free.com today"
                          << "free.com" << 2 << QStringList{"free.com free 1"};
    QTest::newRow("taken") << "visit taken.net today"
                           << "taken.net" << 1 << QStringList{"taken.net taken 1"};
    QTest::newRow("escaped address") << "visit http%3A%2F%2Fwww.example.com%2F today"
                                     << "example.com" << 2 << QStringList{"example.com free 1"};
    // Text that once marked the end of a list is a name like any other.
    QTest::newRow("free end-of-file text")
        << "visit endoffile.com today"
        << "endoffile.com" << 2 << QStringList{"endoffile.com free 1"};
    QTest::newRow("taken end-of-file text")
        << "visit takenendoffile.com today"
        << "takenendoffile.com" << 1 << QStringList{"takenendoffile.com taken 1"};
}

void TestWatcherQueue::filesVerdicts() {
    QFETCH(QString, page);
    QFETCH(QString, queried);
    QFETCH(int, queries);
    QFETCH(QStringList, filed);
    auto w = makeWatcher();
    w->extractor.extractPageDomains(page);
    QTRY_COMPARE(w->queue.takenCount(), 1);
    QCOMPARE(m_server->receivedQueries(), QStringList(queries, queried));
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
    QVERIFY(w->unchecked.isEmpty());
    QCOMPARE(distinct(m_server->receivedQueries()),
             (QStringList{"xy.net", "line.com", "last.com"}));
    QCOMPARE(m_server->receivedQueries().size(), 6);
    QCOMPARE(w->filed, (QStringList{"xy.net free 1", "line.com free 2", "last.com free 3"}));

    // Entries counted but gone from the file when their turn comes (it was
    // deleted) are no entries: neither asked nor unchecked; the queue then
    // waits for new names.
    m_server->setLatency(5 * kTick); // within a WHOIS slot's patience
    w->extractor.extractPageDomains("takenbusy.com");
    QTRY_VERIFY(w->queue.isQuerying());
    w->extractor.extractPageDomains("gone.com lost.net");
    QVERIFY(QFile::remove(w->extractor.queuePath()));
    w->queue.checkNext();
    QTRY_COMPARE(w->queue.takenCount(), 6);
    QVERIFY(w->unchecked.isEmpty());
    QTest::qWait(15 * kTick);
    QCOMPARE(w->filed.size(), 4);
    QCOMPARE(w->filed.last(), QString("takenbusy.com taken 1"));
    QVERIFY(!w->queue.isQuerying());
}

void TestWatcherQueue::silentServerNameRunsOutOfAttempts_data() {
    QTest::addColumn<WhoisSimServer::Fault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("never answers") << WhoisSimServer::Fault::Silent << "no answer in time";
    QTest::newRow("closes without a word")
        << WhoisSimServer::Fault::CloseWithoutAnswer << "closed without an answer";
    QTest::newRow("query-limit notice") << WhoisSimServer::Fault::Throttle << "query-limit notice";
}

// A server that gives no verdict is not asked about the same name forever:
// after the run's attempts the name goes to the unchecked file with its
// reason, and the queue goes on with the next name, in the order queued.
void TestWatcherQueue::silentServerNameRunsOutOfAttempts() {
    QFETCH(WhoisSimServer::Fault, fault);
    QFETCH(QString, reason);
    m_server->setFault(fault);
    auto w = makeWatcher();
    const QString unchecked = m_dir->filePath("Unchecked.txt");
    w->queue.setUncheckedPath(unchecked);
    w->extractor.extractPageDomains("first.com second.com");
    QTRY_COMPARE_WITH_TIMEOUT(w->queue.takenCount(), 2, 60000);
    QCOMPARE(w->unchecked, (QStringList{"first.com", "second.com"}));
    QCOMPARE(w->reasons, (QStringList{reason, reason}));
    QVERIFY(w->filed.isEmpty());
    QVERIFY(!w->queue.isQuerying());
    QCOMPARE(distinct(m_server->receivedQueries()), (QStringList{"first.com", "second.com"}));
    QVERIFY(m_server->receivedQueries().count("first.com") >= RunOptions::kDefaultAttempts);
    QFile file(unchecked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first.com\r\nsecond.com\r\n"));

    m_server->setFault(WhoisSimServer::Fault::None);
    w->extractor.extractPageDomains("third.com");
    QTRY_COMPARE_WITH_TIMEOUT(w->queue.takenCount(), 3, 60000);
    QCOMPARE(w->filed, QStringList{"third.com free 1"});
}

void TestWatcherQueue::noNameLeftOutAcrossBatches() {
    auto w = makeWatcher();
    w->extractor.extractPageDomains("alpha.com beta.net");
    QTRY_COMPARE(w->queue.takenCount(), 2);
    // The queue waits on its idle timer; the next page's names are the next ones.
    QTest::qWait(5 * kTick);
    m_server->setLatency(3 * kTick);
    w->extractor.extractPageDomains("gamma.com takendelta.com");
    // A page that ends while a query is under way leaves that query be.
    QTRY_VERIFY(w->queue.isQuerying());
    w->extractor.extractPageDomains("alpha.com epsilon.net");
    QTRY_COMPARE(w->queue.takenCount(), 5);
    // A free name is filed at its confirming answer: a taken one asked after
    // it may come first.
    QCOMPARE(w->filedAs("free"), (QStringList{"alpha.com free 1", "beta.net free 2",
                                              "gamma.com free 3", "epsilon.net free 4"}));
    QCOMPARE(w->filedAs("taken"), QStringList{"takendelta.com taken 1"});
    QCOMPARE(w->filed.size(), 5);
    QCOMPARE(distinct(m_server->receivedQueries()),
             (QStringList{"alpha.com", "beta.net", "gamma.com", "takendelta.com", "epsilon.net"}));
    QCOMPARE(w->extractor.queuedCount(), 5);
}

void TestWatcherQueue::checkNextDuringAQueryKeepsIt() {
    m_server->setLatency(3 * kTick);
    auto w = makeWatcher();
    QSignalSpy started(&w->queue, &WatcherQueue::queryStarted);
    w->extractor.extractPageDomains("takenslow.com");
    QTRY_COMPARE(m_server->queriesReceived(), 1);
    w->queue.checkNext();
    QCOMPARE(started.count(), 1);
    QCOMPARE(w->queue.currentName(), QString("takenslow.com"));
    QTRY_COMPARE(w->queue.takenCount(), 1);
    QCOMPARE(m_server->receivedQueries(), QStringList{"takenslow.com"});
    QCOMPARE(w->filed, QStringList{"takenslow.com taken 1"});
}

void TestWatcherQueue::unusableEndpointIsReadAgainThenGivenUp() {
    int reads = 0;
    int goodFrom = 100;
    const WhoisEndpoint good =
        WhoisEndpoint::parse(QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
    auto w = makeWatcher();
    w->queue.setEndpointSource([&] { return ++reads >= goodFrom ? good : WhoisEndpoint(); });

    // Never usable: read once and three more times; the run finds no server
    // there and the name ends unchecked.
    w->extractor.extractPageDomains("first.com");
    QCOMPARE(reads, 1 + WatcherQueue::kArgumentRetries);
    QTRY_COMPARE(w->unchecked, QStringList{"first.com"});
    QTRY_VERIFY(!w->queue.run().isRunning());
    QCOMPARE(w->queue.takenCount(), 1);

    // Usable at the third reading: the query goes out.
    reads = 0;
    goodFrom = 3;
    w->extractor.extractPageDomains("takensecond.com");
    QCOMPARE(reads, 3);
    QTRY_COMPARE(w->queue.takenCount(), 2);
    QCOMPARE(w->filed, QStringList{"takensecond.com taken 1"});
    QCOMPARE(m_server->receivedQueries(), QStringList{"takensecond.com"});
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

// Pages give names the registry's rules refuse (a one-character name from a
// script's "a.com"): the run never sends them and files nothing for them;
// they end in the unchecked file with the rule they break.
void TestWatcherQueue::namesTheRunNeverSendsAreNotFiled() {
    auto w = makeWatcher();
    const QString unchecked = m_dir->filePath("Unchecked.txt");
    w->queue.setUncheckedPath(unchecked);
    w->extractor.extractPageDomains("see a.com then takenreal.com");
    QTRY_COMPARE(w->queue.takenCount(), 2);
    QCOMPARE(m_server->receivedQueries(), QStringList{"takenreal.com"});
    QCOMPARE(w->filed, QStringList{"takenreal.com taken 1"});
    QCOMPARE(w->unchecked, QStringList{"a.com"});
    QCOMPARE(w->reasons, QStringList{"never sent: reserved by the registry"});
    QVERIFY(!w->results.entries(ResultList::High).contains("a.com"));
}

// Given the main run's pacing book, the watcher's queries count in that
// book's pacing of the server; another book has a pacing of its own.
void TestWatcherQueue::asksUnderThePacingBookGiven() {
    auto book = std::make_shared<PacingBook>();
    const QString server = QStringLiteral("WHOIS 127.0.0.1:%1").arg(m_server->port());
    const std::shared_ptr<ChannelPacing> pacing = book->pacing(server);
    QCOMPARE(book->pacing(server), pacing);
    QVERIFY(PacingBook().pacing(server) != pacing);
    m_server->setLatency(5 * kTick);
    auto w = makeWatcher();
    w->queue.setPacingBook(book);
    w->extractor.extractPageDomains("takenshared.com");
    QTRY_COMPARE(pacing->inFlight(), 1);
    QTRY_COMPARE(w->queue.takenCount(), 1);
    QCOMPARE(pacing->inFlight(), 0);
    QCOMPARE(w->filed, QStringList{"takenshared.com taken 1"});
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
    // DNS files a delegated name as soon as it knows; the registry's free
    // ones wait for their confirmation: the order filed is not the page's.
    QCOMPARE(w->filed.size(), 20);
    QCOMPARE(w->filedAs("free"), expected.filter(" free "));
    QStringList taken = w->filedAs("taken");
    for (QString &line : taken)
        line = line.section(' ', 0, 0);
    taken.sort();
    QStringList takenNames = expected.filter(" taken ");
    for (QString &line : takenNames)
        line = line.section(' ', 0, 0);
    takenNames.sort();
    QCOMPARE(taken, takenNames);
    QCOMPARE(w->results.counter(ResultList::Registered), 16);
    const QStringList asked = distinct(m_server->receivedQueries());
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
