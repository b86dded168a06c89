// Screenshots of the main window for a look by eye: at its minimum size,
// during a run, after it, in a dark palette, its About box and a menu. Runs
// only when TARVELLO_SCREENS names a folder for the pictures (under Xvfb with
// QT_QPA_PLATFORM=xcb the whole screen is taken, menus included). With
// QT_SCALE_FACTOR set (2, 1.5, ...) the pictures' names end in "-2x", ...
#include "WhoisSimServer.h"
#include "core/zone/GzipWriter.h"
#include "gui/dialogs/ZoneWindow.h"
#include "gui/main/MainWindow.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

// The system's dark theme: every colour comes from the palette.
QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(38, 79, 120));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    // setColor without a group sets every colour group. These Disabled entries must therefore come
    // after the calls above, or those calls would overwrite the grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(45, 45, 48));
    return dark;
}

// A gzipped .com zone of `labels`.
QString writeZone(const QString &path, const QByteArray &serial, const QList<QByteArray> &labels) {
    // The zone text is an $ORIGIN line, an SOA record carrying the given serial, and one NS record
    // per label. The whole text is gzipped before writing, and qFatal ends the test program if the
    // file cannot be opened or written.
    QByteArray text = "$ORIGIN com.\n@ IN SOA a.gtld. b.gtld. " + serial + " 1 1 1 1\n";
    for (const QByteArray &label : labels)
        text += label + " NS ns1.example.net.\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(GzipWriter::compress(text)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void mainWindowScreens();
    void zoneWindowScreens();

private:
    void save(QWidget *window, const QString &name);
    QString m_folder;
};

void TestScreens::save(QWidget *window, const QString &name) {
    // Events are processed and 300 ms waited so the last layout and paint are on screen before the
    // grab.
    QCoreApplication::processEvents();
    QTest::qWait(300);
    // The offscreen platform can only grab the widget itself. Elsewhere the whole screen (window
    // id 0) is taken, so popups such as menus show up too.
    QPixmap picture = QGuiApplication::platformName() == QLatin1String("offscreen")
                          ? window->grab()
                          : window->screen()->grabWindow(0);
    QString file = name;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    // With QT_SCALE_FACTOR=2, "main-running.png" is saved as "main-running-2x.png".
    if (!scale.isEmpty())
        file.replace(QStringLiteral(".png"), QStringLiteral("-%1x.png").arg(scale));
    QVERIFY(picture.save(m_folder + QLatin1Char('/') + file));
}

void TestScreens::mainWindowScreens() {
    m_folder = qEnvironmentVariable("TARVELLO_SCREENS");
    // Without the variable, the test is skipped rather than failed.
    if (m_folder.isEmpty())
        QSKIP("set TARVELLO_SCREENS to a folder to take the screenshots");
    QDir().mkpath(m_folder);
    const QString home = qEnvironmentVariable("TARVELLO_HOME");
    QDir().mkpath(home + "/wordlists");
    QFile list(home + "/wordlists/FullWordList.txt");
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The list holds 400 names, "name1" to "name400", each ending in CRLF.
    for (int i = 1; i <= 400; ++i)
        list.write(QStringLiteral("name%1\r\n").arg(i).toLatin1());
    list.close();

    WhoisSimServer server;
    QVERIFY(server.listen());
    // The verdict is true for names whose length is a multiple of three, such as "name12" (6
    // characters). The 300 ms latency keeps the run going long enough for the running shot.
    server.setVerdictFunction([](const QString &name) { return name.size() % 3 == 0; });
    server.setLatency(300);
    SettingsStore settings;
    settings.write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(server.port()));
    settings.writeFor(versionProductName(), "showHelp", "0");
    CheckSession windowSession(WorkingFolder(home), &settings);
    MainWindow window(&windowSession);
    // A 100 ms tick makes the status texts update quickly enough to appear in the shots.
    window.checkRun()->setTickInterval(100);
    window.load();
    window.move(0, 0);
    window.show();
    // Asking for 300x400 leaves the window at its minimum size, which is what the first picture
    // shows.
    window.resize(300, 400); // stops at its minimum size
    window.chooseSearchType("Full Word List");
    save(&window, "main-minimum.png");

    window.resize(1100, 700);
    window.startRun();
    // The entries are added by hand so the result lists are not empty in the picture.
    window.results()->addFreeName("ab.com");
    window.results()->appendEntries(ResultList::Saved, {"kept-name.com", "another.net"});
    // The running shot waits up to 20 s for 30 taken names. Latency then drops to 0 so the rest of
    // the 400 names finishes well within the 60 s wait.
    QTRY_VERIFY_WITH_TIMEOUT(window.checkRun()->totals().taken >= 30, 20000);
    save(&window, "main-running.png");
    server.setLatency(0);
    QTRY_VERIFY_WITH_TIMEOUT(!window.checkRun()->isRunning(), 60000);
    save(&window, "main-after-run.png");

    // The system's dark theme: every colour comes from the palette.
    const QPalette light = QApplication::palette();
    // The dark palette is set for one picture only and the light one restored, so later pictures
    // are light again.
    QApplication::setPalette(darkPalette());
    save(&window, "main-dark.png");
    QApplication::setPalette(light);

    // The About box is found by its object name once the action has opened it, and it is closed
    // after its picture.
    window.findChild<QAction *>("mnuHelpAbout")->trigger();
    auto *about = child<QMessageBox>(&window, "aboutBox");
    save(about, "about.png");
    about->close();

    QMenu *tools = child<QMenu>(&window, "mnuTools");
    // Making the Tools action active opens its menu as a click would. QTRY waits until the menu is
    // shown.
    window.menuBar()->setActiveAction(tools->menuAction());
    QTRY_VERIFY(tools->isVisible());
    save(QGuiApplication::platformName() == QLatin1String("offscreen")
             ? static_cast<QWidget *>(tools)
             : &window,
         "menu-tools.png");
    tools->close();
}

// The zone window after the import of a second day, with the names that left
// the zone filtered; then a bad file's error. Light and dark.
void TestScreens::zoneWindowScreens() {
    m_folder = qEnvironmentVariable("TARVELLO_SCREENS");
    if (m_folder.isEmpty())
        QSKIP("set TARVELLO_SCREENS to a folder to take the screenshots");
    const QString home = qEnvironmentVariable("TARVELLO_HOME");
    // The zones folder is removed first, so zones left from an earlier run do not mix with the two
    // imports below.
    QDir(home + "/zones").removeRecursively();
    QList<QByteArray> day1;
    // Each pass adds two labels, so day one has 6000. For example, i = 5 gives "name5" and "abc"
    // followed by 35 in base 36.
    for (int i = 0; i < 3000; ++i)
        day1 << "name" + QByteArray::number(i) << "abc" + QByteArray::number(i * 7, 36);
    QList<QByteArray> day2;
    for (int i = 0; i < day1.size(); ++i)
        if (i % 5 != 1) // every fifth "abc" name leaves
            day2 << day1.at(i);
    day2 << "brandnew";
    SettingsStore settings;
    settings.writeFor(versionProductName(), "showHelp", "0");
    MainWindow window(WorkingFolder(home), &settings);
    window.load();
    window.move(0, 0);
    window.resize(1100, 700);
    window.show();
    // The two days are imported in order. Each time, the chooser returns the written path without
    // a dialog, and the loop waits up to 20 s for importEnded before going on.
    for (const auto &[file, serial, labels] :
         {std::tuple{QStringLiteral("/com-day1.zone.gz"), QByteArray("2026121601"), day1},
          std::tuple{QStringLiteral("/com-day2.zone.gz"), QByteArray("2026121701"), day2}}) {
        const QString path = writeZone(home + file, serial, labels);
        window.setZoneFileChooser([path](const QString &) { return path; });
        window.importZoneFile();
        QSignalSpy ended(window.zoneWindow(), &ZoneWindow::importEnded);
        QVERIFY(ended.wait(20000));
    }
    ZoneWindow *zone = window.zoneWindow();
    zone->move(40, 40);
    child<QSpinBox>(zone, "zoneMaxLength")->setValue(5);
    save(zone, "zone-window.png");
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    save(zone, "zone-window-dark.png");
    QApplication::setPalette(light);

    // This file's third line is not a record, so the import ends with the error shown in the last
    // picture.
    const QString bad = home + "/bad.zone.gz";
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        GzipWriter::compress("$ORIGIN com.\nab NS ns1.example.net.\nthis is not a record\n"));
    file.close();
    window.setZoneFileChooser([bad](const QString &) { return bad; });
    window.importZoneFile();
    QSignalSpy ended(zone, &ZoneWindow::importEnded);
    QVERIFY(ended.wait(20000));
    save(zone, "zone-window-error.png");
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestScreens)
#include "test_screens.moc"
