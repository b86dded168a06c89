#include "WhoisSimServer.h"
#include "gui/main/MainWindow.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <vector>

namespace {

QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

void writeList(const QString &path, int entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 1; i <= entries; ++i)
        f.write(QStringLiteral("name%1\r\n").arg(i).toLatin1());
}

} // namespace

class TestMainMenus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menusHoldEveryCommand();
    void aboutBoxTellsWhatRuns_data();
    void aboutBoxTellsWhatRuns();
    void toolsMenuSelectsLikeTheSearchTypeList_data();
    void toolsMenuSelectsLikeTheSearchTypeList();
    void toolsMenuChangesNothingDuringARun();
    void helpVendorAndExitCommands();
    void resizeLaysOutTheColumns_data();
    void resizeLaysOutTheColumns();
    void smallWindowKeepsTheTopStripWhole();

private:
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CheckSession> m_session; // outlives its window
    std::unique_ptr<MainWindow> m_window;
    WhoisSimServer m_server;
};

void TestMainMenus::initTestCase() {
    QVERIFY(m_server.listen());
    for (const char *list :
         {"FullWordList.txt", "AllTwoLetter.txt", "AllThreeLetter.txt", "AllFourLetter.txt"})
        writeList(home() + "/wordlists/" + list, 60);
}

void TestMainMenus::init() {
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_settings->writeFor(versionProductName(), "showHelp", "0");
    m_session = std::make_unique<CheckSession>(WorkingFolder(home()), m_settings.get());
    m_window = std::make_unique<MainWindow>(m_session.get());
    m_window->checkRun()->setTickInterval(20);
    m_window->load();
    m_window->show();
}

void TestMainMenus::cleanup() {
    m_window.reset();
    m_session.reset();
    m_settings.reset();
}

void TestMainMenus::menusHoldEveryCommand() {
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    // Access keys on every title and item; "-" is a separator between groups.
    const QStringList titles = {"&File", "&Edit", "&Tools", "&Help"};
    const QList<QStringList> items = {
        {"&Import zone file…", "-", "E&xit"},
        {"Cl&ear High/Mid/Low", "Clear &High", "Clear &Mid", "Clear &Low", "Clear &Registered",
         "Clear &Saved", "-", "&Copy High", "Co&py Mid", "Cop&y Low", "Copy Sa&ved"},
        {"&Browse for names", "&Generate names", "-", "&Yahoo Search", "G&oogle Search", "-",
         "&Full Word List", "All &Two Letter", "All T&hree Letter", "All Fo&ur Letter", "-",
         "&Custom List"},
        {"&View Help", "-", "&About Tarvello"}};
    const QStringList names = {"mnuFileItem", "mnuEditItem", "mnuToolsItem", "mnuHelpItem"};
    for (int m = 0; m < 4; ++m) {
        QCOMPARE(menus.at(m)->text(), titles.at(m));
        QCOMPARE(menus.at(m)->menu()->objectName(), QString(titles.at(m)).replace("&", "mnu"));
        const QList<QAction *> actions = menus.at(m)->menu()->actions();
        QStringList texts;
        QSet<QChar> keys;
        int index = 0;
        for (const QAction *action : actions) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->isSeparator())
                continue;
            QVERIFY(action->isEnabled());
            // Each access key once per menu.
            const QChar key = action->text().at(action->text().indexOf('&') + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(action->text()));
            keys.insert(key);
            if (action->objectName() != "mnuHelpAbout")
                QCOMPARE(action->objectName(), names.at(m) + QString::number(index++));
        }
        QCOMPARE(texts, items.at(m));
    }
    // The Tools items are the entries of the search-type list.
    auto *searchType = child<QComboBox>(m_window.get(), "Combo1");
    for (int i = 0; i < searchType->count(); ++i)
        QCOMPARE(menuItem(m_window.get(), "mnuToolsItem", i)->text().remove('&'),
                 searchType->itemText(i));
}

void TestMainMenus::aboutBoxTellsWhatRuns_data() {
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("whois");
    QTest::addColumn<bool>("rdap");
    QTest::newRow("default") << "" << true << false;
    QTest::newRow("whois") << "whois" << true << false;
    QTest::newRow("rdap") << "rdap" << false << true;
    QTest::newRow("both") << "both" << true << true;
}

void TestMainMenus::aboutBoxTellsWhatRuns() {
    QFETCH(QString, via);
    QFETCH(bool, whois);
    QFETCH(bool, rdap);
    m_settings->write("CheckVia", via); // "" keeps the default
    m_settings->write("RdapServer", "http://127.0.0.1:9/rdap/{tld}/");
    m_window->findChild<QAction *>("mnuHelpAbout")->trigger();
    auto *about = child<QMessageBox>(m_window.get(), "aboutBox");
    QVERIFY(about->isVisible());
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("About Tarvello"));
    const QString text = about->text();
    QVERIFY2(text.contains(QStringLiteral("Tarvello 1.0.0")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    QCOMPARE(text.contains(QStringLiteral("WHOIS server: 127.0.0.1:%1").arg(m_server.port())),
             whois);
    QCOMPARE(text.contains(QStringLiteral("RDAP server: http://127.0.0.1:9/rdap/{tld}/")), rdap);
    QVERIFY(text.contains(QDir::toNativeSeparators(home())));
    QVERIFY(!m_window->windowIcon().isNull());
    about->close();
    m_settings->write("CheckVia", QString());
}

void TestMainMenus::toolsMenuSelectsLikeTheSearchTypeList_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("listFile");
    QTest::newRow("Full Word List") << 4 << "/wordlists/FullWordList.txt";
    QTest::newRow("All Four Letter") << 7 << "/wordlists/AllFourLetter.txt";
    QTest::newRow("Custom List") << 8 << "/mine.txt";
    QTest::newRow("Generate names") << 1 << "/CreatedDomains.txt";
}

void TestMainMenus::toolsMenuSelectsLikeTheSearchTypeList() {
    QFETCH(int, item);
    QFETCH(QString, listFile);
    writeList(home() + "/mine.txt", 7);
    m_window->setListFileChooser([](const QString &) { return home() + "/mine.txt"; });
    QSignalSpy creator(m_window.get(), &MainWindow::creatorRequested);
    menuItem(m_window.get(), "mnuToolsItem", item)->trigger();
    QCOMPARE(child<QComboBox>(m_window.get(), "Combo1")->currentIndex(), item);
    QCOMPARE(child<QComboBox>(m_window.get(), "Combo1")->currentText(),
             menuItem(m_window.get(), "mnuToolsItem", item)->text().remove('&'));
    QVERIFY2(m_window->listPath().endsWith(listFile), qPrintable(m_window->listPath()));
    QVERIFY(child<QToolButton>(m_window.get(), "cmdDoSearch")->isEnabled());
    QCOMPARE(creator.count(), item == 1 ? 1 : 0);
    if (item == 8)
        QCOMPARE(child<QLineEdit>(m_window.get(), "txtWordMax")->text(), QStringLiteral("7"));
}

void TestMainMenus::toolsMenuChangesNothingDuringARun() {
    m_server.setLatency(2000);
    menuItem(m_window.get(), "mnuToolsItem", 5)->trigger(); // All Two Letter
    m_window->startRun();
    QVERIFY(m_window->checkRun()->isRunning());
    const QString listPath = m_window->listPath();
    menuItem(m_window.get(), "mnuToolsItem", 7)->trigger(); // All Four Letter
    QCOMPARE(child<QComboBox>(m_window.get(), "Combo1")->currentText(),
             QStringLiteral("All Two Letter"));
    QCOMPARE(m_window->listPath(), listPath);
    QCOMPARE(m_window->checkRun()->listPath(), listPath);
    // The refusal goes to panel 3; the other panels keep showing the run.
    QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
    QCOMPARE(m_window->statusPanelText(3),
             QStringLiteral("Stop the search first to choose another search type."));
    QVERIFY(m_window->statusPanelText(1).endsWith(" of 60"));
    m_window->stopRun();
    m_server.setLatency(0);
    menuItem(m_window.get(), "mnuToolsItem", 7)->trigger();
    QCOMPARE(child<QComboBox>(m_window.get(), "Combo1")->currentText(),
             QStringLiteral("All Four Letter"));
}

void TestMainMenus::helpVendorAndExitCommands() {
    QSignalSpy help(m_window.get(), &MainWindow::helpRequested);
    QSignalSpy website(m_window.get(), &MainWindow::websiteRequested);
    QSignalSpy closing(m_window.get(), &MainWindow::closing);
    menuItem(m_window.get(), "mnuHelpItem", 0)->trigger();
    QCOMPARE(help.count(), 1);
    child<QPushButton>(m_window.get(), "cmdWebsite")->click();
    QCOMPARE(website.count(), 1);
    QCOMPARE(child<QPushButton>(m_window.get(), "cmdWebsite")->text(),
             QStringLiteral("Visit https://www.tarvello.example/"));
    menuItem(m_window.get(), "mnuFileItem", 1)->trigger();
    QCOMPARE(closing.count(), 1);
    QVERIFY(!m_window->isVisible());
}

void TestMainMenus::resizeLaysOutTheColumns_data() {
    QTest::addColumn<int>("width"); // pixels
    QTest::addColumn<int>("height");
    QTest::newRow("design size") << 864 << 823;
    QTest::newRow("wide and low") << 1600 << 450;
    QTest::newRow("large") << 1920 << 1080;
}

void TestMainMenus::resizeLaysOutTheColumns() {
    QFETCH(int, width);
    QFETCH(int, height);
    m_window->resize(width, height);
    QTRY_COMPARE(m_window->size(), QSize(qMax(width, m_window->minimumWidth()),
                                         qMax(height, m_window->minimumHeight())));
    const QWidget *area = m_window->centralWidget();
    const QRect statusBar(m_window->statusBar()->mapTo(m_window.get(), QPoint(0, 0)),
                          m_window->statusBar()->size());
    const int listWidth = m_window->listWidget(ResultList::High)->width();
    int previousRight = 0;
    std::vector<int> gaps;
    for (ResultList k : kResultLists) {
        // Left to right, equal widths, captions and buttons over their list.
        const QListWidget *list = m_window->listWidget(k);
        QVERIFY(list->x() > previousRight);
        if (previousRight > 0)
            gaps.push_back(list->x() - previousRight);
        previousRight = list->x() + list->width();
        QVERIFY(qAbs(list->width() - listWidth) <= 1);
        QCOMPARE(captionOf(m_window.get(), k)->x(), list->x());
        QCOMPARE(copyButtonOf(m_window.get(), k)->x(), list->x());
        QVERIFY(clearButtonOf(m_window.get(), k)->x() > copyButtonOf(m_window.get(), k)->x());
        QVERIFY(captionOf(m_window.get(), k)->geometry().bottom() <
                copyButtonOf(m_window.get(), k)->y());
        QVERIFY(copyButtonOf(m_window.get(), k)->geometry().bottom() < list->y());
        // The lists fill the window down to the status bar.
        const int bottom = list->mapTo(m_window.get(), QPoint(0, list->height())).y();
        QVERIFY(bottom <= statusBar.top());
        QVERIFY(statusBar.top() - bottom < 20);
    }
    // The free-name columns stand closer together than the last two.
    QCOMPARE(int(gaps.size()), 4);
    QVERIFY(gaps[0] < gaps[2] && gaps[1] < gaps[3]);
    // Margins as designed on both sides, the whole width used.
    QVERIFY(m_window->listWidget(ResultList::High)->x() > 0);
    QVERIFY(area->width() - previousRight == m_window->listWidget(ResultList::High)->x());
    // The web-site button takes the rest of the top strip.
    const auto *website = child<QPushButton>(m_window.get(), "cmdWebsite");
    const auto *stop = child<QToolButton>(m_window.get(), "Command3");
    QVERIFY(website->x() > stop->x() + stop->width());
    QVERIFY(website->mapTo(area, QPoint(website->width(), 0)).x() > area->width() - 30);
}

void TestMainMenus::smallWindowKeepsTheTopStripWhole() {
    // Far below what the controls need: the window stops at its minimum, and
    // nothing of the top strip or the columns is cut.
    m_window->resize(300, 200);
    QTRY_COMPARE(m_window->width(), m_window->minimumWidth());
    QCOMPARE(m_window->height(), m_window->minimumHeight());
    for (const char *name :
         {"Combo1", "Label6", "cmdCreate", "cmdDoSearch", "Command3", "cmdWebsite", "StatusBar1"}) {
        const auto *control = child<QWidget>(m_window.get(), name);
        const QRect inWindow(control->mapTo(m_window.get(), QPoint(0, 0)), control->size());
        QVERIFY2(m_window->rect().contains(inWindow), name);
    }
    for (ResultList k : kResultLists) {
        const QListWidget *list = m_window->listWidget(k);
        const QRect inWindow(list->mapTo(m_window.get(), QPoint(0, 0)), list->size());
        QVERIFY(m_window->rect().contains(inWindow));
        QVERIFY(list->height() >= list->minimumHeight());
    }
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestMainMenus)
#include "test_main_menus.moc"
