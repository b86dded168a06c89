#include "WhoisSimServer.h"
#include "gui/main/MainWindow.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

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

// Layout units at the 96 dpi the tests run with.
double units(int pixels) {
    return pixels * 15.0;
}

} // namespace

class TestMainMenus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menusHoldEveryCommand();
    void toolsMenuSelectsLikeTheSearchTypeList_data();
    void toolsMenuSelectsLikeTheSearchTypeList();
    void toolsMenuChangesNothingDuringARun();
    void helpVendorAndExitCommands();
    void resizeLaysOutTheColumns_data();
    void resizeLaysOutTheColumns();
    void smallWindowSnaps();

private:
    std::unique_ptr<SettingsStore> m_settings;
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
    m_window = std::make_unique<MainWindow>(WorkingFolder(home()), m_settings.get());
    m_window->checkRun()->setTickInterval(20);
    m_window->load();
    m_window->show();
}

void TestMainMenus::cleanup() {
    m_window.reset();
    m_settings.reset();
}

void TestMainMenus::menusHoldEveryCommand() {
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    const QStringList titles = {"File", "Edit", "Tools", "Help"};
    const QList<QStringList> items = {
        {"Exit"},
        {"Clear High/Mid/Low", "Clear High", "Clear Mid", "Clear Low", "Clear Registered",
         "Clear Saved", "Copy High", "Copy Mid", "Copy Low", "Copy Saved"},
        {"Browse for names", "Generate names", "Yahoo Search", "Google Search", "Full Word List",
         "All Two Letter", "All Three Letter", "All Four Letter", "Custom List"},
        {"View Help"}};
    const QStringList names = {"mnuFileItem", "mnuEditItem", "mnuToolsItem", "mnuHelpItem"};
    for (int m = 0; m < 4; ++m) {
        QCOMPARE(menus.at(m)->text(), titles.at(m));
        const QList<QAction *> actions = menus.at(m)->menu()->actions();
        QCOMPARE(actions.size(), items.at(m).size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions.at(i)->text(), items.at(m).at(i));
            QCOMPARE(actions.at(i)->objectName(), names.at(m) + QString::number(i));
            QVERIFY(actions.at(i)->isEnabled());
        }
    }
    // The Tools items are the entries of the search-type list.
    for (int i = 0; i < m_window->Combo1->count(); ++i)
        QCOMPARE(m_window->mnuToolsItem[i]->text(), m_window->Combo1->itemText(i));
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
    m_window->mnuToolsItem[item]->trigger();
    QCOMPARE(m_window->Combo1->currentIndex(), item);
    QCOMPARE(m_window->Combo1->currentText(), m_window->mnuToolsItem[item]->text());
    QVERIFY2(m_window->listPath().endsWith(listFile), qPrintable(m_window->listPath()));
    QVERIFY(m_window->cmdDoSearch->isEnabled());
    QCOMPARE(creator.count(), item == 1 ? 1 : 0);
    if (item == 8)
        QCOMPARE(m_window->txtWordMax->text(), QStringLiteral("7"));
}

void TestMainMenus::toolsMenuChangesNothingDuringARun() {
    m_server.setLatency(2000);
    m_window->mnuToolsItem[5]->trigger(); // All Two Letter
    m_window->startRun();
    QVERIFY(m_window->checkRun()->isRunning());
    const QString listPath = m_window->listPath();
    m_window->mnuToolsItem[7]->trigger(); // All Four Letter
    QCOMPARE(m_window->Combo1->currentText(), QStringLiteral("All Two Letter"));
    QCOMPARE(m_window->listPath(), listPath);
    QCOMPARE(m_window->checkRun()->listPath(), listPath);
    QVERIFY(m_window->statusBar()->currentMessage().contains("Stop"));
    m_window->stopRun();
    m_server.setLatency(0);
    m_window->mnuToolsItem[7]->trigger();
    QCOMPARE(m_window->Combo1->currentText(), QStringLiteral("All Four Letter"));
}

void TestMainMenus::helpVendorAndExitCommands() {
    QSignalSpy help(m_window.get(), &MainWindow::helpRequested);
    QSignalSpy website(m_window.get(), &MainWindow::websiteRequested);
    QSignalSpy closing(m_window.get(), &MainWindow::closing);
    m_window->mnuHelpItem[0]->trigger();
    QCOMPARE(help.count(), 1);
    m_window->cmdWebsite->click();
    QCOMPARE(website.count(), 1);
    QCOMPARE(m_window->cmdWebsite->text(), QStringLiteral("Visit https://www.tarvello.example/"));
    m_window->mnuFileItem[0]->trigger();
    QCOMPARE(closing.count(), 1);
    QVERIFY(!m_window->isVisible());
}

void TestMainMenus::resizeLaysOutTheColumns_data() {
    QTest::addColumn<int>("width"); // pixels, 15 layout units each
    QTest::addColumn<int>("height");
    QTest::newRow("7500 x 7500") << 500 << 500;
    QTest::newRow("12960 x 12345") << 864 << 823;
    QTest::newRow("wide and low") << 1600 << 450;
}

void TestMainMenus::resizeLaysOutTheColumns() {
    QFETCH(int, width);
    QFETCH(int, height);
    m_window->resize(width, height);
    QTRY_COMPARE(m_window->size(), QSize(width, height));
    const double w = units(m_window->frameGeometry().width());
    const double h = units(m_window->frameGeometry().height());
    const double status = units(m_window->statusBar()->height());
    const int order[] = {3, 4, 1, 2, 5};
    for (int k : order) {
        // Within a pixel of the layout-unit arithmetic.
        const QListWidget *list = m_window->lists[k];
        QVERIFY(qAbs(units(list->width()) - (w / 5 - 250)) <= 15);
        QVERIFY(qAbs(units(list->height()) - (h - 1740 - status - 1000)) <= 15);
        QCOMPARE(m_window->labels[k]->x(), list->x());
        QCOMPARE(m_window->cmdCopy[k]->x(), list->x());
        QVERIFY(m_window->cmdClear[k]->x() > m_window->cmdCopy[k]->x());
        // Tops never change.
        QCOMPARE(list->y(), 1740 / 15);
        QCOMPARE(m_window->labels[k]->y(), 1200 / 15);
        QCOMPARE(m_window->cmdCopy[k]->y(), 1440 / 15);
    }
    QVERIFY(qAbs(units(m_window->lists[3]->x()) - 125) <= 15);
    const QListWidget *saved = m_window->lists[5];
    QVERIFY(qAbs(units(saved->x() + saved->width()) - (w - 375)) <= 15);
    QVERIFY(qAbs(units(m_window->cmdWebsite->width()) - qAbs(w - 8400)) <= 15);
}

void TestMainMenus::smallWindowSnaps() {
    // 4500 by 6000 layout units: both sides snap to at least 6500.
    m_window->resize(300, 400);
    QTRY_VERIFY(units(m_window->frameGeometry().width()) >= 6500);
    QTRY_VERIFY(units(m_window->frameGeometry().height()) >= 6500);
    QVERIFY(units(m_window->frameGeometry().width()) < 6501 + 15);
    QVERIFY(units(m_window->frameGeometry().height()) < 6501 + 15);
    const QListWidget *saved = m_window->lists[5];
    QVERIFY(qAbs(units(saved->x() + saved->width()) -
                 (units(m_window->frameGeometry().width()) - 375)) <= 15);
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestMainMenus)
#include "test_main_menus.moc"
