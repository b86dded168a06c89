#include "WhoisSimServer.h"
#include "gui/main/MainWindow.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QToolButton>

namespace {

QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

void writeList(const QString &path, int entries, const QString &prefix) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 1; i <= entries; ++i)
        f.write(QStringLiteral("%1%2\r\n").arg(prefix).arg(i).toLatin1());
    f.write("\r\n");
}

QStringList texts(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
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
    void enterPressesTheButtonOfItsBox_data();
    void enterPressesTheButtonOfItsBox();
    void customListShowsTheChosenFile();
    void progressFollowsTheNamesThatEnd();
    void wordListRunResumesWhereItStopped();
    void unreadableListStartsNoRun();
    void namesWithoutVerdictAreCountedAndKept();
    void summaryNamesTheFreshUncheckedFile();
    void unreachableServerIsToldInTheSummary();
    void summaryTellsWhereEarlierResultsWent();
    void helpWindowAtStartUp_data();
    void helpWindowAtStartUp();
    void copyGivesEveryEntryWithCrLf_data();
    void copyGivesEveryEntryWithCrLf();
    void clearButtonAndEditMenuClear_data();
    void clearButtonAndEditMenuClear();
    void editMenuClearsTheFreeLists();
    void internationalNamesShowTheirUnicodeForm();
    void dropFromHighProfile();
    void dropTakesTheListFromTheDrag_data();
    void dropTakesTheListFromTheDrag();
    void deleteRemovesSavedNames_data();
    void deleteRemovesSavedNames();
    void dropFromNoResultListAddsNothing();
    void savedDomainsComeBackAtStart();
    void doubleClickAsksForTheWhoisRecord();
    void overflowDuringARun();
    void clearingAColumnKeepsItsFile();
    void clearAsksUnlessToldNotTo();
    void savedNamesAreKeptOnce();
    void copyAndContextMenuCarryTheSelection();
    void checkAgainRunsTheSelection();
    void columnsShowTheirFilesAtStart();
    void captionTipsSayWhatIsCounted();
    void finishedListStartsAgainAtOne();
    void stoppedNamesAreAskedFirstOnResume();

private:
    void choose(const QString &caption);
    // Checks `list` as the Custom List against a silent server, to its end.
    void runListWithoutAnswers(const QString &list);
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CheckSession> m_session; // outlives its window
    std::unique_ptr<MainWindow> m_window;
    WhoisSimServer m_server;
};

void TestMainWindow::initTestCase() {
    QVERIFY(m_server.listen());
    m_server.setVerdictFunction([](const QString &name) { return name.contains("free"); });
    writeList(home() + "/wordlists/FullWordList.txt", 300, "word");
    writeList(home() + "/wordlists/AllTwoLetter.txt", 40, "two");
}

void TestMainWindow::init() {
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    m_window = std::make_unique<MainWindow>(m_session.get());
    m_window->checkRun()->setTickInterval(20);
    m_window->setConfirmer([](const QString &) { return true; });
    m_window->load();
    m_window->show();
}

void TestMainWindow::cleanup() {
    m_window.reset();
    m_session.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", versionProductName()).clear();
    QFile::remove(home() + "/Remembered.txt");
    // Each test starts as a first program run: no free names of an earlier one.
    for (const char *stem : {"LowProfile", "HighProfile", "SuperHighProfile"})
        QFile::remove(home() + "/" + stem + ".txt");
    QDir(home() + "/backups").removeRecursively();
}

void TestMainWindow::choose(const QString &caption) {
    m_window->chooseSearchType(caption);
}

void TestMainWindow::runListWithoutAnswers(const QString &list) {
    m_server.setFault(WhoisSimServer::Fault::Silent);
    m_window->setListFileChooser([list](const QString &) { return list; });
    choose("Custom List");
    m_window->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    m_server.setFault(WhoisSimServer::Fault::None);
}

void TestMainWindow::loadPreparesTheWindow() {
    QCOMPARE(m_window->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tarvello by Tarvello Software"));
    QCOMPARE(child<QComboBox>(m_window.get(), "Combo1")->currentText(),
             QStringLiteral("Start here!"));
    QCOMPARE(child<QComboBox>(m_window.get(), "Combo1")->count(), 9);
    QVERIFY(!child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QVERIFY(!child<QToolButton>(m_window.get(), "Command3")->isEnabled());
    QVERIFY(!child<QLineEdit>(m_window.get(), "txtWordNum")->isVisible());
    QVERIFY(!child<QLineEdit>(m_window.get(), "txtSearch")->isVisible());
    QCOMPARE(captionOf(m_window.get(), ResultList::High)->text(), QStringLiteral("High Profile"));
    QCOMPARE(m_window->findChild<QListWidget *>("List4"), m_window->listWidget(ResultList::Mid));
    QVERIFY(QFile::exists(home() + "/Remembered.txt"));
    QVERIFY(QFileInfo(home() + "/searches").isDir());
    for (int panel = 1; panel <= 3; ++panel)
        QCOMPARE(m_window->statusPanelText(panel), QString());
}

void TestMainWindow::savedPositionIsClampedToTheList() {
    m_settings->write("FullWordNum", "300");
    choose("Full Word List");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordMax")->text(), QStringLiteral("300"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("300"));
    QVERIFY(child<QLineEdit>(m_window.get(), "txtWordNum")->isVisible());
    QVERIFY(child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QVERIFY(!child<QToolButton>(m_window.get(), "Command3")->isEnabled());
    // Typing a larger number is clamped at once; 0 stays.
    child<QLineEdit>(m_window.get(), "txtWordNum")->setText("1000");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("300"));
    child<QLineEdit>(m_window.get(), "txtWordNum")->setText("0");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("0"));
}

void TestMainWindow::unsavedPositionStartsAtOne() {
    choose("All Two Letter");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordMax")->text(), QStringLiteral("40"));
    QVERIFY(m_window->listPath().endsWith("/wordlists/AllTwoLetter.txt"));
}

void TestMainWindow::searchButtonFollowsTheSearchString() {
    choose("Yahoo Search");
    QVERIFY(child<QLineEdit>(m_window.get(), "txtSearch")->isVisible());
    QVERIFY(!child<QLineEdit>(m_window.get(), "txtWordNum")->isVisible());
    QVERIFY(!child<QToolButton>(m_window.get(), "cmdCreate")->isEnabled());
    child<QLineEdit>(m_window.get(), "txtSearch")->setText("a");
    QVERIFY(child<QToolButton>(m_window.get(), "cmdCreate")->isEnabled());
    child<QLineEdit>(m_window.get(), "txtSearch")->clear();
    QVERIFY(!child<QToolButton>(m_window.get(), "cmdCreate")->isEnabled());
    QVERIFY(m_window->listPath().endsWith("/BrowserSearch.txt"));
    choose("Generate names");
    QVERIFY(!child<QLineEdit>(m_window.get(), "txtSearch")->isVisible());
    QVERIFY(!child<QLineEdit>(m_window.get(), "txtWordNum")->isVisible());
    QVERIFY(m_window->listPath().endsWith("/CreatedDomains.txt"));
}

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
    child<QLineEdit>(m_window.get(), "txtWordNum")->setText(start);
    m_window->startRun();
    QVERIFY(!m_window->checkRun()->isRunning());
    QVERIFY(child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QVERIFY(child<QComboBox>(m_window.get(), "Combo1")->isEnabled());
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
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordMax")->text(), QStringLiteral("30"));
    m_window->startRun();
    QVERIFY(m_window->checkRun()->isRunning());
    QVERIFY(!child<QComboBox>(m_window.get(), "Combo1")->isEnabled());
    QVERIFY(!child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QVERIFY(child<QToolButton>(m_window.get(), "Command3")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    // freename1..9 have 9 characters before the dot: Low Profile.
    QCOMPARE(m_window->listWidget(ResultList::Low)->count(), 30);
    QCOMPARE(captionOf(m_window.get(), ResultList::Low)->text(),
             QStringLiteral("Low Profile (30)"));
    QCOMPARE(m_window->listWidget(ResultList::Low)->item(0)->text(),
             QStringLiteral("freename1.com"));
    QVERIFY(QFile::exists(home() + "/LowProfile.txt"));
    // The run stopped itself: set up for the next one.
    QVERIFY(child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QVERIFY(!child<QToolButton>(m_window.get(), "Command3")->isEnabled());
    QVERIFY(child<QComboBox>(m_window.get(), "Combo1")->isEnabled());
    // The whole list is done: Start would check it again from its first entry.
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("1"));
    QCOMPARE(m_settings->read("CustWordNum"), QStringLiteral("31"));
    // Idle panels hold no placeholder words.
    QCOMPARE(m_window->statusPanelText(1), QString());
    QCOMPARE(m_window->statusPanelText(2), QString());
    QCOMPARE(m_window->statusPanelText(3),
             QStringLiteral("Checked 30: 30 free, 0 taken. The whole list is done; Start checks "
                            "it again from entry 1."));
    QVERIFY(!child<QProgressBar>(m_window.get(), "runProgress")->isVisible());
    QVERIFY(!child<QLabel>(m_window.get(), "runSpeed")->isVisible());
}

void TestMainWindow::enterPressesTheButtonOfItsBox_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("started");   // a check run started
    QTest::addColumn<bool>("searching"); // the list builder was asked for
    QTest::newRow("start number") << "All Two Letter"
                                  << "txtWordNum" << true << false;
    QTest::newRow("search string") << "Yahoo Search"
                                   << "txtSearch" << false << true;
}

void TestMainWindow::enterPressesTheButtonOfItsBox() {
    QFETCH(QString, caption);
    QFETCH(QString, box);
    QFETCH(bool, started);
    QFETCH(bool, searching);
    QSignalSpy search(m_window.get(), &MainWindow::listBuilderRequested);
    // Before a search type is chosen the boxes' buttons are off: nothing happens.
    auto *edit = child<QLineEdit>(m_window.get(), box);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!m_window->checkRun()->isRunning());
    QCOMPARE(search.count(), 0);
    choose(caption);
    if (searching)
        edit->setText("red car");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_window->checkRun()->isRunning(), started);
    QCOMPARE(search.count(), searching ? 1 : 0);
    m_window->stopRun();
}

void TestMainWindow::customListShowsTheChosenFile() {
    const QString list = home() + "/my names.txt";
    writeList(list, 4, "name");
    QString askedIn;
    m_window->setListFileChooser([&](const QString &folder) {
        askedIn = folder;
        return list;
    });
    choose("Custom List");
    QCOMPARE(askedIn, home()); // the working folder
    QCOMPARE(m_window->statusPanelText(1), QStringLiteral("List: my names.txt"));
    QVERIFY(child<QLineEdit>(m_window.get(), "txtWordMax")->toolTip().contains(list));
}

void TestMainWindow::progressFollowsTheNamesThatEnd() {
    // One connection, slow answers: the names end one by one.
    m_settings->write("Connections", "1");
    m_server.setLatency(100);
    const QString list = home() + "/mine.txt";
    writeList(list, 40, "freename");
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    m_window->startRun();
    auto *progress = child<QProgressBar>(m_window.get(), "runProgress");
    QCOMPARE(progress->maximum(), 40);
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 3, 10000);
    QVERIFY(m_window->checkRun()->isRunning());
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->value(), m_window->listWidget(ResultList::Low)->count());
    QTRY_VERIFY(child<QLabel>(m_window.get(), "runSpeed")->text().endsWith(" names/s"));
    child<QToolButton>(m_window.get(), "Command3")->click();
    m_server.setLatency(0);
    QVERIFY(!progress->isVisible());
}

void TestMainWindow::wordListRunResumesWhereItStopped() {
    m_server.setLatency(400);
    choose("Full Word List");
    m_window->checkRun()->setTickInterval(1000);
    m_window->startRun();
    QTRY_VERIFY(m_window->statusPanelText(3).startsWith("connecting("));
    QCOMPARE(m_window->statusPanelText(2), QStringLiteral("Open: 25"));
    // The progress bar and panel 1 count the same: the names that ended.
    auto *progress = child<QProgressBar>(m_window.get(), "runProgress");
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->maximum(), 300);
    QCOMPARE(progress->value(), 0);
    QCOMPARE(m_window->statusPanelText(1), QStringLiteral("0 of 300"));
    QVERIFY(child<QLabel>(m_window.get(), "runSpeed")->isVisible());
    child<QToolButton>(m_window.get(), "Command3")->click();
    QVERIFY(!progress->isVisible());
    // The 25 names in flight are kept for the next Start, which asks them first.
    QVERIFY2(m_window->statusPanelText(3).endsWith(
                 "Start goes on at entry 26. It first asks the 25 names that were being asked "
                 "when the run stopped."),
             qPrintable(m_window->statusPanelText(3)));
    m_server.setLatency(0);
    QVERIFY(!m_window->checkRun()->isRunning());
    QCOMPARE(m_window->listWidget(ResultList::Registered)->count(), 0);
    // Stop ran the search type again: it shows the saved position.
    QCOMPARE(m_settings->read("FullWordNum"), QStringLiteral("26"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("26"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordMax")->text(), QStringLiteral("300"));
    QVERIFY(child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QVERIFY(!child<QToolButton>(m_window.get(), "Command3")->isEnabled());
}

void TestMainWindow::unreadableListStartsNoRun() {
    // A custom list that is a folder, or was removed after it was chosen.
    for (const QString &path : {home() + "/wordlists", home() + "/gone.txt"}) {
        m_window->setListFileChooser([&](const QString &) { return path; });
        choose("Custom List");
        QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordMax")->text(), QStringLiteral("0"));
        child<QLineEdit>(m_window.get(), "txtWordNum")->setText("0");
        m_window->startRun();
        QVERIFY(!m_window->checkRun()->isRunning());
        QVERIFY(child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
        auto *box = m_window->findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY2(box->text().contains("cannot be read"), qPrintable(box->text()));
        delete box;
    }
}

void TestMainWindow::namesWithoutVerdictAreCountedAndKept() {
    const QString list = home() + "/silent.txt";
    writeList(list, 3, "silentname");
    QFile::remove(home() + "/Unchecked.txt");
    runListWithoutAnswers(list);
    QCOMPARE(m_window->statusPanelText(1), QString());
    QCOMPARE(m_window->statusPanelText(3),
             QStringLiteral("Checked 3: 0 free, 0 taken, 3 without verdict: 3 no answer in "
                            "time; listed in Unchecked.txt. The whole list is done; Start checks "
                            "it again from entry 1."));
    // A summary too long for the panel can still be read whole.
    QCOMPARE(child<QLabel>(m_window.get(), "StatusBar1Panel3")->toolTip(),
             m_window->statusPanelText(3));
    QFile unchecked(home() + "/Unchecked.txt");
    QVERIFY(unchecked.open(QIODevice::ReadOnly));
    QCOMPARE(unchecked.readAll(), QByteArray("silentname1\r\nsilentname2\r\nsilentname3\r\n"));
}

void TestMainWindow::summaryNamesTheFreshUncheckedFile() {
    // Checking Unchecked.txt itself: its leftovers go to a file beside it.
    const QString list = home() + "/Unchecked.txt";
    writeList(list, 2, "silentname");
    QFile::remove(home() + "/Unchecked-2.txt");
    runListWithoutAnswers(list);
    QVERIFY2(m_window->statusPanelText(3).startsWith(
                 "Checked 2: 0 free, 0 taken, 2 without verdict: 2 no answer in time; listed in "
                 "Unchecked-2.txt."),
             qPrintable(m_window->statusPanelText(3)));
    QVERIFY(QFile::exists(home() + "/Unchecked-2.txt"));
}

void TestMainWindow::unreachableServerIsToldInTheSummary() {
    // A loopback port nobody listens on: every connection is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(port));
    const QString list = home() + "/mine.txt";
    writeList(list, 40, "name");
    m_window->setListFileChooser([list](const QString &) { return list; });
    choose("Custom List");
    m_window->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    QVERIFY(m_window->checkRun()->stoppedUnreachable());
    const QString summary = m_window->statusPanelText(3);
    QVERIFY2(summary.startsWith("Checked "), qPrintable(summary));
    QVERIFY2(summary.contains("connection refused; listed in Unchecked.txt."), qPrintable(summary));
    QVERIFY2(summary.endsWith(QStringLiteral("cannot reach 127.0.0.1:%1: connection refused — set "
                                             "WhoisHost or --whois-host")
                                  .arg(port)),
             qPrintable(summary));
    // The run stopped short of the list's end: Start goes on from where it stopped.
    QVERIFY2(summary.contains("Start goes on at entry"), qPrintable(summary));
}

void TestMainWindow::summaryTellsWhereEarlierResultsWent() {
    // A profile file that an earlier program run left names in.
    {
        QFile earlier(home() + "/LowProfile.txt");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earliername.com\r\n");
    }
    const QString list = home() + "/mine.txt";
    writeList(list, 3, "freename");
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    m_window->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    const QString summary = m_window->statusPanelText(3);
    QVERIFY2(summary.startsWith("Checked 3: 3 free, 0 taken."), qPrintable(summary));
    const QString kept = QStringLiteral("Free names of an earlier run kept in ");
    QVERIFY2(summary.contains(kept + QDir::toNativeSeparators(home() + "/backups/LowProfile")),
             qPrintable(summary));
    // The summary names the kept file; it holds the earlier names.
    QString keptPath = summary.mid(summary.indexOf(kept) + kept.size());
    keptPath.chop(1); // the full stop
    QFile keptFile(QDir::fromNativeSeparators(keptPath));
    QVERIFY2(keptFile.open(QIODevice::ReadOnly), qPrintable(keptPath));
    QCOMPARE(keptFile.readAll(), QByteArray("earliername.com\r\n"));
}

void TestMainWindow::helpWindowAtStartUp_data() {
    QTest::addColumn<QString>("showHelp");
    QTest::addColumn<int>("opened");
    QTest::newRow("absent") << "" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("not a number") << "x" << 0;
}

void TestMainWindow::helpWindowAtStartUp() {
    QFETCH(QString, showHelp);
    QFETCH(int, opened);
    if (!showHelp.isEmpty())
        m_settings->writeFor(versionProductName(), "showHelp", showHelp);
    CheckSession windowSession(WorkingFolder(home()), m_settings.get());
    MainWindow window(&windowSession);
    QSignalSpy help(&window, &MainWindow::helpRequested);
    window.load();
    QCOMPARE(help.count(), opened);
}

void TestMainWindow::copyGivesEveryEntryWithCrLf_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<int>("editItem"); // -1: the list's Copy button
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("empty list") << QStringList() << int(ResultList::High) << -1 << "";
    QTest::newRow("two entries") << QStringList{"abc.com", "xyz.net"} << int(ResultList::High) << -1
                                 << "abc.com\r\nxyz.net\r\n";
    QTest::newRow("Registered by its button")
        << QStringList{"taken.com"} << int(ResultList::Registered) << -1 << "taken.com\r\n";
    QTest::newRow("Copy High") << QStringList{"abc.com"} << int(ResultList::High) << 6
                               << "abc.com\r\n";
    QTest::newRow("Copy Mid") << QStringList{"abcdef.com"} << int(ResultList::Mid) << 7
                              << "abcdef.com\r\n";
    QTest::newRow("Copy Low") << QStringList{"abcdefghi.com"} << int(ResultList::Low) << 8
                              << "abcdefghi.com\r\n";
}

void TestMainWindow::copyGivesEveryEntryWithCrLf() {
    QFETCH(QStringList, names);
    QFETCH(int, listIndex);
    QFETCH(int, editItem);
    QFETCH(QString, clipboard);
    const ResultList list = ResultList(listIndex);
    QGuiApplication::clipboard()->setText("left over");
    for (const QString &name : names)
        list == ResultList::Registered ? m_window->results()->addTakenName(name)
                                       : m_window->results()->addFreeName(name);
    if (editItem < 0)
        copyButtonOf(m_window.get(), list)->click();
    else
        menuItem(m_window.get(), "mnuEditItem", editItem)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestMainWindow::clearButtonAndEditMenuClear_data() {
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<int>("editItem"); // -1: the list's Clear button
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("counter");
    QTest::newRow("button 1") << int(ResultList::Low) << -1 << "Low Profile" << 0;
    QTest::newRow("Clear Low") << int(ResultList::Low) << 3 << "Low Profile (2)" << 2;
    QTest::newRow("button 2") << int(ResultList::Registered) << -1 << "Registered" << 0;
    QTest::newRow("Clear Registered") << int(ResultList::Registered) << 4 << "Registered (2)" << 2;
    QTest::newRow("button 3") << int(ResultList::High) << -1 << "High Profile" << 0;
    QTest::newRow("Clear High") << int(ResultList::High) << 1 << "High Profile (2)" << 2;
    QTest::newRow("button 4") << int(ResultList::Mid) << -1 << "Mid Profile" << 0;
    QTest::newRow("Clear Mid") << int(ResultList::Mid) << 2 << "Mid Profile (2)" << 2;
}

void TestMainWindow::clearButtonAndEditMenuClear() {
    QFETCH(int, listIndex);
    const ResultList list = ResultList(listIndex);
    QFETCH(int, editItem);
    QFETCH(QString, caption);
    QFETCH(int, counter);
    const QStringList names = list == ResultList::Low ? QStringList{"abcdefgh.com", "bcdefghi.com"}
                              : list == ResultList::Mid ? QStringList{"abcde.com", "bcdef.com"}
                                                        : QStringList{"ab.com", "cd.com"};
    for (const QString &name : names)
        list == ResultList::Registered ? m_window->results()->addTakenName(name)
                                       : m_window->results()->addFreeName(name);
    // A name in another list, which stays.
    const ResultList other = list == ResultList::Mid ? ResultList::Low : ResultList::Mid;
    m_window->results()->addFreeName(other == ResultList::Mid ? "other.com" : "otherlongname.com");
    if (editItem < 0)
        clearButtonOf(m_window.get(), list)->click();
    else
        menuItem(m_window.get(), "mnuEditItem", editItem)->trigger();
    QCOMPARE(m_window->listWidget(list)->count(), 0);
    QCOMPARE(captionOf(m_window.get(), list)->text(), caption);
    QCOMPARE(m_window->results()->counter(list), counter);
    QCOMPARE(m_window->listWidget(other)->count(), 1);
}

// Names are listed in the ASCII form they were asked in; an international
// one tells its Unicode form as its tooltip.
void TestMainWindow::internationalNamesShowTheirUnicodeForm() {
    ResultLists *results = m_window->results();
    results->addFreeName(QStringLiteral("xn--bcher-kva.com"));
    results->addFreeName(QStringLiteral("plainname.com"));
    results->addTakenName(QStringLiteral("xn--caf-dma.com"));
    const QListWidget *low = m_window->listWidget(ResultList::Low);
    QCOMPARE(low->count(), 2);
    QCOMPARE(low->item(0)->text(), QStringLiteral("xn--bcher-kva.com"));
    QCOMPARE(low->item(0)->toolTip(), QStringLiteral("b\u00fccher.com"));
    QCOMPARE(low->item(1)->toolTip(), QString());
    const QListWidget *taken = m_window->listWidget(ResultList::Registered);
    QCOMPARE(taken->item(taken->count() - 1)->toolTip(), QStringLiteral("caf\u00e9.com"));
}

void TestMainWindow::editMenuClearsTheFreeLists() {
    ResultLists *results = m_window->results();
    for (const char *name : {"ab.com", "cd.com", "abcdef.com", "abcdefghij.com"})
        results->addFreeName(QString::fromLatin1(name));
    results->addTakenName("taken.com");
    results->appendEntries(ResultList::Saved, {"kept.com"});
    menuItem(m_window.get(), "mnuEditItem", 0)->trigger(); // Clear High/Mid/Low
    for (ResultList list : {ResultList::High, ResultList::Mid, ResultList::Low})
        QCOMPARE(m_window->listWidget(list)->count(), 0);
    QCOMPARE(m_window->listWidget(ResultList::Registered)->count(), 1);
    QCOMPARE(captionOf(m_window.get(), ResultList::High)->text(),
             QStringLiteral("High Profile (2)"));
    // Clearing Saved Domains, by the menu or the button, empties the file too.
    m_window->saveSavedNames();
    menuItem(m_window.get(), "mnuEditItem", 5)->trigger();
    QCOMPARE(m_window->listWidget(ResultList::Saved)->count(), 0);
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), QByteArray());
    results->appendEntries(ResultList::Saved, {"again.com"});
    clearButtonOf(m_window.get(), ResultList::Saved)->click();
    QCOMPARE(m_window->listWidget(ResultList::Saved)->count(), 0);
    QCOMPARE(captionOf(m_window.get(), ResultList::Saved)->text(), QStringLiteral("Saved Domains"));
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), QByteArray());
}

void TestMainWindow::dropFromHighProfile() {
    m_window->results()->appendEntries(ResultList::Saved, {"earlier.com"});
    for (int i = 0; i < 6; ++i)
        m_window->results()->addFreeName(QStringLiteral("h%1.com").arg(i));
    QListWidget *high = m_window->listWidget(ResultList::High);
    for (int row : {5, 0, 3})
        high->item(row)->setSelected(true);

    // What dragging the selection carries: the names as plain text, one a
    // line, for any text box.
    std::unique_ptr<QMimeData> data(
        high->model()->mimeData(high->selectionModel()->selectedIndexes()));
    QCOMPARE(data->text(), QStringLiteral("h0.com\nh3.com\nh5.com\n"));
    QVERIFY(high->dragEnabled());

    // Dropped on Saved Domains.
    QListWidget *saved = m_window->listWidget(ResultList::Saved);
    QVERIFY(saved->acceptDrops());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(saved->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(saved->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    const QStringList expected = {"earlier.com", "h0.com", "h3.com", "h5.com"};
    QCOMPARE(texts(saved), expected);
    QCOMPARE(high->count(), 6); // the drag copies
    QCOMPARE(fileBytes(home() + "/Remembered.txt"),
             QByteArray("earlier.com\r\nh0.com\r\nh3.com\r\nh5.com\r\n"));
}

void TestMainWindow::dropTakesTheListFromTheDrag_data() {
    QTest::addColumn<int>("dragged");      // the list the drag starts in
    QTest::addColumn<int>("selectedLast"); // the list whose selection changed last
    QTest::addColumn<QStringList>("saved");
    const int high = int(ResultList::High), mid = int(ResultList::Mid);
    const int low = int(ResultList::Low), registered = int(ResultList::Registered);
    QTest::newRow("High, then a click in Mid") << high << mid << QStringList{"ab.com", "cd.com"};
    QTest::newRow("Mid, then a click in Low")
        << mid << low << QStringList{"abcde.com", "bcdef.com"};
    QTest::newRow("Low, then a click in High")
        << low << high << QStringList{"abcdefgh.com", "bcdefghi.com"};
    QTest::newRow("Registered is no source") << registered << high << QStringList();
}

void TestMainWindow::dropTakesTheListFromTheDrag() {
    QFETCH(int, dragged);
    QFETCH(int, selectedLast);
    QFETCH(QStringList, saved);
    for (const char *name :
         {"ab.com", "cd.com", "abcde.com", "bcdef.com", "abcdefgh.com", "bcdefghi.com"})
        m_window->results()->addFreeName(QString::fromLatin1(name));
    m_window->results()->addTakenName("taken.com");
    m_window->results()->addTakenName("taken2.com");
    QListWidget *source = m_window->listWidget(ResultList(dragged));
    source->selectAll();
    // A press on an entry that is selected already changes no selection: the
    // last selection change is in another list when the drag starts.
    m_window->listWidget(ResultList(selectedLast))->item(0)->setSelected(true);
    std::unique_ptr<QMimeData> data(
        source->model()->mimeData(source->selectionModel()->selectedIndexes()));
    QWidget *target = m_window->listWidget(ResultList::Saved)->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(texts(m_window->listWidget(ResultList::Saved)), saved);
}

void TestMainWindow::deleteRemovesSavedNames_data() {
    QTest::addColumn<bool>("byKey"); // Delete, or the context menu's Remove
    QTest::newRow("Delete key") << true;
    QTest::newRow("context menu") << false;
}

void TestMainWindow::deleteRemovesSavedNames() {
    QFETCH(bool, byKey);
    m_window->results()->appendEntries(ResultList::Saved, {"one.com", "two.com", "three.com"});
    m_window->saveSavedNames();
    QListWidget *saved = m_window->listWidget(ResultList::Saved);
    saved->setCurrentRow(1);
    if (byKey)
        QTest::keyClick(saved, Qt::Key_Delete);
    else
        child<QAction>(saved, "removeSelected")->trigger();
    QCOMPARE(texts(saved), (QStringList{"one.com", "three.com"}));
    QCOMPARE(m_window->results()->entries(ResultList::Saved),
             (QStringList{"one.com", "three.com"}));
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), QByteArray("one.com\r\nthree.com\r\n"));
    // Nothing selected: nothing removed.
    saved->clearSelection();
    QTest::keyClick(saved, Qt::Key_Delete);
    QCOMPARE(saved->count(), 2);
}

void TestMainWindow::dropFromNoResultListAddsNothing() {
    writeFile(home() + "/Remembered.txt", "keep.com\r\n \r\n\r\n");
    CheckSession windowSession(WorkingFolder(home()), m_settings.get());
    MainWindow window(&windowSession);
    window.load();
    window.results()->addFreeName("abc.com");
    QMimeData data;
    data.setText("0");
    window.dropOnSavedDomains(&data);
    QCOMPARE(texts(window.listWidget(ResultList::Saved)), QStringList{"keep.com"});
    // Nothing added: the file is left as it was.
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), QByteArray("keep.com\r\n \r\n\r\n"));
}

void TestMainWindow::savedDomainsComeBackAtStart() {
    writeFile(home() + "/Remembered.txt", "one.com\r\n \r\nnot a domain\r\n\r\ntwo.net\r\n");
    auto session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    auto window = std::make_unique<MainWindow>(session.get());
    window->load();
    const QStringList names = {"one.com", "not a domain", "two.net"};
    QCOMPARE(texts(window->listWidget(ResultList::Saved)), names);
    // Clearing asks first; "No" keeps the names, in the file too.
    QStringList asked;
    window->setConfirmer([&asked](const QString &question) {
        asked << question;
        return false;
    });
    clearButtonOf(window.get(), ResultList::Saved)->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(texts(window->listWidget(ResultList::Saved)), names);
    window.reset();
    session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    window = std::make_unique<MainWindow>(session.get());
    window->load();
    QCOMPARE(texts(window->listWidget(ResultList::Saved)), names);
    // "Yes" empties the column and the file: the names stay gone after a restart.
    window->setConfirmer([](const QString &) { return true; });
    clearButtonOf(window.get(), ResultList::Saved)->click();
    window.reset();
    session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    window = std::make_unique<MainWindow>(session.get());
    window->load();
    QCOMPARE(window->listWidget(ResultList::Saved)->count(), 0);
}

void TestMainWindow::doubleClickAsksForTheWhoisRecord() {
    QSignalSpy whois(m_window.get(), &MainWindow::whoisRequested);
    // No current entry: nothing happens.
    QListWidget *registered = m_window->listWidget(ResultList::Registered);
    QTest::mouseDClick(registered->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(whois.count(), 0);

    m_window->results()->addTakenName("first.com");
    m_window->results()->addTakenName("second.com");
    const QRect second = registered->visualItemRect(registered->item(1));
    QTest::mouseClick(registered->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(registered->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(whois.count(), 1);
    QCOMPARE(whois.at(0).at(0).toString(), QStringLiteral("second.com"));

    // In a multi-selection list, the entry that has the focus.
    for (int i = 0; i < 3; ++i)
        m_window->results()->addFreeName(QStringLiteral("lowname%1.com").arg(i));
    QListWidget *low = m_window->listWidget(ResultList::Low);
    low->selectAll();
    low->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    emit low->doubleClicked(low->currentIndex());
    QCOMPARE(whois.count(), 2);
    QCOMPARE(whois.at(1).at(0).toString(), QStringLiteral("lowname2.com"));
}

void TestMainWindow::overflowDuringARun() {
    const QString list = home() + "/many.txt";
    writeList(list, 12, "freename"); // Low Profile
    m_window->results()->setOverflowLimit(5);
    QSignalSpy overflowed(m_window->results(), &ResultLists::overflowed);
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    m_window->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    // 12 free names with a limit of 5: two overflows, the run went on to the end.
    QCOMPARE(overflowed.count(), 2);
    QCOMPARE(m_window->checkRun()->totals().free, 12);
    QCOMPARE(m_window->listWidget(ResultList::Low)->count(), 2);
    QCOMPARE(captionOf(m_window.get(), ResultList::Low)->text(), QStringLiteral("Low Profile (2)"));
    QCOMPARE(fileBytes(home() + "/overflow/LowProfile.txt").count("\r\n"), 5);
    const QString stamp = overflowed.at(1).at(0).toStringList().first();
    QCOMPARE(fileBytes(stamp).count("\r\n"), 5);
    QVERIFY(!m_window->results()->backupStamp().isEmpty());
}

void TestMainWindow::clearingAColumnKeepsItsFile() {
    // A first run fills High Profile and its file.
    for (const char *name : {"ab.com", "cd.com", "ef.com"})
        m_window->results()->addFreeName(QString::fromLatin1(name));
    QCOMPARE(fileBytes(home() + "/SuperHighProfile.txt"),
             QByteArray("ab.com\r\ncd.com\r\nef.com\r\n"));
    QSignalSpy kept(m_window->results(), &ResultLists::profileFilesKept);
    clearButtonOf(m_window.get(), ResultList::High)->click();
    QCOMPARE(m_window->listWidget(ResultList::High)->count(), 0);
    // The file went to the backups folder before the column was emptied...
    QCOMPARE(kept.count(), 1);
    const QString backup = kept.at(0).at(0).toStringList().value(0);
    QVERIFY2(backup.startsWith(home() + "/backups/SuperHighProfile"), qPrintable(backup));
    QCOMPARE(fileBytes(backup), QByteArray("ab.com\r\ncd.com\r\nef.com\r\n"));
    // ...so the next free name starts a new file and nothing is lost.
    m_window->results()->addFreeName("gh.com");
    QCOMPARE(fileBytes(home() + "/SuperHighProfile.txt"), QByteArray("gh.com\r\n"));
    QCOMPARE(fileBytes(backup), QByteArray("ab.com\r\ncd.com\r\nef.com\r\n"));
    // The Edit menu's clear keeps the file too, and leaves the counter.
    menuItem(m_window.get(), "mnuEditItem", 1)->trigger();
    QCOMPARE(QDir(home() + "/backups").entryList({"SuperHighProfile*"}).size(), 2);
    QVERIFY(!QFile::exists(home() + "/SuperHighProfile.txt"));
}

void TestMainWindow::clearAsksUnlessToldNotTo() {
    QStringList asked;
    bool answer = false;
    m_window->setConfirmer([&](const QString &question) {
        asked << question;
        return answer;
    });
    // An empty list is cleared without a question.
    clearButtonOf(m_window.get(), ResultList::Low)->click();
    QVERIFY(asked.isEmpty());
    m_window->results()->addFreeName("abcdefghij.com");
    clearButtonOf(m_window.get(), ResultList::Low)->click();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.at(0).contains("Low Profile") && asked.at(0).contains("backups"),
             qPrintable(asked.at(0)));
    QCOMPARE(m_window->listWidget(ResultList::Low)->count(), 1); // "No"
    QVERIFY(QFile::exists(home() + "/LowProfile.txt"));
    answer = true;
    clearButtonOf(m_window.get(), ResultList::Low)->click();
    QCOMPARE(m_window->listWidget(ResultList::Low)->count(), 0);
    // "Don't ask again" is a setting: then nothing is asked.
    m_settings->write("AskBeforeClear", "0");
    m_window->results()->addFreeName("abcdefghij.com");
    clearButtonOf(m_window.get(), ResultList::Low)->click();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(m_window->listWidget(ResultList::Low)->count(), 0);
}

void TestMainWindow::savedNamesAreKeptOnce() {
    for (const char *name : {"ab.com", "cd.com"})
        m_window->results()->addFreeName(QString::fromLatin1(name));
    QListWidget *high = m_window->listWidget(ResultList::High);
    high->selectAll();
    std::unique_ptr<QMimeData> data(
        high->model()->mimeData(high->selectionModel()->selectedIndexes()));
    m_window->dropOnSavedDomains(data.get());
    m_window->dropOnSavedDomains(data.get()); // the same names again
    QCOMPARE(m_window->addSavedNames({"AB.com", " cd.com ", "new.net", "new.net"}), 1);
    QCOMPARE(texts(m_window->listWidget(ResultList::Saved)),
             (QStringList{"ab.com", "cd.com", "new.net"}));
    // Every change reaches the file at once.
    m_window->saveSavedNames();
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), QByteArray("ab.com\r\ncd.com\r\nnew.net\r\n"));
}

void TestMainWindow::copyAndContextMenuCarryTheSelection() {
    for (const char *name : {"ab.com", "cd.com", "ef.com"})
        m_window->results()->addFreeName(QString::fromLatin1(name));
    m_window->results()->addTakenName("taken1.com");
    m_window->results()->addTakenName("taken2.com");
    for (ResultList list : {ResultList::High, ResultList::Registered}) {
        QListWidget *widget = m_window->listWidget(list);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText("left over");
        QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 list == ResultList::High ? QStringLiteral("ab.com\r\ncd.com\r\nef.com\r\n")
                                          : QStringLiteral("taken1.com\r\ntaken2.com\r\n"));
    }
    // The context menu: Copy, Save selected as..., Look up.
    QListWidget *high = m_window->listWidget(ResultList::High);
    high->clearSelection();
    high->item(2)->setSelected(true);
    high->item(0)->setSelected(true);
    high->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    child<QAction>(high, "copySelected")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab.com\r\nef.com\r\n"));
    const QString saveAs = home() + "/chosen names.txt";
    m_window->setSaveFileChooser([&](const QString &) { return saveAs; });
    child<QAction>(high, "saveSelected")->trigger();
    QCOMPARE(fileBytes(saveAs), QByteArray("ab.com\r\nef.com\r\n"));
    QSignalSpy whois(m_window.get(), &MainWindow::whoisRequested);
    child<QAction>(high, "lookUpSelected")->trigger();
    QCOMPARE(whois.count(), 1);
    QCOMPARE(whois.at(0).at(0).toString(), QStringLiteral("ef.com"));
    // Every column has the menu.
    for (ResultList list : kResultLists)
        QVERIFY(m_window->listWidget(list)->findChild<QAction *>("checkSelectedAgain"));
}

void TestMainWindow::checkAgainRunsTheSelection() {
    m_window->results()->addTakenName("freename1.com");
    m_window->results()->addTakenName("takenname.com");
    m_window->results()->addTakenName("freename2.com");
    QListWidget *registered = m_window->listWidget(ResultList::Registered);
    registered->item(0)->setSelected(true);
    registered->item(2)->setSelected(true);
    child<QAction>(registered, "checkSelectedAgain")->trigger();
    QVERIFY(m_window->checkRun()->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    QCOMPARE(fileBytes(home() + "/CheckAgain.txt"),
             QByteArray("freename1.com\r\nfreename2.com\r\n"));
    QCOMPARE(texts(m_window->listWidget(ResultList::Low)),
             (QStringList{"freename1.com", "freename2.com"}));
    QCOMPARE(m_window->checkRun()->totals().free, 2);
}

void TestMainWindow::columnsShowTheirFilesAtStart() {
    writeFile(home() + "/SuperHighProfile.txt", "ab.com\r\n\r\ncd.net\r\n");
    writeFile(home() + "/HighProfile.txt", "abcdef.com\r\n");
    writeFile(home() + "/LowProfile.txt", "abcdefghij.com\r\nbcdefghijk.com"); // cut last line
    writeFile(home() + "/Remembered.txt", "kept.com\r\n");
    auto session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    auto window = std::make_unique<MainWindow>(session.get());
    window->load();
    QCOMPARE(texts(window->listWidget(ResultList::High)), (QStringList{"ab.com", "cd.net"}));
    QCOMPARE(texts(window->listWidget(ResultList::Mid)), QStringList{"abcdef.com"});
    QCOMPARE(texts(window->listWidget(ResultList::Low)),
             (QStringList{"abcdefghij.com", "bcdefghijk.com"}));
    QCOMPARE(texts(window->listWidget(ResultList::Saved)), QStringList{"kept.com"});
    // The counters count this run's names only.
    QCOMPARE(captionOf(window.get(), ResultList::High)->text(), QStringLiteral("High Profile"));
    // A new free name joins its file; nothing goes to the backups folder.
    QSignalSpy kept(window->results(), &ResultLists::profileFilesKept);
    window->results()->addFreeName("ef.com");
    window->results()->addFreeName("cdefghijkl.com");
    QCOMPARE(fileBytes(home() + "/SuperHighProfile.txt"),
             QByteArray("ab.com\r\n\r\ncd.net\r\nef.com\r\n"));
    QCOMPARE(fileBytes(home() + "/LowProfile.txt"),
             QByteArray("abcdefghij.com\r\nbcdefghijk.com\r\ncdefghijkl.com\r\n"));
    QCOMPARE(fileBytes(home() + "/HighProfile.txt"), QByteArray("abcdef.com\r\n"));
    QCOMPARE(kept.count(), 0);
    // Closed and opened again: the same columns.
    window.reset();
    session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    window = std::make_unique<MainWindow>(session.get());
    window->load();
    QCOMPARE(texts(window->listWidget(ResultList::High)),
             (QStringList{"ab.com", "cd.net", "ef.com"}));
}

void TestMainWindow::captionTipsSayWhatIsCounted() {
    for (int i = 0; i < 105; ++i)
        m_window->results()->addTakenName(QStringLiteral("taken%1.com").arg(i));
    const QString registered = captionOf(m_window.get(), ResultList::Registered)->toolTip();
    QCOMPARE(captionOf(m_window.get(), ResultList::Registered)->text(),
             QStringLiteral("Registered (105)"));
    const int rows = m_window->listWidget(ResultList::Registered)->count();
    QVERIFY(rows < 105);
    QVERIFY2(registered.contains("105 taken this run") &&
                 registered.contains(QStringLiteral("(%1 shown)").arg(rows)),
             qPrintable(registered));
    m_window->results()->addFreeName("ab.com");
    QVERIFY2(captionOf(m_window.get(), ResultList::High)->toolTip().startsWith("1 free this run"),
             qPrintable(captionOf(m_window.get(), ResultList::High)->toolTip()));
}

void TestMainWindow::finishedListStartsAgainAtOne() {
    // The position a list checked to its end leaves: one past its last entry.
    m_settings->write("FullWordNum", "301");
    choose("Full Word List");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("1"));
    m_settings->write("FullWordNum", "120");
    choose("Full Word List");
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("120"));
}

void TestMainWindow::stoppedNamesAreAskedFirstOnResume() {
    QFile::remove(home() + "/Unchecked.txt");
    m_server.resetStatistics();
    m_server.setLatency(400);
    choose("Full Word List");
    m_window->checkRun()->setTickInterval(1000);
    m_window->startRun();
    QTRY_VERIFY(m_window->statusPanelText(3).startsWith("connecting("));
    QTRY_COMPARE(m_server.queriesReceived(), 25);
    child<QToolButton>(m_window.get(), "Command3")->click();
    // The 25 names being asked wait for the next Start, not in Unchecked.txt.
    QVERIFY2(m_window->statusPanelText(3).endsWith(
                 "Start goes on at entry 26. It first asks the 25 names that were being asked "
                 "when the run stopped."),
             qPrintable(m_window->statusPanelText(3)));
    QVERIFY(!QFile::exists(home() + "/Unchecked.txt") ||
            fileBytes(home() + "/Unchecked.txt").trimmed().isEmpty());
    QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordNum")->text(), QStringLiteral("26"));

    m_server.setLatency(0);
    m_server.resetStatistics();
    m_window->checkRun()->setTickInterval(20);
    m_window->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 20000);
    // Asked first: the stopped names, then the rest of the list.
    QStringList first = m_server.receivedQueries().mid(0, 25);
    first.sort();
    QStringList stopped;
    for (int i = 1; i <= 25; ++i)
        stopped << QStringLiteral("word%1.com").arg(i);
    stopped.sort();
    QCOMPARE(first, stopped);
    const CheckRun::Totals t = m_window->checkRun()->totals();
    QCOMPARE(t.free + t.taken, qint64(300));
    QCOMPARE(t.unchecked, qint64(0));
    QVERIFY(!QFile::exists(home() + "/Unchecked.txt") ||
            fileBytes(home() + "/Unchecked.txt").trimmed().isEmpty());
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestMainWindow)
#include "test_main_window.moc"
