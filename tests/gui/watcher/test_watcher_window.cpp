#include "FakeHttpServer.h"
#include "WhoisSimServer.h"
#include "core/sources/SearchEngines.h"
#include "gui/main/MainWindow.h"
#include "gui/watcher/WatcherWindow.h"
#include "gui/widgets/WebBrowser.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QToolButton>
#include <QWebEngineHistory>
#include <memory>

namespace {

constexpr int kLoadTimeout = 30000; // a page load in a fresh browser, on a busy machine

QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

QString queueFile() {
    return home() + "/BrowserSearch.txt";
}

QStringList entries(const QListWidget *list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

void clickItem(QListWidget *list, int row, bool twice) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestWatcherWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void namesOfAPageReachBothWindows();
    void framesetIsFollowedInTheSecondBrowser();
    void framesetHoldingItselfIsFollowedOnce();
    void relativeFrameIsResolvedAgainstThePage();
    void pageThatFailedToLoadIsNotScanned();
    void clearingAListRequeuesOrRecounts();
    void closingWithAPageReadPendingIsSafe();
    void listsCopyAndOpenWhoisRecords();
    void addressRowAndSearchButtons();
    void layout_data();
    void layout();

private:
    void openWatcher(const QString &homePage);
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CheckSession> m_session; // outlives its window
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<WatcherWindow> m_watcher;
    WhoisSimServer m_whois;
    FakeHttpServer m_http;
};

void TestWatcherWindow::initTestCase() {
    QVERIFY(m_whois.listen());
    m_whois.setVerdictFunction(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
    QVERIFY(m_http.listen());
    m_http.setPage("/links.html", "<html><head><title>Links</title></head><body>"
                                  "<a href=\"http://www.abc.com/\">abc</a> "
                                  "<a href=\"http://www.takenone.net/a.html\">taken</a>"
                                  "<p>Visit freetwoname.com today.</p></body></html>");
    m_http.setPage("/frames.html", "<html><head><title>Frames</title></head>"
                                   "<frameset cols=\"100%\"><frame src=\"" +
                                       m_http.url("/framed.html").toLatin1() +
                                       "\"></frameset></html>");
    m_http.setPage("/framed.html", "<html><body><p>See framedname.com now.</p></body></html>");
    m_http.setPage("/relative-frames.html",
                   "<html><frameset cols=\"100%\"><frame src=\"framed.html\"></frameset></html>");
    m_http.setPage("/empty.html", "<html><body><p>Nothing here.</p></body></html>");
}

void TestWatcherWindow::init() {
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_whois.port()));
    m_session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    m_main = std::make_unique<MainWindow>(m_session.get());
    m_main->load();
}

void TestWatcherWindow::cleanup() {
    m_watcher.reset();
    m_main.reset();
    m_session.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    m_http.clearRequests();
    // The main window shows what the profile files hold: each test starts
    // without an earlier test's free names.
    for (const char *stem : {"LowProfile", "HighProfile", "SuperHighProfile"})
        QFile::remove(home() + "/" + stem + ".txt");
}

void TestWatcherWindow::openWatcher(const QString &homePage) {
    m_settings->write(WatcherWindow::kHomePageKey, homePage);
    m_watcher =
        std::make_unique<WatcherWindow>(WorkingFolder(home()), m_settings.get(), m_main->results());
    m_watcher->queue()->setTickInterval(20);
    m_watcher->load();
    m_watcher->show();
}

void TestWatcherWindow::namesOfAPageReachBothWindows() {
    // A queue file left from before is not the watcher's.
    QFile stale(queueFile());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale.com\r\n\r\n");
    stale.close();

    openWatcher(m_http.url("/links.html"));
    WatcherWindow &w = *m_watcher;
    QTRY_COMPARE_WITH_TIMEOUT(entries(child<QListWidget>(&w, "List1")),
                              (QStringList{"abc.com", "freetwoname.com"}), kLoadTimeout);
    QTRY_COMPARE(entries(child<QListWidget>(&w, "List2")), QStringList{"takenone.net"});
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), QString("Unregistered: (2)"));
    QCOMPARE(child<QLabel>(&w, "Label2")->text(), QString("Registered: (1)"));
    QCOMPARE(w.statusPanelText(1), QString("Unregistered: freetwoname.com"));
    QCOMPARE(w.statusPanelText(2), QString("Registered: takenone.net"));
    QStringList queried = m_whois.receivedQueries();
    queried.removeDuplicates(); // a query under way restarts when a page ends
    QCOMPARE(queried, (QStringList{"abc.com", "takenone.net", "freetwoname.com"}));

    // The main window's columns and profile files fill from the same verdicts.
    QCOMPARE(entries(m_main->listWidget(ResultList::High)), QStringList{"abc.com"});
    QCOMPARE(entries(m_main->listWidget(ResultList::Low)), QStringList{"freetwoname.com"});
    QCOMPARE(entries(m_main->listWidget(ResultList::Registered)), QStringList{"takenone.net"});
    QCOMPARE(captionOf(m_main.get(), ResultList::Low)->text(), QString("Low Profile (1)"));
    QFile low(home() + "/LowProfile.txt");
    QVERIFY(low.open(QIODevice::ReadOnly));
    QCOMPARE(low.readAll(), QByteArray("freetwoname.com\r\n"));

    // The address box and the caption follow the page.
    QCOMPARE(child<QComboBox>(&w, "text1")->currentText(), m_http.url("/links.html"));
    QCOMPARE(w.windowTitle(), modBranding().productName + " - Links");
    QFile queue(queueFile());
    QVERIFY(queue.open(QIODevice::ReadOnly));
    QVERIFY2(queue.readAll().startsWith("abc.com\r\ntakenone.net\r\nfreetwoname.com\r\n\r\n"),
             "the queue file starts with this page's names");
    queue.close();

    w.close();
    QVERIFY(!QFile::exists(queueFile()));
}

void TestWatcherWindow::framesetIsFollowedInTheSecondBrowser() {
    openWatcher(m_http.url("/frames.html"));
    WatcherWindow &w = *m_watcher;
    QSignalSpy frames(w.extractor(), &PageExtractor::frameFound);
    QTRY_COMPARE_WITH_TIMEOUT(entries(child<QListWidget>(&w, "List1")),
                              QStringList{"framedname.com"}, kLoadTimeout);
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.first().first().toString(), m_http.url("/framed.html"));
    QCOMPARE(child<WebBrowser>(&w, "WebBrowser2")->url(), QUrl(m_http.url("/framed.html")));
    // Panel 2 showed "Following Frame: ..." and was emptied when the frame page loaded.
    QCOMPARE(w.statusPanelText(2), QString());
}

void TestWatcherWindow::framesetHoldingItselfIsFollowedOnce() {
    m_http.setPage("/loop.html", "<html><frameset cols=\"100%\"><frame src=\"" +
                                     m_http.url("/loop.html").toLatin1() +
                                     "\"></frameset><p>loopname.com</p></html>");
    openWatcher(m_http.url("/loop.html"));
    WatcherWindow &w = *m_watcher;
    QSignalSpy frames(w.extractor(), &PageExtractor::frameFound);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, kLoadTimeout); // the page, then the frame
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser2")->url(),
                              QUrl(m_http.url("/loop.html")), kLoadTimeout);
    QTest::qWait(1000);
    const int requests = m_http.requests().count("/loop.html");
    QTest::qWait(1000);
    QCOMPARE(m_http.requests().count("/loop.html"), requests); // no endless reloading
}

void TestWatcherWindow::relativeFrameIsResolvedAgainstThePage() {
    openWatcher(m_http.url("/relative-frames.html"));
    WatcherWindow &w = *m_watcher;
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser2")->url(),
                              QUrl(m_http.url("/framed.html")), kLoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(entries(child<QListWidget>(&w, "List1")),
                              QStringList{"framedname.com"}, kLoadTimeout);
}

void TestWatcherWindow::pageThatFailedToLoadIsNotScanned() {
    // A loopback port nobody listens on: the browser shows its error page.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/gone.html").arg(probe.serverPort());
    probe.close();
    openWatcher(m_http.url("/empty.html"));
    WatcherWindow &w = *m_watcher;
    QSignalSpy ended(w.extractor(), &PageExtractor::extractionEnded);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kLoadTimeout); // the home page
    auto *browser = child<WebBrowser>(&w, "WebBrowser1");
    QSignalSpy completed(browser, &WebBrowser::documentComplete);
    browser->navigate(refused);
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), kLoadTimeout);
    QCOMPARE(completed.first().first().toBool(), false);
    QTest::qWait(500);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(w.extractor()->queuedCount(), 0);
}

void TestWatcherWindow::closingWithAPageReadPendingIsSafe() {
    // The page's text is asked for when the load ends; the window goes at
    // once, so the answer comes (if at all) while the browser is torn down.
    openWatcher(m_http.url("/links.html"));
    QSignalSpy loaded(child<WebBrowser>(m_watcher.get(), "WebBrowser1"),
                      &WebBrowser::documentComplete);
    QVERIFY(loaded.wait(kLoadTimeout));
    m_watcher->close();
    m_watcher.reset();
    QTest::qWait(50);
    // A late extraction would have written the queue file again.
    QVERIFY(!QFile::exists(queueFile()));
}

void TestWatcherWindow::clearingAListRequeuesOrRecounts() {
    openWatcher(m_http.url("/links.html"));
    WatcherWindow &w = *m_watcher;
    QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(&w, "List1")->count() +
                                  child<QListWidget>(&w, "List2")->count(),
                              3, kLoadTimeout);

    child<QToolButton>(&w, "cmdClear1")->click();
    QCOMPARE(child<QListWidget>(&w, "List1")->count(), 0);
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), QString("Unregistered"));
    // The main window keeps those names, and the counters that count them.
    QCOMPARE(m_main->results()->counter(ResultList::High) +
                 m_main->results()->counter(ResultList::Low),
             2);
    QCOMPARE(entries(m_main->listWidget(ResultList::High)), QStringList{"abc.com"});

    child<QToolButton>(&w, "cmdClear2")->click();
    QCOMPARE(child<QListWidget>(&w, "List2")->count(), 0);
    QCOMPARE(child<QLabel>(&w, "Label2")->text(), QString("Registered"));
    QCOMPARE(m_main->results()->counter(ResultList::Registered), 0);

    // The same page again: its names were forgotten, so they are queued again.
    child<QToolButton>(&w, "cmdRefresh")->click();
    QTRY_COMPARE_WITH_TIMEOUT(entries(child<QListWidget>(&w, "List1")),
                              (QStringList{"abc.com", "freetwoname.com"}), kLoadTimeout);
    QTRY_COMPARE(entries(child<QListWidget>(&w, "List2")), QStringList{"takenone.net"});
    // The captions count the rows under them.
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), QString("Unregistered: (2)"));
    QCOMPARE(child<QLabel>(&w, "Label2")->text(), QString("Registered: (1)"));
}

void TestWatcherWindow::listsCopyAndOpenWhoisRecords() {
    openWatcher(m_http.url("/links.html"));
    WatcherWindow &w = *m_watcher;
    QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(&w, "List1")->count() +
                                  child<QListWidget>(&w, "List2")->count(),
                              3, kLoadTimeout);

    // A double-click opens a name's record, in either list; a click selects.
    QSignalSpy whois(&w, &WatcherWindow::whoisRequested);
    clickItem(child<QListWidget>(&w, "List1"), 1, false);
    QCOMPARE(whois.count(), 0);
    clickItem(child<QListWidget>(&w, "List1"), 1, true);
    QCOMPARE(whois.count(), 1);
    QCOMPARE(whois.last().first().toString(), QString("freetwoname.com"));
    clickItem(child<QListWidget>(&w, "List2"), 0, false);
    QCOMPARE(whois.count(), 1);
    clickItem(child<QListWidget>(&w, "List2"), 0, true);
    QCOMPARE(whois.count(), 2);
    QCOMPARE(whois.last().first().toString(), QString("takenone.net"));

    // Every entry followed by CR LF; an empty list leaves empty text.
    child<QToolButton>(&w, "cmdCopy1")->click();
    QCOMPARE(QApplication::clipboard()->text(), QString("abc.com\r\nfreetwoname.com\r\n"));
    child<QToolButton>(&w, "cmdCopy2")->click();
    QCOMPARE(QApplication::clipboard()->text(), QString("takenone.net\r\n"));
    child<QToolButton>(&w, "cmdClear2")->click();
    child<QToolButton>(&w, "cmdCopy2")->click();
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void TestWatcherWindow::addressRowAndSearchButtons() {
    openWatcher(m_http.url("/empty.html"));
    WatcherWindow &w = *m_watcher;
    QSignalSpy loaded(child<WebBrowser>(&w, "WebBrowser1"), &WebBrowser::documentComplete);
    QVERIFY(loaded.wait(kLoadTimeout));

    // The same address entered twice is listed twice.
    const QString links = m_http.url("/links.html");
    child<QComboBox>(&w, "text1")->setEditText(links);
    child<QToolButton>(&w, "Command1")->click();
    QTRY_COMPARE_WITH_TIMEOUT(entries(child<QListWidget>(&w, "List1")),
                              (QStringList{"abc.com", "freetwoname.com"}), kLoadTimeout);
    // Enter and the keypad's Enter, sent where the keyboard sends them: to
    // the address box, whose line edit has it as its focus proxy.
    child<QComboBox>(&w, "text1")->setEditText(links);
    QTest::keyClick(child<QComboBox>(&w, "text1"), Qt::Key_Return);
    QCOMPARE(child<QComboBox>(&w, "text1")->count(), 2);
    QCOMPARE(child<QComboBox>(&w, "text1")->itemText(0), links);
    QCOMPARE(child<QComboBox>(&w, "text1")->itemText(1), links);
    QTRY_COMPARE_WITH_TIMEOUT(m_http.requests().count("/links.html"), 2, kLoadTimeout);
    child<QComboBox>(&w, "text1")->setEditText(links);
    QTest::keyClick(child<QComboBox>(&w, "text1"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(child<QComboBox>(&w, "text1")->count(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_http.requests().count("/links.html"), 3, kLoadTimeout);

    // Picking an entry from the drop-down list goes there.
    child<QComboBox>(&w, "text1")->addItem(m_http.url("/frames.html"));
    child<QComboBox>(&w, "text1")->setCurrentIndex(3);
    emit child<QComboBox>(&w, "text1")->activated(3);
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser1")->url(),
                              QUrl(m_http.url("/frames.html")), kLoadTimeout);

    // The navigation buttons act on the visible browser's history and home page.
    // Each step waits until the one before is in the history: the browser
    // ignores a history step taken while it still commits the one before.
    const QUrl frames(m_http.url("/frames.html"));
    QWebEngineHistory *history = child<WebBrowser>(&w, "WebBrowser1")->history();
    QTRY_COMPARE_WITH_TIMEOUT(history->currentItem().url(), frames, kLoadTimeout);
    child<QToolButton>(&w, "cmdBack")->click();
    QTRY_COMPARE_WITH_TIMEOUT(history->currentItem().url(), QUrl(links), kLoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser1")->url(), QUrl(links),
                              kLoadTimeout);
    child<QToolButton>(&w, "cmdFwd")->click();
    QTRY_COMPARE_WITH_TIMEOUT(history->currentItem().url(), frames, kLoadTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser1")->url(), frames, kLoadTimeout);
    child<QToolButton>(&w, "cmdFwd")->click();  // nothing to go forward to
    child<QToolButton>(&w, "cmdStop")->click(); // nothing loading
    child<QToolButton>(&w, "cmdHome")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser1")->url(),
                              QUrl(m_http.url("/empty.html")), kLoadTimeout);

    // The search buttons: today's engines, one a row of the engine table,
    // each address pattern a setting.
    const auto &engines = watcherSearchEngines();
    for (int i = 0; i < int(engines.size()); ++i)
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command2_%1").arg(i))->text(),
                 engines[std::size_t(i)].caption);
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("Command2_%1").arg(engines.size())));
    // With an address in the box, a button opens the engine's front page.
    // (Loading is stopped once the address is seen: the test needs no network.)
    child<QPushButton>(&w, "Command2_0")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser1")->url(),
                              QUrl("https://www.google.com/"), kLoadTimeout);
    child<QToolButton>(&w, "cmdStop")->click();
    // With words in the box, it searches for them, by the pattern in the settings.
    m_settings->write(engines[1].settingsKey, m_http.url("/search?q={query}&n=1"));
    child<QComboBox>(&w, "text1")->setEditText("solar panels");
    child<QPushButton>(&w, "Command2_1")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<WebBrowser>(&w, "WebBrowser1")->url(),
                              QUrl(m_http.url("/search?q=solar%20panels&n=1")), kLoadTimeout);
    child<QToolButton>(&w, "cmdStop")->click();
}

void TestWatcherWindow::layout_data() {
    QTest::addColumn<QSize>("size"); // outer size in pixels; 15 layout units each at 96 dpi
    QTest::addColumn<QSize>("laidOut");
    QTest::newRow("large") << QSize(1000, 800) << QSize(1000, 800);
    QTest::newRow("narrow snaps") << QSize(300, 800) << QSize(434, 800);
    QTest::newRow("low snaps") << QSize(800, 200) << QSize(800, 434);
}

void TestWatcherWindow::layout() {
    QFETCH(QSize, size);
    QFETCH(QSize, laidOut);
    openWatcher(m_http.url("/empty.html"));
    WatcherWindow &w = *m_watcher;
    // Sizes are of the whole window, frame included.
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(size - frame);
    QTRY_COMPARE(w.frameGeometry().size(), laidOut);
    const double width = laidOut.width() * 15.0, height = laidOut.height() * 15.0;
    const double status = w.statusBar()->height() * 15.0;
    const auto px = [](double units) { return qRound(units / 15.0); };
    QCOMPARE(child<QFrame>(&w, "Frame1")->width(), px(width));
    QCOMPARE(child<QFrame>(&w, "Frame2")->width(), px(width));
    QCOMPARE(child<WebBrowser>(&w, "WebBrowser1")->width(), px(width - 3250));
    QCOMPARE(child<WebBrowser>(&w, "WebBrowser1")->height(), px(height - 1260 - status - 400));
    QCOMPARE(child<QListWidget>(&w, "List1")->height(), px(height - 5160 - status - 800));
    QCOMPARE(child<QComboBox>(&w, "text1")->width(), px(width - 540 - 735 - 250));
    QCOMPARE(child<QToolButton>(&w, "Command1")->x(), px(width - 540 - 735 - 250 + 540 + 100));
    for (int panel = 1; panel <= 3; ++panel) {
        const QLabel *label =
            w.statusBar()->findChild<QLabel *>(QStringLiteral("StatusBar1Panel%1").arg(panel));
        // A third of the window less 50 units, as far as the bar has room.
        QCOMPARE(label->maximumWidth(), px(width / 3 - 50));
        QTRY_VERIFY(label->width() > px(width / 3 - 50) - 5);
    }
    // Nothing else moves.
    QCOMPARE(child<QListWidget>(&w, "List2")->geometry(), QRect(4, 100, 193, 225));
    QCOMPARE(child<WebBrowser>(&w, "WebBrowser2")->geometry(), QRect(392, 232, 141, 141));
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestWatcherWindow)
#include "test_watcher_window.moc"
