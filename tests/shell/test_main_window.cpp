/*
 * Drives MainWindow through its search types against a shared WhoisSimServer and checks widget
 * states, saved list positions and how runs start and stop. initTestCase starts the server and
 * writes two word lists under the TARVELLO_HOME folder once for all tests. init builds a new
 * settings store whose WhoisHost points at that server, then a new window, for every test. cleanup
 * destroys both and clears the user-scope INI settings, so no saved position leaks into the next
 * test. Tests switch search type through choose(), which sets the combo caption and then calls
 * selectSearchType() itself.
 */
#include "WhoisSimServer.h"
#include "shell/MainWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QToolButton>

namespace {

// Root folder for the window's working folder and for every list written here, read from the
// TARVELLO_HOME environment variable.
QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

// Writes prefix1 to prefixN, each ending in CR LF, creating missing folders and truncating any
// older file; for example 300 and "word" give word1 to word300. A file that cannot be opened stops
// the whole test run through qFatal.
void writeList(const QString &path, int entries, const QString &prefix) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 1; i <= entries; ++i)
        f.write(QStringLiteral("%1%2\r\n").arg(prefix).arg(i).toLatin1());
    // A trailing empty line ends the file, yet the tests expect txtWordMax to count only the named
    // entries, 300 and 40 here.
    f.write("\r\n");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadPreparesTheWindow();
    void savedPositionIsClampedToTheList();
    void unsavedPositionStartsAtOne();
    void searchButtonFollowsTheSearchString();
    void badStartNumberStartsNoRun_data();
    void badStartNumberStartsNoRun();
    void customListRunFillsTheColumns();
    void wordListRunResumesWhereItStopped();

private:
    void choose(const QString &caption);
    // Built again for each test; the window receives only a raw pointer to it, so it must outlive
    // the window.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MainWindow> m_window;
    WhoisSimServer m_server;
};

// Runs once before all tests; the verdict function returns true only for names containing "free",
// which every entry of the custom-list run has.
void TestMainWindow::initTestCase() {
    QVERIFY(m_server.listen());
    m_server.setVerdictFunction([](const QString &name) { return name.contains("free"); });
    writeList(home() + "/wordlists/FullWordList.txt", 300, "word");
    writeList(home() + "/wordlists/AllTwoLetter.txt", 40, "two");
}

void TestMainWindow::init() {
    m_settings = std::make_unique<SettingsStore>();
    // Points lookups at the local simulated server's port.
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_window = std::make_unique<MainWindow>(WorkingFolder(home()), m_settings.get());
    // A 20 ms tick keeps runs short; the resume test raises it to 1000 ms to slow progress down.
    m_window->checkRun()->setTickInterval(20);
    m_window->load();
    m_window->show();
}

void TestMainWindow::cleanup() {
    // The window goes first because it holds a raw pointer into the settings store.
    m_window.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
}

// Setting the caption alone is not relied on: selectSearchType() is called right after it so the
// window reacts to the new type.
void TestMainWindow::choose(const QString &caption) {
    m_window->Combo1->setCurrentText(caption);
    m_window->selectSearchType();
}

void TestMainWindow::loadPreparesTheWindow() {
    QCOMPARE(m_window->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tarvello by Tarvello Software"));
    QCOMPARE(m_window->Combo1->currentText(), QStringLiteral("Start here!"));
    QCOMPARE(m_window->Combo1->count(), 9);
    QVERIFY(!m_window->cmdDoSearch->isEnabled());
    QVERIFY(!m_window->Command3->isEnabled());
    QVERIFY(!m_window->txtWordNum->isVisible());
    QVERIFY(!m_window->txtSearch->isVisible());
    QCOMPARE(m_window->labels[HighList]->text(), QStringLiteral("High Profile"));
    QCOMPARE(m_window->findChild<QListWidget *>("List4"), m_window->lists[MidList]);
    QVERIFY(QFile::exists(home() + "/Remembered.txt"));
    QVERIFY(QFileInfo(home() + "/searches").isDir());
    for (int panel = 1; panel <= 3; ++panel)
        QCOMPARE(m_window->statusPanelText(panel), QString());
}

void TestMainWindow::savedPositionIsClampedToTheList() {
    // A saved 500 exceeds the 300-entry list, so both fields show 300.
    m_settings->write("FullWordNum", "500");
    choose("Full Word List");
    QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("300"));
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("300"));
    QVERIFY(m_window->txtWordNum->isVisible());
    QVERIFY(m_window->cmdDoSearch->isEnabled());
    QVERIFY(!m_window->Command3->isEnabled());
    // Typing a larger number is clamped at once; 0 stays.
    m_window->txtWordNum->setText("1000");
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("300"));
    m_window->txtWordNum->setText("0");
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("0"));
}

void TestMainWindow::unsavedPositionStartsAtOne() {
    choose("All Two Letter");
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("1"));
    QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("40"));
    QVERIFY(m_window->listPath().endsWith("/wordlists/AllTwoLetter.txt"));
}

void TestMainWindow::searchButtonFollowsTheSearchString() {
    choose("Yahoo Search");
    QVERIFY(m_window->txtSearch->isVisible());
    QVERIFY(!m_window->txtWordNum->isVisible());
    QVERIFY(!m_window->cmdCreate->isEnabled());
    m_window->txtSearch->setText("a");
    QVERIFY(m_window->cmdCreate->isEnabled());
    m_window->txtSearch->clear();
    QVERIFY(!m_window->cmdCreate->isEnabled());
    QVERIFY(m_window->listPath().endsWith("/BrowserSearch.txt"));
    choose("Generate names");
    QVERIFY(!m_window->txtSearch->isVisible());
    QVERIFY(!m_window->txtWordNum->isVisible());
    QVERIFY(m_window->listPath().endsWith("/CreatedDomains.txt"));
}

// Each row is a start number that is not a whole number of one or more: letters, a sign, nothing,
// a fraction.
void TestMainWindow::badStartNumberStartsNoRun_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("letters") << "abc";
    QTest::newRow("negative") << "-5";
    QTest::newRow("empty") << "";
    QTest::newRow("fraction") << "1.5";
}

void TestMainWindow::badStartNumberStartsNoRun() {
    QFETCH(QString, start);
    choose("Full Word List");
    m_window->txtWordNum->setText(start);
    // Each bad value must leave the run stopped, the controls enabled and a message box mentioning
    // "whole number", which is closed so the next row starts without it.
    m_window->startRun();
    QVERIFY(!m_window->checkRun()->isRunning());
    QVERIFY(m_window->cmdDoSearch->isEnabled());
    QVERIFY(m_window->Combo1->isEnabled());
    auto *box = m_window->findChild<QMessageBox *>();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains("whole number"));
    box->close();
}

void TestMainWindow::customListRunFillsTheColumns() {
    const QString list = home() + "/mine.txt";
    writeList(list, 30, "freename");
    m_settings->write("CustWordNum", "1");
    // Replaces the file dialog so choosing "Custom List" picks mine.txt without user input.
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("30"));
    m_window->startRun();
    QVERIFY(m_window->checkRun()->isRunning());
    QVERIFY(!m_window->Combo1->isEnabled());
    QVERIFY(!m_window->cmdDoSearch->isEnabled());
    QVERIFY(m_window->Command3->isEnabled());
    // The run must finish on its own within ten seconds, since no Stop is clicked here.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    // freename1..9 have 9 characters before the dot: Low Profile.
    QCOMPARE(m_window->lists[LowList]->count(), 30);
    QCOMPARE(m_window->labels[LowList]->text(), QStringLiteral("Low Profile (30)"));
    QCOMPARE(m_window->lists[LowList]->item(0)->text(), QStringLiteral("freename1.com"));
    QVERIFY(QFile::exists(home() + "/LowProfile.txt"));
    // The run stopped itself: set up for the next one.
    QVERIFY(m_window->cmdDoSearch->isEnabled());
    QVERIFY(!m_window->Command3->isEnabled());
    QVERIFY(m_window->Combo1->isEnabled());
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("30")); // CustWordNum 31, clamped
    QCOMPARE(m_settings->read("CustWordNum"), QStringLiteral("31"));
    QCOMPARE(m_window->statusPanelText(1), QStringLiteral("Entry Status"));
    QCOMPARE(m_window->statusPanelText(2), QStringLiteral("Open Connections"));
    QCOMPARE(m_window->statusPanelText(3), QStringLiteral("Connection Status"));
}

void TestMainWindow::wordListRunResumesWhereItStopped() {
    // 400 ms answers keep connections open long enough to be seen and stopped mid-run.
    m_server.setLatency(400);
    choose("Full Word List");
    m_window->checkRun()->setTickInterval(1000);
    m_window->startRun();
    // Waits for a connection attempt; by then entries 1 to 25 are out on open connections and
    // entry 26 is next, as the first two panels show.
    QTRY_VERIFY(m_window->statusPanelText(3).startsWith("connecting("));
    QCOMPARE(m_window->statusPanelText(1), QStringLiteral("26 of 300"));
    QCOMPARE(m_window->statusPanelText(2), QStringLiteral("Open: 25"));
    m_window->Command3->click();
    // Reset at once, since the server is shared with every later test.
    m_server.setLatency(0);
    QVERIFY(!m_window->checkRun()->isRunning());
    // No answer arrived before Stop, so the registered column stays empty.
    QCOMPARE(m_window->lists[RegisteredList]->count(), 0);
    // Stop ran the search type again: it shows the saved position.
    QCOMPARE(m_settings->read("FullWordNum"), QStringLiteral("26"));
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("26"));
    QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("300"));
    QVERIFY(m_window->cmdDoSearch->isEnabled());
    QVERIFY(!m_window->Command3->isEnabled());
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestMainWindow)
#include "test_main_window.moc"
