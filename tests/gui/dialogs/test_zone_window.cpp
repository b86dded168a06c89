// File → "Import zone file…": the import on its own thread with its progress,
// the error of a bad file, and the check of the names that left the zone.
#include "WhoisSimServer.h"
#include "core/zone/GzipWriter.h"
#include "gui/dialogs/ZoneWindow.h"
#include "gui/main/MainWindow.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

QString home() {
    return qEnvironmentVariable("TARVELLO_HOME");
}

// A gzipped .com zone of `labels` with SOA serial `serial`.
QString writeZone(const QString &name, const QByteArray &serial, const QList<QByteArray> &labels) {
    const QString path = home() + "/incoming/" + name;
    QDir().mkpath(home() + "/incoming");
    QByteArray text =
        "$ORIGIN com.\n$TTL 86400\n@ IN SOA a.gtld. b.gtld. " + serial + " 1800 900 604800 86400\n";
    for (const QByteArray &label : labels)
        text += label + " NS ns1.example.net.\n" + label + " NS ns2.example.net.\n";
    writeFile(path, GzipWriter::compress(text));
    return path;
}

} // namespace

class TestZoneWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importThenCheckTheNamesThatLeft();
    void badFileTellsItsLineAndKeepsTheIndex();

private:
    // File → "Import zone file…" with `path` chosen; waits for the import's end.
    bool importFile(const QString &path);
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MainWindow> m_window;
    WhoisSimServer m_server;
};

void TestZoneWindow::initTestCase() {
    QVERIFY(m_server.listen());
    m_server.setVerdictFunction([](const QString &) { return true; });
}

void TestZoneWindow::init() {
    QDir(home() + "/zones").removeRecursively();
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    m_settings->write("DnsPrefilter", "0");
    m_window = std::make_unique<MainWindow>(WorkingFolder(home()), m_settings.get());
    m_window->checkRun()->setTickInterval(20);
    m_window->load();
    m_window->show();
}

void TestZoneWindow::cleanup() {
    m_window.reset();
    m_settings.reset();
}

bool TestZoneWindow::importFile(const QString &path) {
    m_window->setZoneFileChooser([path](const QString &) { return path; });
    menuItem(m_window.get(), "mnuFileItem", 0)->trigger();
    ZoneWindow *zone = m_window->zoneWindow();
    if (!zone || !zone->isVisible())
        return false;
    // The menu item returns at once: the import goes on beside the window.
    if (!zone->isImporting())
        return false;
    QSignalSpy ended(zone, &ZoneWindow::importEnded);
    return ended.wait(20000) && !zone->isImporting();
}

void TestZoneWindow::importThenCheckTheNamesThatLeft() {
    const QList<QByteArray> left = {"ab", "abcde", "abc1", "longername", "xyz-q", "Fghij"};
    QVERIFY(importFile(writeZone("day1.zone.gz", "2026121601", left + QList<QByteArray>{"keep"})));
    ZoneWindow *zone = m_window->zoneWindow();
    QVERIFY(QFile::exists(home() + "/zones/com.index"));
    QCOMPARE(child<QProgressBar>(zone, "zoneProgress")->value(), 1000);
    QVERIFY2(child<QLabel>(zone, "zoneStatus")
                 ->text()
                 .startsWith("7 names of .com (serial "
                             "2026121601)"),
             qPrintable(child<QLabel>(zone, "zoneStatus")->text()));
    auto *check = child<QPushButton>(zone, "zoneCheck");
    QCOMPARE(check->text(), QStringLiteral("Check the 0 names that left the zone"));
    QVERIFY(!check->isEnabled());

    QVERIFY(importFile(writeZone("day2.zone.gz", "2026121701", {"keep", "new"})));
    QCOMPARE(fileBytes(home() + "/zones/com-dropped-20261217.txt"),
             QByteArray("ab.com\nabcde.com\nabc1.com\nlongername.com\nxyz-q.com\nfghij.com\n"));
    QVERIFY(child<QLabel>(zone, "zoneStatus")
                ->text()
                .contains("6 names left the zone, 1 names "
                          "are new."));
    QCOMPARE(check->text(), QStringLiteral("Check the 6 names that left the zone"));

    // Five letters or fewer, no digits, no hyphens, not starting with "f".
    child<QSpinBox>(zone, "zoneMaxLength")->setValue(5);
    QCOMPARE(check->text(), QStringLiteral("Check the 5 names that left the zone"));
    child<QCheckBox>(zone, "zoneNoDigits")->setChecked(true);
    child<QCheckBox>(zone, "zoneNoHyphens")->setChecked(true);
    QCOMPARE(check->text(), QStringLiteral("Check the 3 names that left the zone"));
    child<QLineEdit>(zone, "zonePattern")->setText("a*");
    QCOMPARE(check->text(), QStringLiteral("Check the 2 names that left the zone"));
    QVERIFY(check->isEnabled());

    check->click();
    // A check of those names, read as a custom list from the zones folder.
    QVERIFY(m_window->checkRun()->isRunning());
    QVERIFY(!check->isEnabled());
    QCOMPARE(m_window->listPath(), home() + "/zones/DroppedToCheck.txt");
    QCOMPARE(fileBytes(home() + "/zones/DroppedToCheck.txt"),
             QByteArray("ab.com\r\nabcde.com\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->checkRun()->isRunning(), 10000);
    QCOMPARE(m_window->checkRun()->totals().free, 2);
    QVERIFY(check->isEnabled());
}

void TestZoneWindow::badFileTellsItsLineAndKeepsTheIndex() {
    QVERIFY(importFile(writeZone("good.zone.gz", "2026121601", {"keep"})));
    const QByteArray index = fileBytes(home() + "/zones/com.index");
    const QString bad = home() + "/incoming/bad.zone.gz";
    writeFile(bad, GzipWriter::compress("$ORIGIN com.\nab NS ns1.example.net.\n"
                                        "this is not a record\ncd NS ns1.example.net.\n"));
    QVERIFY(importFile(bad));
    ZoneWindow *zone = m_window->zoneWindow();
    const QString status = child<QLabel>(zone, "zoneStatus")->text();
    QVERIFY2(status.contains("bad.zone.gz: line 3:"), qPrintable(status));
    QVERIFY2(status.contains("previous index stays in use"), qPrintable(status));
    QVERIFY(child<QLabel>(zone, "zoneFile")->text().endsWith("was not imported."));
    QCOMPARE(fileBytes(home() + "/zones/com.index"), index);
    QCOMPARE(QDir(home() + "/zones").entryList({".import-*"}, QDir::Files | QDir::Hidden),
             QStringList());
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestZoneWindow)
#include "test_zone_window.moc"
