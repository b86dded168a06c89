/*
 * Tests the domain-name creator window against a local simulated whois server, driving it through
 * its named child widgets and checking list contents, status text and file bytes. Before each
 * test, init builds a fresh temporary working folder and points the settings' whois host at the
 * server. It also sets the main window to "Generate names" and opens a creator window whose
 * listWritten signal starts the main window's check run on the written list. Order matters there:
 * the empty Appends.txt is written after the main window loads and before the creator is built,
 * because the creator fills List2 from that file when constructed. Cleanup destroys in reverse, so
 * the session outlives both windows and the folder goes last.
 */
#include "WhoisSimServer.h"
#include "core/util/FileHelpers.h"
#include "gui/main/MainWindow.h"
#include "gui/sources/NameCreatorWindow.h"
#include "support/SourcesTesting.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

// Returns the rows' texts top to bottom; an empty list gives an empty QStringList, so it can be
// compared directly with expected name lists.
QStringList itemsOf(const QListWidget *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

// Each private slot is one Qt Test case; initTestCase runs once, while init and cleanup wrap every
// case, including each data row of blankWordsAreNotAdded.
class TestNameCreatorWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void makeDomainsChecksTheNames();
    void checkBoxesChooseTheNames();
    void blankWordsAreNotAdded_data();
    void blankWordsAreNotAdded();
    void wordsStayInStepWithTheFile();
    void removeWithoutSelectionSays();
    void secondMakeShowsOnlyItsNames();
    void makeDomainsWhileRunningWritesNothing();
    void newUserStartsWithStarterWords();
    void makeDomainsAfterAnotherTypeChecksItsOwnList();
    void saveListAs();
    void benchmarkTenThousandWords();

private:
    // Sends Return to a line edit: in Text2 this adds the typed word and empties the box, in Text1
    // it makes the names, as makeDomainsChecksTheNames shows.
    void press(QWidget *lineEdit);
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Listens once for the whole class; init reads its port and resets its statistics for each
    // test.
    WhoisSimServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CheckSession> m_session; // outlives its window
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<NameCreatorWindow> m_creator;
    // Windows a test builds for itself must be passed here too, or a make writes its file but no
    // check run starts.
    void wire(NameCreatorWindow *creator);
};

void TestNameCreatorWindow::wire(NameCreatorWindow *creator) {
    // As the program wires it: the list written is checked on the main window.
    connect(creator, &NameCreatorWindow::listWritten, m_main.get(), &MainWindow::runSourceList);
}

void TestNameCreatorWindow::initTestCase() {
    // Listening on a free port must succeed before any test, since every check run queries this
    // server.
    QVERIFY(m_server.listen());
}

void TestNameCreatorWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    // The tests count one query per created name: no second query for a free one.
    m_settings->write("ConfirmFree", "0");
    m_session = std::make_unique<CheckSession>(WorkingFolder(m_dir->path()), m_settings.get());
    m_main = std::make_unique<MainWindow>(m_session.get());
    // A short tick interval lets check runs finish inside the 10000 ms waits the tests use.
    m_main->checkRun()->setTickInterval(10);
    m_main->load();
    // The tests start from an empty word list (not the starter words).
    writeWholeFile(path("Appends.txt"), "\r\n");
    // The search type is chosen before the creator exists, so the creator starts against the
    // generated-names list.
    m_main->chooseSearchType("Generate names");
    m_creator = std::make_unique<NameCreatorWindow>(m_main.get());
    wire(m_creator.get());
    m_creator->show();
    // Clears counts from queries made while setting up, so each test sees only its own.
    m_server.resetStatistics();
}

void TestNameCreatorWindow::cleanup() {
    m_creator.reset();
    m_main.reset();
    m_session.reset();
    m_settings.reset();
    // The program's user-scope INI settings are cleared so a value written in one test cannot
    // reach the next.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    m_dir.reset();
}

void TestNameCreatorWindow::press(QWidget *lineEdit) {
    QTest::keyClick(lineEdit, Qt::Key_Return);
}

// Two words plus base B give 2 + 2 × 8 = 18 names: B alone with .com and .net, then per word WB,
// W-B, BW and B-W, each with both endings. The file holds them CR LF joined with one blank line
// after, and the main window's txtWordMax shows the same count.
void TestNameCreatorWindow::makeDomainsChecksTheNames() {
    QCOMPARE(m_creator->objectName(), QStringLiteral("frmMake"));
    QCOMPARE(m_creator->windowTitle(), QStringLiteral("Domain Name Creator"));
    QCOMPARE(child<QListWidget>(m_creator.get(), "List2")->count(), 0);
    for (const char *word : {"W1", "W2"}) {
        child<QLineEdit>(m_creator.get(), "Text2")->setText(word);
        press(child<QLineEdit>(m_creator.get(), "Text2"));
    }
    QCOMPARE(child<QLineEdit>(m_creator.get(), "Text2")->text(), QString());
    child<QLineEdit>(m_creator.get(), "Text1")->setText("B");
    press(child<QLineEdit>(m_creator.get(), "Text1"));

    // The base word on its own first, then each word's eight forms.
    const QStringList names = {"B.com",    "B.net",    "W1B.com",  "W1B.net",  "W1-B.com",
                               "W1-B.net", "BW1.com",  "BW1.net",  "B-W1.com", "B-W1.net",
                               "W2B.com",  "W2B.net",  "W2-B.com", "W2-B.net", "BW2.com",
                               "BW2.net",  "B-W2.com", "B-W2.net"};
    QCOMPARE(itemsOf(child<QListWidget>(m_creator.get(), "List1")), names);
    QCOMPARE(child<QLineEdit>(m_creator.get(), "txtStatus")->text(),
             QStringLiteral("Created 18 Domains..."));
    QCOMPARE(fileBytes(path("CreatedDomains.txt")), joinCrLf(names) + "\r\n");
    QCOMPARE(child<QLineEdit>(m_main.get(), "txtWordMax")->text(), QStringLiteral("18"));
    QVERIFY(m_main->checkRun()->isRunning());
    // The make button stays enabled while the run started by this make is still going.
    QVERIFY(child<QPushButton>(m_creator.get(), "Command1")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->checkRun()->isRunning(), 10000);
    const CheckRun::Totals totals = m_main->checkRun()->totals();
    QCOMPARE(totals.free + totals.taken + totals.unchecked, 18);
}

// The leading blank line in Appends.txt is skipped, and "my own" loses its space when joined to
// the base. With .COM, chkAdd0 and chkAdd2 unticked, only the base-then-word form is made, so 1 +
// 2 names all end in .net.
void TestNameCreatorWindow::checkBoxesChooseTheNames() {
    writeWholeFile(path("Appends.txt"), "\r\nmy own\r\nbest\r\n");
    NameCreatorWindow creator(m_main.get());
    wire(&creator);
    QCOMPARE(itemsOf(child<QListWidget>(&creator, "List2")), (QStringList{"my own", "best"}));
    QVERIFY(!child<QCheckBox>(&creator, "chkExt2")->isVisible());
    child<QLineEdit>(&creator, "Text1")->setText("shop");
    child<QCheckBox>(&creator, "chkExt0")->setChecked(false);
    child<QCheckBox>(&creator, "chkAdd0")->setChecked(false);
    child<QCheckBox>(&creator, "chkAdd2")->setChecked(false);
    child<QPushButton>(&creator, "Command1")->click();
    QCOMPARE(itemsOf(child<QListWidget>(&creator, "List1")),
             (QStringList{"shop.net", "shopmyown.net", "shopbest.net"}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->checkRun()->isRunning(), 10000);

    // Hyphens alone add no forms: the base word is all there is.
    child<QCheckBox>(&creator, "chkExt0")->setChecked(true);
    // Only chkAdd2 ticked gives no word forms, so the result is the base word with both endings.
    child<QCheckBox>(&creator, "chkAdd1")->setChecked(false);
    child<QCheckBox>(&creator, "chkAdd2")->setChecked(true);
    child<QPushButton>(&creator, "Command1")->click();
    QCOMPARE(itemsOf(child<QListWidget>(&creator, "List1")), (QStringList{"shop.com", "shop.net"}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->checkRun()->isRunning(), 10000);

    // No ending ticked makes no name: nothing is written and no run starts.
    const QByteArray before = fileBytes(path("CreatedDomains.txt"));
    child<QCheckBox>(&creator, "chkExt0")->setChecked(false);
    child<QCheckBox>(&creator, "chkExt1")->setChecked(false);
    // The spy confirms that no run was started and stopped behind the refused make.
    QSignalSpy stopped(m_main->checkRun(), &CheckRun::stopped);
    child<QPushButton>(&creator, "Command1")->click();
    QVERIFY(!m_main->checkRun()->isRunning());
    QCOMPARE(child<QLineEdit>(&creator, "txtStatus")->text(),
             QStringLiteral("No names: tick .COM or .NET."));
    QCOMPARE(fileBytes(path("CreatedDomains.txt")), before);
    QCOMPARE(stopped.count(), 0);
}

// Three blank inputs, each run through the whole test with a fresh window from init.
void TestNameCreatorWindow::blankWordsAreNotAdded_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
    QTest::newRow("tab") << "\t";
}

// A blank word is neither listed nor written, so Appends.txt keeps the single CR LF that init
// wrote.
void TestNameCreatorWindow::blankWordsAreNotAdded() {
    QFETCH(QString, typed);
    child<QLineEdit>(m_creator.get(), "Text2")->setText(typed);
    child<QToolButton>(m_creator.get(), "cmdAdd")->click();
    QCOMPARE(child<QListWidget>(m_creator.get(), "List2")->count(), 0);
    QCOMPARE(fileBytes(path("Appends.txt")), QByteArray("\r\n"));
    // An empty word list: only the base word, and the window says how to get more.
    child<QLineEdit>(m_creator.get(), "Text1")->setText("shop");
    child<QPushButton>(m_creator.get(), "Command1")->click();
    QCOMPARE(child<QLineEdit>(m_creator.get(), "txtStatus")->text(),
             QStringLiteral("Created 2 Domains... Add prefixes or suffixes for more."));
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->checkRun()->isRunning(), 10000);
    // No base word: refused, with a message, and no run of nothing starts.
    child<QLineEdit>(m_creator.get(), "Text1")->setText("  ");
    child<QPushButton>(m_creator.get(), "Command1")->click();
    QVERIFY(!m_main->checkRun()->isRunning());
    QCOMPARE(child<QLineEdit>(m_creator.get(), "txtStatus")->text(),
             QStringLiteral("Enter a base word first."));
    auto *box = m_creator->findChild<QMessageBox *>();
    QVERIFY(box);
    // The refusal's message box is closed here so it does not stay open into the next data row.
    box->close();
}

// Duplicates are accepted, so the file gets best, new, best after init's blank line. Removing row
// 2 (the second best) takes both best lines from the file.
void TestNameCreatorWindow::wordsStayInStepWithTheFile() {
    for (const char *word : {"best", "new", "best"}) {
        child<QLineEdit>(m_creator.get(), "Text2")->setText(word);
        child<QToolButton>(m_creator.get(), "cmdAdd")->click();
    }
    QCOMPARE(fileBytes(path("Appends.txt")), QByteArray("\r\nbest\r\nnew\r\nbest\r\n"));
    child<QListWidget>(m_creator.get(), "List2")->setCurrentRow(2);
    child<QToolButton>(m_creator.get(), "cmdSub")->click();
    // Both lines leave the file; one entry stays in the list.
    QCOMPARE(fileBytes(path("Appends.txt")), QByteArray("\r\nnew\r\n\r\n"));
    QCOMPARE(itemsOf(child<QListWidget>(m_creator.get(), "List2")), (QStringList{"best", "new"}));
    // A window opened afterwards reads the file, so only "new" survives there.
    NameCreatorWindow reopened(m_main.get());
    wire(&reopened);
    QCOMPARE(itemsOf(child<QListWidget>(&reopened, "List2")), QStringList{"new"});
}

// With no row selected, remove changes neither the list nor the file and shows the message box
// instead.
void TestNameCreatorWindow::removeWithoutSelectionSays() {
    child<QLineEdit>(m_creator.get(), "Text2")->setText("best");
    child<QToolButton>(m_creator.get(), "cmdAdd")->click();
    child<QListWidget>(m_creator.get(), "List2")->clearSelection();
    child<QToolButton>(m_creator.get(), "cmdSub")->click();
    auto *box = m_creator->findChild<QMessageBox *>();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("You must first select an item to remove from the list."));
    QCOMPARE(child<QListWidget>(m_creator.get(), "List2")->count(), 1);
    QCOMPARE(fileBytes(path("Appends.txt")), QByteArray("\r\nbest\r\n"));
    box->close();
}

// Only chkAdd0 and .COM stay ticked, so word "a" gives base.com and abase.com. The run is stopped
// so the second make is not refused as running. List1 and the file are then replaced rather than
// appended to.
void TestNameCreatorWindow::secondMakeShowsOnlyItsNames() {
    writeWholeFile(path("Appends.txt"), "a\r\n");
    NameCreatorWindow creator(m_main.get());
    wire(&creator);
    child<QCheckBox>(&creator, "chkAdd1")->setChecked(false);
    child<QCheckBox>(&creator, "chkAdd2")->setChecked(false);
    child<QCheckBox>(&creator, "chkExt1")->setChecked(false);
    child<QLineEdit>(&creator, "Text1")->setText("one");
    child<QPushButton>(&creator, "Command1")->click();
    m_main->stopRun();
    child<QLineEdit>(&creator, "Text1")->setText("two");
    child<QPushButton>(&creator, "Command1")->click();
    // The list shows what the check reads: the second make's names only.
    QCOMPARE(itemsOf(child<QListWidget>(&creator, "List1")), (QStringList{"two.com", "atwo.com"}));
    QCOMPARE(fileBytes(path("CreatedDomains.txt")), QByteArray("two.com\r\natwo.com\r\n\r\n"));
}

// One word gives 2 + 8 = 10 names. A second make while the first run goes on is refused with a
// status containing "running" and leaves the file, List1 and txtWordMax as the first make set
// them.
void TestNameCreatorWindow::makeDomainsWhileRunningWritesNothing() {
    writeWholeFile(path("Appends.txt"), "a\r\n");
    child<QLineEdit>(m_creator.get(), "Text1")->setText("one");
    child<QPushButton>(m_creator.get(), "Command1")->click();
    QVERIFY(m_main->checkRun()->isRunning());
    const QByteArray running = fileBytes(path("CreatedDomains.txt"));
    child<QLineEdit>(m_creator.get(), "Text1")->setText("two");
    child<QPushButton>(m_creator.get(), "Command1")->click();
    QVERIFY(child<QLineEdit>(m_creator.get(), "txtStatus")->text().contains("running"));
    QCOMPARE(fileBytes(path("CreatedDomains.txt")), running);
    QCOMPARE(child<QListWidget>(m_creator.get(), "List1")->count(), 10);
    QCOMPARE(child<QLineEdit>(m_main.get(), "txtWordMax")->text(), QStringLiteral("10"));
}

// CustWordNum 5 would start the custom list at its fifth entry. Making names switches the main
// window back to "Generate names" and CreatedDomains.txt, and the total of 10 shows that list was
// checked from its first entry.
void TestNameCreatorWindow::makeDomainsAfterAnotherTypeChecksItsOwnList() {
    // After a custom list stopped at 5, the main window proposes entry 5.
    const QString custom = path("mine.txt");
    writeWholeFile(custom, "x1\r\nx2\r\nx3\r\nx4\r\nx5\r\nx6\r\n\r\n");
    m_settings->write("CustWordNum", "5");
    m_main->setListFileChooser([&](const QString &) { return custom; });
    m_main->chooseSearchType("Custom List");
    writeWholeFile(path("Appends.txt"), "a\r\n");
    child<QLineEdit>(m_creator.get(), "Text1")->setText("b");
    child<QPushButton>(m_creator.get(), "Command1")->click();
    QCOMPARE(child<QComboBox>(m_main.get(), "Combo1")->currentText(),
             QStringLiteral("Generate names"));
    QCOMPARE(m_main->listPath(), path("CreatedDomains.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->checkRun()->isRunning(), 10000);
    // From its first entry: all ten names ended (b.com and b.net, the one-
    // letter names, included).
    const CheckRun::Totals t = m_main->checkRun()->totals();
    QCOMPARE(t.free + t.taken + t.unchecked, 10);
}

// Command2 proposes CustomLists/<base word>.txt under the working folder and copies
// CreatedDomains.txt byte for byte to the chosen path.
void TestNameCreatorWindow::saveListAs() {
    writeWholeFile(path("CreatedDomains.txt"), "a.com\r\n\r\n");
    QString proposed;
    QString answer = path("kept.txt");
    m_creator->setSaveFileChooser([&](const QString &p) {
        proposed = p;
        return answer;
    });
    child<QLineEdit>(m_creator.get(), "Text1")->setText("shop");
    child<QPushButton>(m_creator.get(), "Command2")->click();
    QCOMPARE(proposed, path("CustomLists") + "/shop.txt");
    QCOMPARE(fileBytes(path("kept.txt")), QByteArray("a.com\r\n\r\n"));

    // An empty answer from the chooser counts as cancel, so the folder's file list must stay the
    // same.
    answer.clear(); // cancelled: nothing is copied
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
    child<QPushButton>(m_creator.get(), "Command2")->click();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
}

// A fresh folder with no Appends.txt gets the starter words when the main window loads, and a new
// creator lists them.
void TestNameCreatorWindow::newUserStartsWithStarterWords() {
    QTemporaryDir fresh;
    CheckSession mainSession(WorkingFolder(fresh.path()), m_settings.get());
    MainWindow main(&mainSession);
    main.load();
    NameCreatorWindow creator(&main);
    QCOMPARE(itemsOf(child<QListWidget>(&creator, "List2")), kStarterAppendWords);
    // A word list of the user's own is never replaced.
    writeWholeFile(fresh.path() + "/Appends.txt", "mine\r\n");
    CheckSession againSession(WorkingFolder(fresh.path()), m_settings.get());
    MainWindow again(&againSession);
    again.load();
    QCOMPARE(fileBytes(fresh.path() + "/Appends.txt"), QByteArray("mine\r\n"));
}

// Skipped unless TARVELLO_BENCH is set. It times createDomainNames alone, then the whole button
// click on the same 10000 words, so the difference shows the cost of the list box, the file and
// the run start.
void TestNameCreatorWindow::benchmarkTenThousandWords() {
    if (qEnvironmentVariableIsEmpty("TARVELLO_BENCH"))
        QSKIP("a benchmark: run bench/creator.sh");
    QStringList words;
    for (int i = 0; i < 10000; ++i)
        words << QStringLiteral("word%1").arg(i);
    writeWholeFile(path("Appends.txt"), joinCrLf(words));
    NameCreatorWindow creator(m_main.get());
    wire(&creator);
    creator.show();
    child<QLineEdit>(&creator, "Text1")->setText("base");
    QElapsedTimer timer;
    timer.start();
    const QStringList names = createDomainNames("base", words, CreatorOptions());
    const qint64 core = timer.nsecsElapsed();
    timer.restart();
    child<QPushButton>(&creator, "Command1")->click();
    const qint64 window = timer.nsecsElapsed();
    // 1 base word × 2 endings + 10000 words × 8 forms = 80002. Matching counts show the window's
    // default ticks and CreatorOptions() make the same set.
    QCOMPARE(child<QListWidget>(&creator, "List1")->count(), 80002);
    QCOMPARE(names.size(), 80002);
    qInfo("names: 80002 (the base word, then 10000 words x 8 forms)");
    qInfo("generation alone: %.1f ms", core / 1e6);
    qInfo("Make Domains! (generation, list box, file, run start): %.1f ms", window / 1e6);
}

// The test main is built with a QApplication, since the windows under test need a widget
// application.
TARVELLO_TEST_MAIN_WITH(QApplication, TestNameCreatorWindow)
#include "test_name_creator_window.moc"
