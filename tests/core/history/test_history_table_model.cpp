// The results table over a small history: each filter lets through exactly
// its rows, each column sorts both ways, and pages past the first read the
// rows that follow.
#include "core/history/HistoryTableModel.h"
#include "core/history/HistoryWriter.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// Milliseconds since the epoch at 09:00 local time on day d of one fixed month. Higher days are
// later, so the day numbers set the newest-first order and the since filter.
qint64 day(int d) {
    return QDateTime(QDate(2026, 5, d), QTime(9, 0)).toMSecsSinceEpoch();
}

// One fixture record. The verdict word is parsed by parseVerdictWord, and decidedBy may be empty.
struct Row {
    const char *name;
    const char *verdict;
    const char *decidedBy;
    int day;
    const char *source;
};

// The fixture: names of different lengths, verdicts, deciders and days.
const Row kRows[] = {
    {"abc.com", "free", "whois", 1, "custom list a.txt"},
    {"abcdef.com", "taken", "dns", 2, "custom list a.txt"},
    {"xn--bcher-kva.com", "free", "rdap", 3, "Google Search"},
    {"zz.net", "taken", "zone", 4, "custom list b.txt"},
    {"bad..com", "unchecked", "", 5, "custom list b.txt"},
    {"abc.com", "taken", "history", 6, "custom list a.txt"},
    {"a_b%.com", "free", "whois", 7, "Name Creator"},
};

// The display text of one column for every row, in view order. It defaults to the name column,
// which the filter rows compare.
QStringList column(const HistoryTableModel &model, int col = HistoryTableModel::NameColumn) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, col)).toString();
    return out;
}

} // namespace

class TestHistoryTableModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filters_data();
    void filters();
    void sorts_data();
    void sorts();
    void pagesFollowEachOther();
    void dragAndCsvCarryTheRows();

private:
    // This temporary folder holds the history file built once in initTestCase. Every test then
    // opens its own model on that file.
    QTemporaryDir m_dir;
    QString m_path;
};

// All seven fixture records are written through HistoryWriter before any test reads them.
void TestHistoryTableModel::initTestCase() {
    m_path = m_dir.filePath("history.sqlite");
    HistoryWriter writer;
    QVERIFY(writer.open(m_path));
    for (const Row &row : kRows) {
        HistoryRecord r;
        r.name = QString::fromLatin1(row.name);
        // Each fixture word must parse, or the fixture stops here.
        QVERIFY(parseVerdictWord(QString::fromLatin1(row.verdict), &r.verdict));
        // The punycode name gets its decoded form, unchecked rows get none, and every other row
        // repeats its name. The "bü" and "b*r.com" rows depend on this.
        r.unicode = r.name == "xn--bcher-kva.com"                    ? QStringLiteral("bücher.com")
                    : r.verdict == HistoryRecord::Verdict::Unchecked ? QString()
                                                                     : r.name;
        // Only the unchecked row has a reason. The verdict column shows it after "no verdict: ".
        r.reason =
            r.verdict == HistoryRecord::Verdict::Unchecked ? "never sent: an empty label" : "";
        r.decidedBy = QString::fromLatin1(row.decidedBy);
        r.source = QString::fromLatin1(row.source);
        r.at = day(row.day);
        writer.add(r);
    }
}

// Each row sets one HistoryFilter, and an empty text or zero value applies no limit there, as the
// "all" row shows. Names are listed newest first.
void TestHistoryTableModel::filters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("decidedBy");
    QTest::addColumn<int>("sinceDay");
    QTest::addColumn<QStringList>("names"); // newest first
    QTest::newRow("all") << "" << 0 << 0 << ""
                         << "" << 0
                         << QStringList{"a_b%.com",          "abc.com",    "bad..com", "zz.net",
                                        "xn--bcher-kva.com", "abcdef.com", "abc.com"};
    QTest::newRow("part of the name") << "bcd" << 0 << 0 << ""
                                      << "" << 0 << QStringList{"abcdef.com"};
    // Letter case is ignored, and the free verdict keeps only the day-1 abc.com, not the taken one
    // from day 6.
    QTest::newRow("letter case ignored") << "ABC" << 0 << 0 << "free"
                                         << "" << 0 << QStringList{"abc.com"};
    QTest::newRow("Unicode form") << "bü" << 0 << 0 << ""
                                  << "" << 0 << QStringList{"xn--bcher-kva.com"};
    QTest::newRow("ASCII part of a Unicode name") << "cher" << 0 << 0 << ""
                                                  << "" << 0 << QStringList{"xn--bcher-kva.com"};
    // Here only the Unicode form "bücher.com" fits, since "xn--bcher-kva.com" does not end in
    // "r.com".
    QTest::newRow("pattern over the Unicode form") << "b*r.com" << 0 << 0 << ""
                                                   << "" << 0 << QStringList{"xn--bcher-kva.com"};
    QTest::newRow("pattern") << "abc*" << 0 << 0 << ""
                             << "" << 0 << QStringList{"abc.com", "abcdef.com", "abc.com"};
    QTest::newRow("pattern with ?") << "??.net" << 0 << 0 << ""
                                    << "" << 0 << QStringList{"zz.net"};
    // If _ and % were wildcards, "abc.com" and "abcdef.com" would match too. Only a_b%.com does,
    // so they are taken as plain letters.
    QTest::newRow("% and _ are letters") << "_b%" << 0 << 0 << ""
                                         << "" << 0 << QStringList{"a_b%.com"};
    // Length counts the first label: a_b% is 4, abc and bad are 3, zz is 2, and abcdef is 6. So
    // 4..5 keeps one name.
    QTest::newRow("length range") << "" << 4 << 5 << ""
                                  << "" << 0 << QStringList{"a_b%.com"};
    QTest::newRow("length 3") << "" << 3 << 3 << ""
                              << "" << 0 << QStringList{"abc.com", "bad..com", "abc.com"};
    // bücher counts 6 letters, not the 13 of its punycode label, so it joins abcdef.
    QTest::newRow("length of the Unicode label")
        << "" << 6 << 6 << ""
        << "" << 0 << QStringList{"xn--bcher-kva.com", "abcdef.com"};
    QTest::newRow("free") << "" << 0 << 0 << "free"
                          << "" << 0 << QStringList{"a_b%.com", "xn--bcher-kva.com", "abc.com"};
    QTest::newRow("no verdict") << "" << 0 << 0 << "unchecked"
                                << "" << 0 << QStringList{"bad..com"};
    QTest::newRow("decided by history") << "" << 0 << 0 << ""
                                        << "history" << 0 << QStringList{"abc.com"};
    // zz.net, written at 09:00 on day 4, is kept, so a record at the since time itself passes.
    // abcdef.com from day 2 does not.
    QTest::newRow("since") << "" << 0 << 0 << "taken"
                           << "" << 4 << QStringList{"abc.com", "zz.net"};
    // A text that matches nothing gives an empty table, not an error.
    QTest::newRow("nothing") << "nosuch" << 0 << 0 << ""
                             << "" << 0 << QStringList{};
}

void TestHistoryTableModel::filters() {
    QFETCH(QString, text);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(QString, verdict);
    QFETCH(QString, decidedBy);
    QFETCH(int, sinceDay);
    QFETCH(QStringList, names);
    HistoryTableModel model;
    // If open fails, the model's own error text is shown with the failure.
    QVERIFY2(model.open(m_path), qPrintable(model.error()));
    HistoryFilter f;
    f.text = text;
    f.minLength = minLength;
    f.maxLength = maxLength;
    f.verdict = verdict;
    f.decidedBy = decidedBy;
    // A day is converted to that day's 09:00 stamp, the same time the fixture records carry. Zero
    // stays 0, meaning no lower bound.
    f.since = sinceDay > 0 ? day(sinceDay) : 0;
    model.setFilter(f);
    QCOMPARE(column(model), names);
}

// Each row names a column and a direction, and gives that column's texts in the expected order.
void TestHistoryTableModel::sorts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("shown"); // the sorted column's texts
    // '_' sorts before 'b', so a_b%.com leads, and both abc.com rows sit together.
    QTest::newRow("name") << int(HistoryTableModel::NameColumn) << true
                          << QStringList{"a_b%.com", "abc.com",           "abc.com", "abcdef.com",
                                         "bad..com", "xn--bcher-kva.com", "zz.net"};
    // The length column shows 6 for bücher.com, its Unicode label.
    QTest::newRow("length, longest first") << int(HistoryTableModel::LengthColumn) << false
                                           << QStringList{"6", "6", "4", "3", "3", "3", "2"};
    // After free and taken comes the unchecked row, shown with its reason.
    QTest::newRow("verdict") << int(HistoryTableModel::VerdictColumn) << true
                             << QStringList{"free",
                                            "free",
                                            "free",
                                            "taken",
                                            "taken",
                                            "taken",
                                            "no verdict: never sent: an empty label"};
    // The column shows display names such as DNS, RDAP and WHOIS for the stored words, with the
    // empty decider first. The order is alphabetical regardless of letter case.
    QTest::newRow("decided by") << int(HistoryTableModel::DecidedByColumn) << true
                                << QStringList{"",      "DNS",   "history", "RDAP",
                                               "WHOIS", "WHOIS", "zone"};
    // The expected texts come from the model's own whenText, so the row does not depend on the
    // date format.
    QTest::newRow("when, oldest first")
        << int(HistoryTableModel::WhenColumn) << true
        << QStringList{HistoryTableModel::whenText(day(1)), HistoryTableModel::whenText(day(2)),
                       HistoryTableModel::whenText(day(3)), HistoryTableModel::whenText(day(4)),
                       HistoryTableModel::whenText(day(5)), HistoryTableModel::whenText(day(6)),
                       HistoryTableModel::whenText(day(7))};
    QTest::newRow("source, descending")
        << int(HistoryTableModel::SourceColumn) << false
        << QStringList{"custom list b.txt", "custom list b.txt", "custom list a.txt",
                       "custom list a.txt", "custom list a.txt", "Name Creator",
                       "Google Search"};
}

void TestHistoryTableModel::sorts() {
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(QStringList, shown);
    HistoryTableModel model;
    QVERIFY(model.open(m_path));
    model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The local int named column hides the helper, so :: reaches the free function.
    QCOMPARE(::column(model, column), shown);
}

// kPageRows * 3 + 5 rows fill three pages and part of a fourth. Names are zero-padded to five
// digits, so name order is insertion order.
void TestHistoryTableModel::pagesFollowEachOther() {
    QTemporaryDir dir;
    const int rows = HistoryTableModel::kPageRows * 3 + 5;
    {
        // The writer is destroyed at the end of this block, before the model opens the same file.
        HistoryWriter writer;
        QVERIFY(writer.open(dir.filePath("history.sqlite")));
        for (int i = 0; i < rows; ++i) {
            HistoryRecord r;
            r.name = QStringLiteral("n%1.com").arg(i, 5, 10, QLatin1Char('0'));
            r.verdict = HistoryRecord::Verdict::Taken;
            r.decidedBy = "whois";
            r.at = 1000 + i;
            writer.add(r);
        }
    }
    HistoryTableModel model;
    QVERIFY(model.open(dir.filePath("history.sqlite")));
    model.sort(HistoryTableModel::NameColumn, Qt::AscendingOrder);
    // rowCount reports every row, not only those on the pages read so far.
    QCOMPARE(model.rowCount(), rows);
    // Read out of order, across pages and back.
    for (const int row : {rows - 1, 0, HistoryTableModel::kPageRows,
                          HistoryTableModel::kPageRows - 1, 2 * HistoryTableModel::kPageRows + 7})
        QCOMPARE(model.record(row).name,
                 QStringLiteral("n%1.com").arg(row, 5, 10, QLatin1Char('0')));
}

void TestHistoryTableModel::dragAndCsvCarryTheRows() {
    HistoryTableModel model;
    QVERIFY(model.open(m_path));
    // Sorted by name, the rows are: 0 a_b%.com, 1 and 2 abc.com, 3 abcdef.com, 4 bad..com, 5
    // xn--bcher-kva.com and 6 zz.net.
    model.sort(HistoryTableModel::NameColumn, Qt::AscendingOrder);
    // Rows 1 and 2 are both abc.com: the name goes once.
    std::unique_ptr<QMimeData> data(model.mimeData(
        {model.index(2, 0), model.index(1, 0), model.index(1, 2), model.index(6, 0)}));
    // A selection over rows 1, 2 and 6, given out of order and with two cells in row 1, becomes
    // one line per distinct name. Each line ends in a LF.
    QCOMPARE(data->text(), QString("abc.com\nzz.net\n"));
    // The CSV line for row 0 ends in CR LF, and its time is written with the same whenText the
    // table shows.
    QCOMPARE(historyCsvLine(model.record(0)), "a_b%.com,a_b%.com,4,free,,whois,,Name Creator," +
                                                  HistoryTableModel::whenText(day(7)).toLatin1() +
                                                  "\r\n");
    // Row 4 is bad..com. Its source is given quotes and a comma, so the field must be quoted with
    // each inner quote doubled.
    HistoryRecord comma = model.record(4);
    comma.source = "list \"x\", y";
    QVERIFY(historyCsvLine(comma).contains(",\"list \"\"x\"\", y\","));
}

TARVELLO_TEST_MAIN(TestHistoryTableModel)
#include "test_history_table_model.moc"
