/*
 * Tests the window management of ProgramWindows against a local whois simulator whose address goes
 * into fresh settings before each test. An event filter on the application records, in order,
 * which named top-level windows are shown and closed, so tests can check the order of opening and
 * closing. Each test opens the program through openProgram. cleanup then destroys the windows,
 * clears both settings scopes, closes leftover top-level widgets and resets the simulator's
 * latency. The tests cover the help window at start-up, windows reused instead of duplicated, the
 * main window closing the others, and watcher results reaching the history database.
 */
#include "WhoisSimServer.h"
#include "app/ProgramWindows.h"
#include "core/history/HistoryDatabase.h"
#include "core/watcher/PageExtractor.h"
#include "core/watcher/WatcherQueue.h"
#include "gui/watcher/WatcherWindow.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>

namespace {

QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

// Records which of the program's windows are shown and closed, in order.
class WindowEvents : public QObject {
public:
    QStringList shown, closed;

protected:
    // Only top-level widgets with an object name are recorded. Returning false lets every event go
    // on to its target.
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && widget->isWindow() && !widget->objectName().isEmpty()) {
            if (event->type() == QEvent::Show)
                shown << widget->objectName();
            else if (event->type() == QEvent::Close)
                closed << widget->objectName();
        }
        return false;
    }
};

} // namespace

class TestProgramWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void helpWindowOpensBeforeTheMainWindow_data();
    void helpWindowOpensBeforeTheMainWindow();
    void menusAndVendorButtonOpenTheirWindows();
    void secondWhoisOpeningShowsOnlyTheSecondName();
    void overflowsOpenOneNotice();
    void closingTheMainWindowClosesTheOthers();
    void titleNoteFollowsTheCaption();
    void watcherNamesGoIntoTheHistory();

private:
    void openProgram();
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ProgramWindows> m_windows;
    WindowEvents m_events;
    WhoisSimServer m_server;
};

void TestProgramWindows::initTestCase() {
    QVERIFY(m_server.listen());
    qApp->installEventFilter(&m_events);
}

void TestProgramWindows::init() {
    // A fresh copy every time, because one data row deletes the file. It is removed first because
    // QFile::copy does not overwrite an existing file.
    QFile::remove(home() + "/Help.rtf");
    QVERIFY(QFile::copy(QStringLiteral(TARVELLO_BIN_DIR "/Help.rtf"), home() + "/Help.rtf"));
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_events.shown.clear();
    m_events.closed.clear();
}

void TestProgramWindows::cleanup() {
    // ProgramWindows was given the raw settings pointer, so it is destroyed before the settings.
    m_windows.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", versionProductName()).clear();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    m_server.setLatency(0);
}

void TestProgramWindows::openProgram() {
    m_windows = std::make_unique<ProgramWindows>(WorkingFolder(home()), m_settings.get());
    m_windows->openMainWindow();
    QVERIFY(m_windows->mainWindow()->isVisible());
}

void TestProgramWindows::helpWindowOpensBeforeTheMainWindow_data() {
    QTest::addColumn<QString>("showHelp");
    QTest::addColumn<bool>("helpFile");
    QTest::addColumn<QStringList>("shown");
    // Form8 is the help window and Form1 the main window: help opens first unless showHelp is "0"
    // or the help file is missing.
    QTest::newRow("showHelp absent") << "" << true << QStringList{"Form8", "Form1"};
    QTest::newRow("showHelp 1") << "1" << true << QStringList{"Form8", "Form1"};
    QTest::newRow("showHelp 0") << "0" << true << QStringList{"Form1"};
    QTest::newRow("no help file") << "1" << false << QStringList{"Form1"};
}

void TestProgramWindows::helpWindowOpensBeforeTheMainWindow() {
    QFETCH(QString, showHelp);
    QFETCH(bool, helpFile);
    QFETCH(QStringList, shown);
    if (!showHelp.isEmpty())
        m_settings->writeFor(versionProductName(), "showHelp", showHelp);
    if (!helpFile)
        QVERIFY(QFile::remove(home() + "/Help.rtf"));
    openProgram();
    m_events.shown.removeAll(QString()); // message boxes have no name
    QStringList windows;
    for (const QString &name : std::as_const(m_events.shown))
        if (name == "Form8" || name == "Form1")
            windows << name;
    QCOMPARE(windows, shown);
    // The help window exists only in the rows where both windows were shown.
    QCOMPARE(bool(m_windows->helpWindow()), shown.size() == 2);
    if (!helpFile) {
        bool reported = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w))
                reported = reported || box->text() == "Help file 'Help.rtf' not found.";
        QVERIFY(reported);
    }
}

void TestProgramWindows::menusAndVendorButtonOpenTheirWindows() {
    m_settings->writeFor(versionProductName(), "showHelp", "0");
    openProgram();
    MainWindow *main = m_windows->mainWindow();
    QVERIFY(!m_windows->helpWindow());
    menuItem(main, "mnuHelpItem", 0)->trigger();
    QPointer<HelpWindow> help = m_windows->helpWindow();
    QVERIFY(help && help->isVisible());
    // A second trigger must reuse the open help window, not create another.
    menuItem(main, "mnuHelpItem", 0)->trigger(); // the open window comes forward
    QCOMPARE(m_windows->helpWindow(), help.data());

    child<QPushButton>(main, "cmdWebsite")->click();
    QVERIFY(m_windows->websiteWindow());
    QVERIFY(m_windows->websiteWindow()->isVisible());
    QVERIFY(m_windows->websiteWindow()->windowState() & Qt::WindowMaximized);
}

void TestProgramWindows::secondWhoisOpeningShowsOnlyTheSecondName() {
    m_settings->writeFor(versionProductName(), "showHelp", "0");
    openProgram();
    // The 200 ms delay keeps the first lookup unanswered when the second window opens; the later
    // 300 ms wait gives that old answer time to arrive, so the test can check it is not shown.
    m_server.setLatency(200);
    MainWindow *main = m_windows->mainWindow();
    main->results()->addTakenName("first.com");
    main->results()->addTakenName("second.com");
    QListWidget *registered = main->listWidget(ResultList::Registered);
    registered->setCurrentRow(0);
    emit registered->doubleClicked(registered->currentIndex());
    QPointer<WhoisWindow> first = m_windows->whoisWindow();
    QVERIFY(first);
    QCOMPARE(first->whoisName(), QStringLiteral("first.com"));
    registered->setCurrentRow(1);
    emit registered->doubleClicked(registered->currentIndex());
    QVERIFY(first.isNull()); // closed before the second opens
    WhoisWindow *second = m_windows->whoisWindow();
    QVERIFY(second && second->isVisible());
    QTRY_VERIFY(second->text().contains("Domain Name: SECOND.COM"));
    QTest::qWait(300); // the first lookup's answer would have come by now
    QVERIFY(!second->text().contains("FIRST.COM"));
    // Only one whois window may remain as a child of the main window.
    QCOMPARE(main->findChildren<WhoisWindow *>().size(), 1);
}

void TestProgramWindows::overflowsOpenOneNotice() {
    m_settings->writeFor(versionProductName(), "showHelp", "0");
    openProgram();
    ResultLists *results = m_windows->mainWindow()->results();
    // With a limit of 1, each added free name makes applyOverflowRule return true, and the second
    // time must reuse the same notice.
    results->setOverflowLimit(1);
    results->addFreeName("abcd.com");
    QVERIFY(results->applyOverflowRule());
    QPointer<NoticeWindow> notice = m_windows->noticeWindow();
    QVERIFY(notice && notice->isVisible());
    results->addFreeName("efgh.com");
    QVERIFY(results->applyOverflowRule());
    QCOMPARE(m_windows->noticeWindow(), notice.data());
    QCOMPARE(m_windows->mainWindow()->findChildren<NoticeWindow *>().size(), 1);
}

void TestProgramWindows::closingTheMainWindowClosesTheOthers() {
    openProgram();
    QPointer<MainWindow> main = m_windows->mainWindow();
    m_windows->showOverflowNotice();
    m_windows->showWebsiteWindow();
    m_windows->showWhoisWindow("example.com");
    QPointer<QWidget> others[] = {m_windows->noticeWindow(), m_windows->helpWindow(),
                                  m_windows->websiteWindow(), m_windows->whoisWindow()};
    for (const auto &w : others)
        QVERIFY(w && w->isVisible());
    m_events.closed.clear();
    main->close();
    // The main window closes first, then the others in this order.
    QCOMPARE(m_events.closed, (QStringList{"Form1", "Form2", "Form8", "frmWebsite", "frmWhois"}));
    // Windows are deleted after the close event, so their deletion is waited for.
    QTRY_VERIFY(main.isNull());
    for (const auto &w : others)
        QTRY_VERIFY(w.isNull());
}

// The demo's note is appended to the main window's own caption.
void TestProgramWindows::titleNoteFollowsTheCaption() {
    openProgram();
    const QString caption = m_windows->mainWindow()->windowTitle();
    // The note must be set before openMainWindow, so the program is built again with the note set.
    m_windows.reset();
    m_windows = std::make_unique<ProgramWindows>(WorkingFolder(home()), m_settings.get());
    m_windows->setMainTitleNote(QStringLiteral(" — answers from the local simulator"));
    m_windows->openMainWindow();
    QCOMPARE(m_windows->mainWindow()->windowTitle(),
             caption + QStringLiteral(" — answers from the local simulator"));
}

// The page watcher's run records in the same history as the main window's,
// naming the page watcher as the names' source.
void TestProgramWindows::watcherNamesGoIntoTheHistory() {
    m_settings->writeFor(versionProductName(), "showHelp", "0");
    m_settings->write("DnsPrefilter", "0");
    m_settings->write("ConfirmFree", "0");
    // Starting without a history file means only this run's rows are read back.
    QFile::remove(HistoryDatabase::pathIn(home()));
    openProgram();
    m_windows->showWatcherWindow();
    WatcherWindow *watcher = m_windows->watcherWindow();
    QVERIFY(watcher);
    QSignalSpy filed(watcher->queue(), &WatcherQueue::filedTaken);
    QSignalSpy filedFree(watcher->queue(), &WatcherQueue::filedFree);
    watcher->extractor()->extractPageDomains(
        QStringLiteral("<p>Visit watchedone.com and watchedtwo.net</p>"));
    // Each of the two names on the page is filed either as taken or as free, so the test waits
    // until the two signals add up to two. The history is committed before the file is read.
    QTRY_COMPARE_WITH_TIMEOUT(filed.size() + filedFree.size(), 2, 20000);
    m_windows->mainWindow()->history()->commit();

    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "watcherHistory");
        db.setDatabaseName(HistoryDatabase::pathIn(home()));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT name, source FROM history ORDER BY name"));
        while (query.next())
            rows << query.value(0).toString() + " " +
                        query.value(1).toString().section(QLatin1Char(':'), 0, 0);
    }
    QSqlDatabase::removeDatabase("watcherHistory");
    QCOMPARE(rows, (QStringList{"watchedone.com page watcher", "watchedtwo.net page watcher"}));
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestProgramWindows)
#include "test_program_windows.moc"
