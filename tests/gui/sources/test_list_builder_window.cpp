/*
 * Runs the list builder window end to end against a local HTTP server serving canned search result
 * pages and a local whois simulator. init makes a fresh main window whose settings point both
 * search engines and whois at these servers. Each test picks a search type, text and wanted count
 * in the main window, creates a builder wired to MainWindow::runSourceList as the program wires
 * it, and starts it with the main window's search request. build checks which pages were fetched,
 * the list files, the notice, and that the check run starts only after the notice's OK and queries
 * exactly the harvested names. The other tests cover closing mid-build and search types that have
 * no builder.
 */
#include "WhoisSimServer.h"
#include "core/util/FileHelpers.h"
#include "gui/main/MainWindow.h"
#include "gui/sources/ListBuilderWindow.h"
#include "gui/widgets/WebBrowser.h"
#include "support/FakeHttpServer.h"
#include "support/SourcesTesting.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// pageStart is the result offset whose address the page is served at; text is the page body.
struct ServedPage {
    qint64 pageStart;
    QString text;
};

// The notice the builder shows when its list is written.
QMessageBox *visibleNotice(QWidget *main) {
    for (QMessageBox *box : main->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

// Registration lets QList<ServedPage> be used as a QTest column.
Q_DECLARE_METATYPE(QList<ServedPage>)

class TestListBuilderWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void build_data();
    void build();
    void closingMidBuildCancels();
    void notStartedForOtherTypes();

private:
    // Joins a name to the temporary folder the session works in.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void choose(const QString &caption, const QString &search, int wanted);
    QStringList searchRequests() const;
    ListBuilderWindow *newBuilder();
    QString target(SearchEngine engine, qint64 pageStart) const;

    // Both servers live across all tests and listen once in initTestCase. Each test's settings
    // then point at their ports.
    FakeHttpServer m_http;
    WhoisSimServer m_whois;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CheckSession> m_session; // outlives its window
    std::unique_ptr<MainWindow> m_main;
};

void TestListBuilderWindow::initTestCase() {
    QVERIFY(m_http.listen());
    QVERIFY(m_whois.listen());
}

void TestListBuilderWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>();
    m_settings->write("WhoisHost", QStringLiteral("127.0.0.1:%1").arg(m_whois.port()));
    // The tests compare the queries with the harvested names, one each: no
    // second query for a free one.
    m_settings->write("ConfirmFree", "0");
    m_settings->write("YahooSearchHost", m_http.hostAndPort());
    m_settings->write("GoogleSearchHost", m_http.hostAndPort());
    m_session = std::make_unique<CheckSession>(WorkingFolder(m_dir->path()), m_settings.get());
    m_main = std::make_unique<MainWindow>(m_session.get());
    m_main->checkRun()->setTickInterval(10);
    m_main->load();
    m_main->show();
    // Requests and statistics from loading the window are dropped, so the checks below count only
    // what the builder and its run cause.
    m_http.clearRequests();
    m_whois.resetStatistics();
}

// The main window goes before the session it uses, then the settings. The stored INI settings are
// cleared so the next test starts empty, and the temporary folder is removed last.
void TestListBuilderWindow::cleanup() {
    m_main.reset();
    m_session.reset();
    m_settings.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarvello", "Tarvello").clear();
    m_dir.reset();
}

void TestListBuilderWindow::choose(const QString &caption, const QString &search, int wanted) {
    m_main->chooseSearchType(caption);
    child<QLineEdit>(m_main.get(), "txtSearch")->setText(search);
    // Combo2 selects the wanted count by index; an index of -1 leaves no item selected.
    child<QComboBox>(m_main.get(), "Combo2")->setCurrentIndex(wanted);
}

ListBuilderWindow *TestListBuilderWindow::newBuilder() {
    // Wired to the main window as the program wires it.
    auto *builder = new ListBuilderWindow(
        WorkingFolder(m_dir->path()), SearchEngineHosts::fromSettings(*m_settings), m_main.get());
    connect(builder, &ListBuilderWindow::listWritten, m_main.get(), &MainWindow::runSourceList);
    return builder;
}

QStringList TestListBuilderWindow::searchRequests() const {
    // Only requests whose path starts with /search are counted.
    return m_http.requests().filter(QRegularExpression("^/search"));
}

QString TestListBuilderWindow::target(SearchEngine engine, qint64 pageStart) const {
    return resultPageAddress(engine, m_http.hostAndPort(), "red+car", pageStart)
        .mid(QStringLiteral("http://").size() + m_http.hostAndPort().size());
}

void TestListBuilderWindow::build_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("wanted"); // index of "~N Domains"
    QTest::addColumn<QList<ServedPage>>("pages");
    QTest::addColumn<QList<qint64>>("requested");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("twice"); // every page reports completion twice

    // Each expected name drops the first four characters of its host. Only the a and b hosts are
    // expected, because the c page is never harvested in any row.
    const QStringList a = hostsOf("a", 0, 25), b = hostsOf("b", 0, 25), c = hostsOf("c", 0, 25);
    QStringList ab;
    for (const QString &host : a + b)
        ab << host.mid(4);
    // 40 results: the 100 wanted become 40, reached on the second page.
    const QList<ServedPage> yahoo = {{1, resultPage("1 - 20 of 40 for red car", a)},
                                     {21, resultPage("21 - 40 of 40 for red car", b)},
                                     {41, resultPage("41 - 60 of 40 for red car", c)}};
    QTest::newRow("yahoo, 40 results cut the target")
        << "Yahoo Search" << -1 << yahoo << QList<qint64>{1, 21} << ab << false;
    QTest::newRow("yahoo, a second completion while a page is read")
        << "Yahoo Search" << -1 << yahoo << QList<qint64>{1, 21} << ab << true;
    // 250 results: the third page lacks the marker for 201 - 300 and ends the
    // build unread.
    const QList<ServedPage> google = {
        {1, resultPage("Results <b>1</b> - <b>100</b> of about <b>250</b>. (0.1 s)", a)},
        {101, resultPage("Results <b>101</b> - <b>200</b> of about <b>250</b>. (0.1 s)", b)},
        {201, resultPage("Results <b>201</b> - <b>250</b> of about <b>250</b>. (0.1 s)", c)}};
    QTest::newRow("google, 250 results end at the missing marker")
        << "Google Search" << 3 << google << QList<qint64>{1, 101, 201} << ab << false;
}

void TestListBuilderWindow::build() {
    QFETCH(QString, caption);
    QFETCH(int, wanted);
    QFETCH(QList<ServedPage>, pages);
    QFETCH(QList<qint64>, requested);
    QFETCH(QStringList, names);
    QFETCH(bool, twice);
    SearchEngine engine;
    // Maps the caption to its engine and fails the test if the caption is unknown.
    QVERIFY(searchEngineForCaption(caption, &engine));
    for (const ServedPage &page : pages)
        m_http.setPage(target(engine, page.pageStart), page.text.toUtf8());
    choose(caption, "red car", wanted);

    QPointer<ListBuilderWindow> builder = newBuilder();
    QCOMPARE(builder->objectName(), QStringLiteral("Form3"));
    QCOMPARE(builder->windowTitle(), QStringLiteral("List Builder - Finding domain names..."));
    if (twice) {
        // A repeat of each completion, sent while the page's text is being read.
        WebBrowser *browser = child<WebBrowser>(builder.data(), "WebBrowser1");
        // The flag toggles on each call. The original emission sets it true and re-emits once; the
        // nested emission sets it false and stops. Each completion is therefore repeated exactly
        // once and does not recurse.
        auto repeat = std::make_shared<bool>(false);
        connect(browser, &WebBrowser::documentComplete, browser, [browser, repeat](bool ok) {
            *repeat = !*repeat;
            if (*repeat)
                emit browser->documentComplete(ok);
        });
    }
    builder->show();
    // start returns true only for a search type with an engine, as notStartedForOtherTypes shows.
    QVERIFY(builder->start(m_main->searchRequest()));

    QTRY_VERIFY_WITH_TIMEOUT(visibleNotice(m_main.get()), 60000);
    QMessageBox *notice = visibleNotice(m_main.get());
    QList<qint64> starts;
    // Each recorded request is mapped back to its page start in request order, so the comparison
    // checks both which pages were fetched and their order. The size check also catches repeated
    // requests.
    for (const QString &request : searchRequests()) {
        for (const ServedPage &page : pages) {
            if (request == target(engine, page.pageStart))
                starts << page.pageStart;
        }
    }
    QCOMPARE(starts, requested);
    QCOMPARE(searchRequests().size(), requested.size());

    // The list is the names joined by CRLF with a final CRLF. The same bytes go to
    // BrowserSearch.txt and to a copy named after the engine and search text.
    const QByteArray list = joinCrLf(names) + "\r\n";
    QCOMPARE(fileBytes(path("BrowserSearch.txt")), list);
    QCOMPARE(fileBytes(path("searches/" + engineName(engine) + " red car.txt")), list);
    QCOMPARE(child<QLineEdit>(builder.data(), "Text1")->text(),
             QStringLiteral("Finished! Extracted %1 domain names.").arg(names.size()));
    QVERIFY(!builder->isVisible());
    QCOMPARE(
        notice->text(),
        QStringLiteral("List of %1 unique domains was created successfully!").arg(names.size()));
    QVERIFY(!m_main->checkRun()->isRunning()); // not before the notice is closed

    // Clicking OK starts the run. The word maximum becomes the count of names and the list path
    // becomes BrowserSearch.txt, and the builder then deletes itself.
    notice->button(QMessageBox::Ok)->click();
    QVERIFY(m_main->checkRun()->isRunning());
    QCOMPARE(child<QLineEdit>(m_main.get(), "txtWordMax")->text(), QString::number(names.size()));
    QCOMPARE(m_main->listPath(), path("BrowserSearch.txt"));
    QTRY_VERIFY(builder.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->checkRun()->isRunning(), 20000);
    // The whois server gets each harvested name once and in order, since ConfirmFree is 0.
    QCOMPARE(m_whois.receivedQueries(), names);
}

void TestListBuilderWindow::closingMidBuildCancels() {
    // Many results; the second page is asked for but not answered yet.
    m_http.setPage(target(SearchEngine::Yahoo, 1),
                   resultPage("1 - 20 of 5,000 for red car", hostsOf("a", 0, 20)).toUtf8());
    // The second page is held unanswered, so the builder is still waiting on it when it is closed.
    m_http.holdPage(target(SearchEngine::Yahoo, 21));
    const QByteArray before = fileBytes(path("BrowserSearch.txt"));
    choose("Yahoo Search", "red car", 0);
    child<QLineEdit>(m_main.get(), "txtWordMax")->setText("7");
    QPointer<ListBuilderWindow> builder = newBuilder();
    builder->show();
    QVERIFY(builder->start(m_main->searchRequest()));
    QTRY_VERIFY_WITH_TIMEOUT(searchRequests().size() == 2, 60000);
    // All 20 hosts of the first page have been found before the close.
    QCOMPARE(builder->build()->foundCount(), 20);
    builder->close();
    QTRY_VERIFY(builder.isNull());
    // The held page is released only after the builder is gone. Its late answer must write no
    // list, leave the word maximum at 7, start no run and show no notice.
    m_http.releaseHeld();
    QCOMPARE(fileBytes(path("BrowserSearch.txt")), before);
    QVERIFY(QDir(path("searches")).isEmpty());
    QCOMPARE(child<QLineEdit>(m_main.get(), "txtWordMax")->text(), QStringLiteral("7"));
    QVERIFY(!m_main->checkRun()->isRunning());
    QVERIFY(!visibleNotice(m_main.get()));
}

void TestListBuilderWindow::notStartedForOtherTypes() {
    m_main->chooseSearchType("Full Word List");
    std::unique_ptr<ListBuilderWindow> builder(newBuilder());
    // With a search type that has no engine, start refuses and no build object exists.
    QVERIFY(!builder->start(m_main->searchRequest()));
    QVERIFY(!builder->build());
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestListBuilderWindow)
#include "test_list_builder_window.moc"
