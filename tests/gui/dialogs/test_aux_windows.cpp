/*
 * Tests four helper windows: the WHOIS window, the help window, the file backup notice and the
 * website window. The WHOIS tests send the window's lookup to an in-process fake server on the
 * loopback address and check the text it shows while working, after an answer and after a failure.
 * The help tests load a rich text help file, check that its formatting survives, and check that
 * the "Show at Startup" box reads and writes the settings store. The cleanup step runs after every
 * test and clears the user-scope settings file and all top-level windows, so no row or test sees
 * state left by another.
 */
#include "FakeWhoisServer.h"
#include "WhoisSimServer.h"
#include "core/util/Branding.h"
#include "core/util/SettingsStore.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/NoticeWindow.h"
#include "gui/dialogs/WebsiteWindow.h"
#include "gui/dialogs/WhoisWindow.h"
#include "gui/widgets/WebBrowser.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Every lookup in these tests goes to the local fake server on the given port, never to a real
// registry.
WhoisEndpoint localEndpoint(quint16 port) {
    return WhoisEndpoint::parse(QStringLiteral("127.0.0.1:%1").arg(port));
}

// Replaces each CRLF pair with LF, so "a\r\nb" becomes "a\nb" and a shown text compares equal to
// the raw answer whichever line ends either side uses.
QString normalised(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Returns the first visible message box among the top-level widgets, or nullptr if there is none;
// the help window reports a missing file with a box it does not return, so the test has to find it
// this way.
QMessageBox *visibleMessageBox() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TestAuxWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void whoisWindowShowsTheRegistryAnswer_data();
    void whoisWindowShowsTheRegistryAnswer();
    void whoisWindowSaysWhileAndWhenItFails_data();
    void whoisWindowSaysWhileAndWhenItFails();
    void emptyNameSendsABareLineEnd();
    void helpWindowShowsTheHelpFile();
    void showAtStartupFollowsTheSetting_data();
    void showAtStartupFollowsTheSetting();
    void missingHelpFileIsReported();
    void noticeWindowClosesWithOk_data();
    void noticeWindowClosesWithOk();
    void websiteWindowFillsWithTheVendorPage();
};

void TestAuxWindows::cleanup() {
    // Wipes the settings file named after the version's product name, which holds the "showHelp"
    // key that the help tests write. Closing every top-level window also removes any message box
    // still left from the missing-file test.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", versionProductName()).clear();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

// Two registered answers in different formats and one not-found answer; the window shows each of
// them word for word and gives no verdict.
void TestAuxWindows::whoisWindowShowsTheRegistryAnswer_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("registered, current format") << FakeWhoisServer::fixture("registered-1.txt");
    QTest::newRow("registered, old format") << FakeWhoisServer::fixture("registered-3.txt");
    QTest::newRow("free: shown like any other") << FakeWhoisServer::fixture("notfound-2.txt");
}

void TestAuxWindows::whoisWindowShowsTheRegistryAnswer() {
    QFETCH(QByteArray, answer);
    FakeWhoisServer server(answer);
    QVERIFY(server.isListening());
    // The third argument is the lookup's time limit in milliseconds, matching the "0.3 seconds"
    // that a limit of 300 produces in the failure rows.
    WhoisWindow window("google.com", localEndpoint(server.serverPort()), 5000);
    QSignalSpy done(&window, &WhoisWindow::lookupDone);
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("frmWhois"));
    QCOMPARE(window.windowTitle(), QStringLiteral("WHOIS Information"));
    // A fixed-size window whose text area fills the whole client rectangle.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.text1->geometry(), window.rect());
    QVERIFY(done.wait(5000));
    // The query is the name followed by CRLF.
    QCOMPARE(server.lastQuery(), QByteArray("google.com\r\n"));
    QCOMPARE(normalised(window.text()), normalised(QString::fromLatin1(answer)));
}

// A refused connection shows "failed". A server that never closes and one that stays silent both
// run into the 300 ms limit. A name that contains a line break is refused before any connection is
// made.
void TestAuxWindows::whoisWindowSaysWhileAndWhenItFails_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown");
    QTest::newRow("server refuses") << "example.com"
                                    << "refused"
                                    << "failed";
    QTest::newRow("answer without the close") << "example.com"
                                              << "never-close"
                                              << "no answer within 0.3 seconds";
    QTest::newRow("server silent") << "example.com"
                                   << "silent"
                                   << "no answer within 0.3 seconds";
    QTest::newRow("line break in the name") << "a.com\nb.com"
                                            << ""
                                            << "control character";
}

void TestAuxWindows::whoisWindowSaysWhileAndWhenItFails() {
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    WhoisSimServer server;
    QVERIFY(server.listen());
    server.setLatency(20);
    // For "refused", the test closes the server right after listen, so connecting to that port
    // fails.
    if (fault == "refused")
        server.close();
    else if (fault == "never-close")
        server.setFault(WhoisSimServer::Fault::NeverClose);
    else if (fault == "silent")
        server.setFault(WhoisSimServer::Fault::Silent);
    WhoisWindow window(name, localEndpoint(server.port()), 300);
    QSignalSpy done(&window, &WhoisWindow::lookupDone);
    window.show();
    // A rejected name ends the lookup at once: no query reaches the server and the final text is
    // already there, so the test does not wait for lookupDone.
    if (fault.isEmpty()) {
        QCOMPARE(server.queriesReceived(), 0);
    } else {
        // Right after show, the text is the progress line, holding the name and the loopback
        // address with its port.
        QCOMPARE(window.text(),
                 QStringLiteral("Looking up %1 at 127.0.0.1:%2 ...").arg(name).arg(server.port()));
        QVERIFY(done.wait(5000));
    }
    QVERIFY2(window.text().contains("The WHOIS lookup of " + name), qPrintable(window.text()));
    QVERIFY2(window.text().contains(shown), qPrintable(window.text()));
    // What arrived before the time ran out is shown too.
    if (fault == "never-close")
        QVERIFY(window.text().contains("Domain Name: EXAMPLE.COM"));
}

// An empty name still sends a query: a bare CRLF line, answered without a failure message.
void TestAuxWindows::emptyNameSendsABareLineEnd() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    WhoisWindow window(QString(), localEndpoint(server.port()), 5000);
    QSignalSpy done(&window, &WhoisWindow::lookupDone);
    // show() is never called, so the lookup must start when the window is constructed.
    QVERIFY(done.wait(5000));
    QCOMPARE(server.receivedLines(), QList<QByteArray>{"\r\n"});
    QVERIFY(!window.text().contains("failed"));
    QVERIFY(!window.text().isEmpty());
}

// The window is created on the heap and watched through a QPointer. Closing it must delete it,
// which the last line checks.
void TestAuxWindows::helpWindowShowsTheHelpFile() {
    SettingsStore settings;
    auto *help = new HelpWindow(QStringLiteral(TARVELLO_BIN_DIR "/Help.rtf"), &settings);
    QPointer<HelpWindow> guard(help);
    QVERIFY(help->load());
    help->show();
    QCOMPARE(help->objectName(), QStringLiteral("Form8"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Readme/Help"));
    // An ordinary top-level window: other windows can come in front of it.
    QVERIFY(!(help->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(help->isWindow());
    QVERIFY(!help->parentWidget());
    QCOMPARE(help->minimumSize(), help->maximumSize());

    const QTextDocument *doc = help->rtf1->document();
    const QTextBlock title = doc->firstBlock();
    QCOMPARE(title.text(), QStringLiteral("Tarvello Help"));
    QCOMPARE(title.blockFormat().headingLevel(), 1);
    QCOMPARE(title.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    bool italic = false, indented = false;
    // Scans every block and every fragment, so a single italic run and a single indented paragraph
    // anywhere in the document are enough.
    for (QTextBlock b = doc->begin(); b != doc->end(); b = b.next()) {
        indented = indented || b.blockFormat().leftMargin() > 0;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            italic = italic || it.fragment().charFormat().fontItalic();
    }
    QVERIFY(italic && indented);
    QVERIFY(doc->toPlainText().contains("WhoisHost=127.0.0.1:4343"));

    // "Show at Startup" is stored at once, under the version's product name.
    QVERIFY(help->Check1->isChecked());
    QCOMPARE(help->Check1->text(), QStringLiteral("Show at Startup"));
    // Each click toggles the box and writes the new value at once, before the window closes.
    help->Check1->click();
    QCOMPARE(settings.readFor(versionProductName(), "showHelp"), QStringLiteral("0"));
    help->Check1->click();
    QCOMPARE(settings.readFor(versionProductName(), "showHelp"), QStringLiteral("1"));
    help->close();
    // Deletion after close is deferred to the event loop, so the check polls until the pointer
    // clears.
    QTRY_VERIFY(guard.isNull());
}

// Only "0" unchecks the box. An absent value, "1" and a non-number such as "yes" all leave it
// checked.
void TestAuxWindows::showAtStartupFollowsTheSetting_data() {
    QTest::addColumn<QString>("showHelp");
    QTest::addColumn<bool>("checked");
    QTest::newRow("absent") << "" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("not a number: as designed") << "yes" << true;
}

void TestAuxWindows::showAtStartupFollowsTheSetting() {
    QFETCH(QString, showHelp);
    QFETCH(bool, checked);
    SettingsStore settings;
    if (!showHelp.isEmpty())
        settings.writeFor(versionProductName(), "showHelp", showHelp);
    HelpWindow help(QStringLiteral(TARVELLO_BIN_DIR "/Help.rtf"), &settings);
    // The window lives on the stack, so delete-on-close is turned off; otherwise a close would
    // delete a stack object.
    help.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(help.load());
    QCOMPARE(help.Check1->isChecked(), checked);
}

void TestAuxWindows::missingHelpFileIsReported() {
    SettingsStore settings;
    QTemporaryDir empty;
    auto *help = new HelpWindow(empty.filePath("Help.rtf"), &settings);
    QPointer<HelpWindow> guard(help);
    // The temporary directory is empty, so the path does not exist and load() fails.
    QVERIFY(!help->load());
    QMessageBox *box = visibleMessageBox();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Help file 'Help.rtf' not found."));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!box->isModal());
    // The help window deletes itself while the non-modal box stays open; the box is closed by hand
    // afterwards.
    QTRY_VERIFY(guard.isNull());
    box->close();
}

void TestAuxWindows::noticeWindowClosesWithOk_data() {
    QTest::addColumn<QString>("product");
    QTest::newRow("the program's name") << modBranding().productName;
    QTest::newRow("another brand") << QStringLiteral("Namefinder");
}

void TestAuxWindows::noticeWindowClosesWithOk() {
    QFETCH(QString, product);
    auto *notice = new NoticeWindow(product);
    QPointer<NoticeWindow> guard(notice);
    notice->show();
    QCOMPARE(notice->objectName(), QStringLiteral("Form2"));
    QCOMPARE(notice->windowTitle(), QStringLiteral("File backup"));
    // The product name passed in is placed into the message just before the overflow directory.
    QCOMPARE(notice->Label1->text(),
             QStringLiteral("One of your lists has reached 20000 entries.  They have been saved "
                            "and cleared.  You may find your backed up lists in the ") +
                 product + QStringLiteral(" /overflow/ directory."));
    QCOMPARE(notice->Command1->text(), QStringLiteral("Ok"));
    QVERIFY(!notice->isModal());
    notice->Command1->click();
    QVERIFY(!notice->isVisible());
    QTRY_VERIFY(guard.isNull());
}

// The website window opens maximized on the branding web address. The embedded browser loads that
// address and fills the client area both when maximized and after a resize to 640 by 480.
void TestAuxWindows::websiteWindowFillsWithTheVendorPage() {
    auto *site = new WebsiteWindow;
    QPointer<WebsiteWindow> guard(site);
    site->showMaximized();
    const QString address = modBranding().webAddress;
    QCOMPARE(site->objectName(), QStringLiteral("frmWebsite"));
    QCOMPARE(site->windowTitle(), address);
    QVERIFY(site->windowState() & Qt::WindowMaximized);
    QTRY_COMPARE(site->WebBrowser1->url(), QUrl(address));
    QTRY_COMPARE(site->WebBrowser1->geometry(), site->rect());
    site->showNormal();
    site->resize(640, 480);
    QTRY_COMPARE(site->WebBrowser1->geometry(), QRect(0, 0, 640, 480));
    site->close();
    QTRY_VERIFY(guard.isNull());
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestAuxWindows)
#include "test_aux_windows.moc"
