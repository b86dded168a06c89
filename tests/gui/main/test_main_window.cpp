#include "WhoisSimServer.h"
#include "gui/main/MainWindow.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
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
    void wordListRunResumesWhereItStopped();
    void unreadableListStartsNoRun();
    void namesWithoutVerdictAreCountedAndKept();
    void helpWindowAtStartUp_data();
    void helpWindowAtStartUp();
    void copyGivesEveryEntryWithCrLf_data();
    void copyGivesEveryEntryWithCrLf();
    void clearButtonAndEditMenuClear_data();
    void clearButtonAndEditMenuClear();
    void editMenuClearsTheFreeLists();
    void dropFromHighProfile();
    void dropBeforeAnyListWasClicked();
    void savedDomainsComeBackAtStart();
    void doubleClickAsksForTheWhoisRecord();
    void overflowDuringARun();

private:
    void choose(const QString &caption);
    std::unique_ptr<SettingsStore> m_settings;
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
    m_window = std::make_unique<MainWindow>(WorkingFolder(home()), m_settings.get());
    m_window->checkRun()->setTickInterval(20);
    m_window->load();
    m_window->show();
}

void TestMainWindow::cleanup() {
    m_window.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", versionProductName()).clear();
    QFile::remove(home() + "/Remembered.txt");
}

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
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("30"));
    m_window->startRun();
    QVERIFY(m_window->checkRun()->isRunning());
    QVERIFY(!m_window->Combo1->isEnabled());
    QVERIFY(!m_window->cmdDoSearch->isEnabled());
    QVERIFY(m_window->Command3->isEnabled());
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
    m_server.setLatency(400);
    choose("Full Word List");
    m_window->checkRun()->setTickInterval(1000);
    m_window->startRun();
    QTRY_VERIFY(m_window->statusPanelText(3).startsWith("connecting("));
    QCOMPARE(m_window->statusPanelText(1), QStringLiteral("26 of 300"));
    QCOMPARE(m_window->statusPanelText(2), QStringLiteral("Open: 25"));
    m_window->Command3->click();
    m_server.setLatency(0);
    QVERIFY(!m_window->checkRun()->isRunning());
    QCOMPARE(m_window->lists[RegisteredList]->count(), 0);
    // Stop ran the search type again: it shows the saved position.
    QCOMPARE(m_settings->read("FullWordNum"), QStringLiteral("26"));
    QCOMPARE(m_window->txtWordNum->text(), QStringLiteral("26"));
    QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("300"));
    QVERIFY(m_window->cmdDoSearch->isEnabled());
    QVERIFY(!m_window->Command3->isEnabled());
}

void TestMainWindow::unreadableListStartsNoRun() {
    // A custom list that is a folder, or was removed after it was chosen.
    for (const QString &path : {home() + "/wordlists", home() + "/gone.txt"}) {
        m_window->setListFileChooser([&](const QString &) { return path; });
        choose("Custom List");
        QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("0"));
        m_window->txtWordNum->setText("0");
        m_window->startRun();
        QVERIFY(!m_window->checkRun()->isRunning());
        QVERIFY(m_window->cmdDoSearch->isEnabled());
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
    m_server.setFault(WhoisSimServer::Fault::Silent);
    m_window->setListFileChooser([&](const QString &) { return list; });
    choose("Custom List");
    m_window->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    m_server.setFault(WhoisSimServer::Fault::None);
    QCOMPARE(m_window->statusPanelText(1), QStringLiteral("Entry Status"));
    QCOMPARE(m_window->statusPanelText(3),
             QStringLiteral("Connection Status - 3 without verdict, listed in Unchecked.txt"));
    QFile unchecked(home() + "/Unchecked.txt");
    QVERIFY(unchecked.open(QIODevice::ReadOnly));
    QCOMPARE(unchecked.readAll(), QByteArray("silentname1\r\nsilentname2\r\nsilentname3\r\n"));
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
    MainWindow window(WorkingFolder(home()), m_settings.get());
    QSignalSpy help(&window, &MainWindow::helpRequested);
    window.load();
    QCOMPARE(help.count(), opened);
}

void TestMainWindow::copyGivesEveryEntryWithCrLf_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("editItem"); // -1: the list's Copy button
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("empty list") << QStringList() << int(HighList) << -1 << "";
    QTest::newRow("two entries") << QStringList{"abc.com", "xyz.net"} << int(HighList) << -1
                                 << "abc.com\r\nxyz.net\r\n";
    QTest::newRow("Registered by its button")
        << QStringList{"taken.com"} << int(RegisteredList) << -1 << "taken.com\r\n";
    QTest::newRow("Copy High") << QStringList{"abc.com"} << int(HighList) << 6 << "abc.com\r\n";
    QTest::newRow("Copy Mid") << QStringList{"abcdef.com"} << int(MidList) << 7 << "abcdef.com\r\n";
    QTest::newRow("Copy Low") << QStringList{"abcdefghi.com"} << int(LowList) << 8
                              << "abcdefghi.com\r\n";
}

void TestMainWindow::copyGivesEveryEntryWithCrLf() {
    QFETCH(QStringList, names);
    QFETCH(int, list);
    QFETCH(int, editItem);
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText("left over");
    for (const QString &name : names)
        list == RegisteredList ? m_window->results()->addTakenName(name)
                               : m_window->results()->addFreeName(name);
    if (editItem < 0)
        m_window->cmdCopy[list]->click();
    else
        m_window->mnuEditItem[editItem]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestMainWindow::clearButtonAndEditMenuClear_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("editItem"); // -1: the list's Clear button
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("counter");
    QTest::newRow("button 1") << int(LowList) << -1 << "Low Profile" << 0;
    QTest::newRow("Clear Low") << int(LowList) << 3 << "Low Profile (2)" << 2;
    QTest::newRow("button 2") << int(RegisteredList) << -1 << "Registered" << 0;
    QTest::newRow("Clear Registered") << int(RegisteredList) << 4 << "Registered (2)" << 2;
    QTest::newRow("button 3") << int(HighList) << -1 << "High Profile" << 0;
    QTest::newRow("Clear High") << int(HighList) << 1 << "High Profile (2)" << 2;
    QTest::newRow("button 4") << int(MidList) << -1 << "Mid Profile" << 0;
    QTest::newRow("Clear Mid") << int(MidList) << 2 << "Mid Profile (2)" << 2;
}

void TestMainWindow::clearButtonAndEditMenuClear() {
    QFETCH(int, list);
    QFETCH(int, editItem);
    QFETCH(QString, caption);
    QFETCH(int, counter);
    const QStringList names = list == LowList   ? QStringList{"abcdefgh.com", "bcdefghi.com"}
                              : list == MidList ? QStringList{"abcde.com", "bcdef.com"}
                                                : QStringList{"ab.com", "cd.com"};
    for (const QString &name : names)
        list == RegisteredList ? m_window->results()->addTakenName(name)
                               : m_window->results()->addFreeName(name);
    // A name in another list, which stays.
    const ListNumber other = list == MidList ? LowList : MidList;
    m_window->results()->addFreeName(other == MidList ? "other.com" : "otherlongname.com");
    if (editItem < 0)
        m_window->cmdClear[list]->click();
    else
        m_window->mnuEditItem[editItem]->trigger();
    QCOMPARE(m_window->lists[list]->count(), 0);
    QCOMPARE(m_window->labels[list]->text(), caption);
    QCOMPARE(m_window->results()->counter(ListNumber(list)), counter);
    QCOMPARE(m_window->lists[other]->count(), 1);
}

void TestMainWindow::editMenuClearsTheFreeLists() {
    ResultLists *results = m_window->results();
    for (const char *name : {"ab.com", "cd.com", "abcdef.com", "abcdefghij.com"})
        results->addFreeName(QString::fromLatin1(name));
    results->addTakenName("taken.com");
    results->appendEntries(SavedList, {"kept.com"});
    m_window->mnuEditItem[0]->trigger(); // Clear High/Mid/Low
    for (ListNumber list : {HighList, MidList, LowList})
        QCOMPARE(m_window->lists[list]->count(), 0);
    QCOMPARE(m_window->lists[RegisteredList]->count(), 1);
    QCOMPARE(m_window->labels[HighList]->text(), QStringLiteral("High Profile (2)"));
    // Clearing Saved Domains, by the menu or the button, leaves the file alone.
    const QByteArray file = fileBytes(home() + "/Remembered.txt");
    m_window->mnuEditItem[5]->trigger();
    QCOMPARE(m_window->lists[SavedList]->count(), 0);
    results->appendEntries(SavedList, {"again.com"});
    m_window->cmdClear[SavedList]->click();
    QCOMPARE(m_window->lists[SavedList]->count(), 0);
    QCOMPARE(m_window->labels[SavedList]->text(), QStringLiteral("Saved Domains"));
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), file);
}

void TestMainWindow::dropFromHighProfile() {
    m_window->results()->appendEntries(SavedList, {"earlier.com"});
    for (int i = 0; i < 6; ++i)
        m_window->results()->addFreeName(QStringLiteral("h%1.com").arg(i));
    QListWidget *high = m_window->lists[HighList];
    QCOMPARE(m_window->dragSourceList(), 0);
    for (int row : {5, 0, 3})
        high->item(row)->setSelected(true);
    QCOMPARE(m_window->dragSourceList(), int(HighList));

    // What dragging the selection carries: positions as plain text.
    std::unique_ptr<QMimeData> data(
        high->model()->mimeData(high->selectionModel()->selectedIndexes()));
    QCOMPARE(data->text(), QStringLiteral("0|3|5"));
    QVERIFY(high->dragEnabled());

    // Dropped on Saved Domains.
    QListWidget *saved = m_window->lists[SavedList];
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

    // A drop names entries of the list clicked last, also Mid and Low Profile.
    m_window->results()->addFreeName("midname.com");
    m_window->lists[MidList]->item(0)->setSelected(true);
    QMimeData mid;
    mid.setText("0|7|x");
    m_window->dropOnSavedDomains(&mid);
    QCOMPARE(texts(saved).constLast(), QStringLiteral("midname.com"));
    QCOMPARE(saved->count(), 5);
}

void TestMainWindow::dropBeforeAnyListWasClicked() {
    writeFile(home() + "/Remembered.txt", "keep.com\r\n \r\n\r\n");
    MainWindow window(WorkingFolder(home()), m_settings.get());
    window.load();
    window.results()->addFreeName("abc.com");
    QMimeData data;
    data.setText("0");
    window.dropOnSavedDomains(&data);
    QCOMPARE(texts(window.lists[SavedList]), QStringList{"keep.com"});
    // Nothing added, but the file is written anew from the list.
    QCOMPARE(fileBytes(home() + "/Remembered.txt"), QByteArray("keep.com\r\n"));
}

void TestMainWindow::savedDomainsComeBackAtStart() {
    writeFile(home() + "/Remembered.txt", "one.com\r\n \r\nnot a domain\r\n\r\ntwo.net\r\n");
    auto window = std::make_unique<MainWindow>(WorkingFolder(home()), m_settings.get());
    window->load();
    const QStringList names = {"one.com", "not a domain", "two.net"};
    QCOMPARE(texts(window->lists[SavedList]), names);
    window->cmdClear[SavedList]->click();
    window = std::make_unique<MainWindow>(WorkingFolder(home()), m_settings.get());
    window->load();
    QCOMPARE(texts(window->lists[SavedList]), names);
}

void TestMainWindow::doubleClickAsksForTheWhoisRecord() {
    QSignalSpy whois(m_window.get(), &MainWindow::whoisRequested);
    // No current entry: nothing happens.
    QListWidget *registered = m_window->lists[RegisteredList];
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
    QListWidget *low = m_window->lists[LowList];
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
    QCOMPARE(m_window->lists[LowList]->count(), 2);
    QCOMPARE(m_window->labels[LowList]->text(), QStringLiteral("Low Profile (2)"));
    QCOMPARE(fileBytes(home() + "/overflow/LowProfile.txt").count("\r\n"), 5);
    const QString stamp = overflowed.at(1).at(0).toStringList().first();
    QCOMPARE(fileBytes(stamp).count("\r\n"), 5);
    QVERIFY(!m_window->results()->backupStamp().isEmpty());
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestMainWindow)
#include "test_main_window.moc"
