#include "FakeHttpServer.h"
#include "WhoisSimServer.h"
#include "app/ProgramWindows.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

namespace {

QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

} // namespace

// "Browse for names" in the main window, as the program runs it.
class TestWatcherOpening : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void browseForNamesOpensTheWatcher();

private:
    WhoisSimServer m_whois;
    FakeHttpServer m_http;
};

void TestWatcherOpening::initTestCase() {
    QVERIFY(m_whois.listen());
    QVERIFY(m_http.listen());
    m_http.setPage("/home.html", "<html><body><p>Try opening.com.</p></body></html>");
}

void TestWatcherOpening::browseForNamesOpensTheWatcher() {
    SettingsStore settings;
    settings.writeFor(versionProductName(), "showHelp", "0");
    settings.write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_whois.port()));
    settings.write(WatcherWindow::kHomePageKey, m_http.url("/home.html"));
    ProgramWindows windows(WorkingFolder(home()), &settings);
    windows.openMainWindow();
    MainWindow *main = windows.mainWindow();

    const auto browse = [main] { main->chooseSearchType("Browse for names"); };
    browse();
    QPointer<WatcherWindow> watcher = windows.watcherWindow();
    QVERIFY(watcher && watcher->isVisible());
    QVERIFY(watcher->windowState() & Qt::WindowMaximized);
    watcher->queue()->setTickInterval(20);
    QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(watcher, "List1")->count(), 1, 30000);
    QCOMPARE(child<QListWidget>(watcher, "List1")->item(0)->text(), QString("opening.com"));
    QVERIFY(QFile::exists(home() + "/BrowserSearch.txt"));

    // Chosen again: the open window comes forward, no second one.
    browse();
    QCOMPARE(windows.watcherWindow(), watcher.data());
    int open = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        open += w->objectName() == "Form5" && w->isVisible();
    QCOMPARE(open, 1);

    // A double-click on a name of the Unregistered list opens its WHOIS record.
    const QListWidget *list = child<QListWidget>(watcher, "List1");
    const QPoint name = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name);
    QVERIFY(!windows.whoisWindow()); // a click selects
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, name);
    QVERIFY(windows.whoisWindow());
    QCOMPARE(windows.whoisWindow()->whoisName(), QString("opening.com"));

    // The watcher closes with the main window and takes its queue file along.
    main->close();
    QTRY_VERIFY(!watcher);
    QVERIFY(!QFile::exists(home() + "/BrowserSearch.txt"));
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestWatcherOpening)
#include "test_watcher_opening.moc"
