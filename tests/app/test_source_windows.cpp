/*
 * Each test gets a temporary working folder, settings with help off and the search host pointing
 * at a fake HTTP server, and a freshly opened main window with the server's request log cleared.
 * Tests pick search types through the main window as a user would, then check that the window
 * already open is shown again instead of a new one. They also check that closing the main window
 * destroys the source windows; for the list builder, an unfinished build must leave
 * BrowserSearch.txt unchanged and send no further request.
 */
#include "app/ProgramWindows.h"
#include "core/util/Branding.h"
#include "support/FakeHttpServer.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

// The creator and the list builder as the program opens them from the main
// window, and closes them with it.
class TestSourceWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void generateNamesShowsTheOpenCreator();
    void searchWhileBuildingOnlyShowsTheBuilder();

private:
    void choose(const QString &caption);

    FakeHttpServer m_http;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ProgramWindows> m_windows;
};

void TestSourceWindows::initTestCase() {
    QVERIFY(m_http.listen());
}

void TestSourceWindows::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>();
    m_settings->writeFor(versionProductName(), "showHelp", "0");
    m_settings->write("WhoisHost", "127.0.0.1:1");
    m_settings->write("YahooSearchHost", m_http.hostAndPort());
    m_windows = std::make_unique<ProgramWindows>(WorkingFolder(m_dir->path()), m_settings.get());
    m_windows->openMainWindow();
    m_http.clearRequests();
}

void TestSourceWindows::cleanup() {
    m_windows.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", versionProductName()).clear();
    m_dir.reset();
}

void TestSourceWindows::choose(const QString &caption) {
    MainWindow *main = m_windows->mainWindow();
    main->chooseSearchType(caption);
}

void TestSourceWindows::generateNamesShowsTheOpenCreator() {
    QVERIFY(!m_windows->creatorWindow());
    choose("Generate names");
    QPointer<NameCreatorWindow> creator = m_windows->creatorWindow();
    QVERIFY(creator);
    QVERIFY(creator->isVisible());
    creator->hide();
    choose("All Two Letter");
    choose("Generate names");
    // Hiding the creator, choosing another search type and choosing "Generate names" again must
    // show the same creator.
    QCOMPARE(m_windows->creatorWindow(), creator.data());
    QVERIFY(creator->isVisible());

    // Closing the main window closes the creator.
    m_windows->mainWindow()->close();
    QTRY_VERIFY(creator.isNull());
}

void TestSourceWindows::searchWhileBuildingOnlyShowsTheBuilder() {
    // The response for this path is held, so the build stays in progress until releaseHeld.
    m_http.holdPage("/search/dir");
    choose("Yahoo Search");
    MainWindow *main = m_windows->mainWindow();
    child<QLineEdit>(main, "txtSearch")->setText("red car");
    child<QToolButton>(main, "cmdCreate")->click();
    QPointer<ListBuilderWindow> builder = m_windows->listBuilderWindow();
    QVERIFY(builder);
    QVERIFY(builder->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_http.requests().size() == 1, 60000);
    builder->hide();
    child<QToolButton>(main, "cmdCreate")->click();
    QCOMPARE(m_windows->listBuilderWindow(), builder.data());
    QVERIFY(builder->isVisible());
    // A second click shows the same builder without restarting its build, which is still at page
    // 1.
    QCOMPARE(builder->build()->pageStart(), qint64(1));

    // Closing the main window closes the builder mid-build: nothing is written.
    const QByteArray before = [&] {
        QFile f(m_dir->filePath("BrowserSearch.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    main->close();
    QTRY_VERIFY(builder.isNull());
    // The held page is released only after the builder is gone, so no late answer can lead to a
    // write or a second request.
    m_http.releaseHeld();
    QFile f(m_dir->filePath("BrowserSearch.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(m_http.requests().size(), 1);
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestSourceWindows)
#include "test_source_windows.moc"
