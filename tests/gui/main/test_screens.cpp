// Screenshots of the main window for a look by eye: at its minimum size,
// during a run, after it, its About box and a menu. Runs only when
// TARVELLO_SCREENS names a folder for the pictures (under Xvfb with
// QT_QPA_PLATFORM=xcb the whole screen is taken, menus included).
#include "WhoisSimServer.h"
#include "gui/main/MainWindow.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void mainWindowScreens();

private:
    void save(QWidget *window, const QString &name);
    QString m_folder;
};

void TestScreens::save(QWidget *window, const QString &name) {
    QCoreApplication::processEvents();
    QTest::qWait(300);
    QPixmap picture = QGuiApplication::platformName() == QLatin1String("offscreen")
                          ? window->grab()
                          : window->screen()->grabWindow(0);
    QVERIFY(picture.save(m_folder + QLatin1Char('/') + name));
}

void TestScreens::mainWindowScreens() {
    m_folder = qEnvironmentVariable("TARVELLO_SCREENS");
    if (m_folder.isEmpty())
        QSKIP("set TARVELLO_SCREENS to a folder to take the screenshots");
    QDir().mkpath(m_folder);
    const QString home = qEnvironmentVariable("TARVELLO_HOME");
    QDir().mkpath(home + "/wordlists");
    QFile list(home + "/wordlists/FullWordList.txt");
    QVERIFY(list.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 400; ++i)
        list.write(QStringLiteral("name%1\r\n").arg(i).toLatin1());
    list.close();

    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setVerdictFunction([](const QString &name) { return name.size() % 3 == 0; });
    server.setLatency(300);
    SettingsStore settings;
    settings.write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(server.port()));
    settings.writeFor(versionProductName(), "showHelp", "0");
    MainWindow window(WorkingFolder(home), &settings);
    window.checkRun()->setTickInterval(100);
    window.load();
    window.move(0, 0);
    window.show();
    window.resize(300, 400); // snaps to the minimum
    window.chooseSearchType("Full Word List");
    save(&window, "main-minimum.png");

    window.resize(1100, 700);
    window.startRun();
    QTRY_VERIFY(window.statusPanelText(1).startsWith("76 of"));
    save(&window, "main-running.png");
    server.setLatency(0);
    QTRY_VERIFY_WITH_TIMEOUT(!window.checkRun()->isRunning(), 60000);
    save(&window, "main-after-run.png");

    window.findChild<QAction *>("mnuHelpAbout")->trigger();
    auto *about = child<QMessageBox>(&window, "aboutBox");
    save(about, "about.png");
    about->close();

    QMenu *tools = child<QMenu>(&window, "mnuTools");
    window.menuBar()->setActiveAction(tools->menuAction());
    QTRY_VERIFY(tools->isVisible());
    save(QGuiApplication::platformName() == QLatin1String("offscreen")
             ? static_cast<QWidget *>(tools)
             : &window,
         "menu-tools.png");
    tools->close();
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestScreens)
#include "test_screens.moc"
