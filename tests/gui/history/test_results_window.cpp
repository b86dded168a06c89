// The results window over a small history: its filter boxes and column
// headers choose the rows, and the selected rows leave as names (copy, drag,
// Check Again, Save) or as CSV (selected, else every row the filter shows).
#include "core/history/HistoryTableModel.h"
#include "core/history/HistoryWriter.h"
#include "gui/history/ResultsWindow.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

namespace {

qint64 day(int d) {
    return QDateTime(QDate(2026, 6, d), QTime(10, 0)).toMSecsSinceEpoch();
}

QStringList shownNames(const ResultsWindow &w) {
    QStringList out;
    for (int row = 0; row < w.model()->rowCount(); ++row)
        out << w.model()->record(row).name;
    return out;
}

void selectRows(ResultsWindow &w, const QList<int> &rows) {
    w.table()->clearSelection();
    for (const int row : rows)
        w.table()->selectionModel()->select(
            w.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

class TestResultsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void filterBoxesChooseTheRows();
    void headersSort();
    void selectedNamesLeave();
    void exportWritesSelectedOrFilteredRows();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestResultsWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath("history.sqlite");
    HistoryWriter writer;
    QVERIFY(writer.open(m_path));
    const struct {
        const char *name;
        HistoryRecord::Verdict verdict;
        const char *by;
        int day;
    } rows[] = {
        {"short.com", HistoryRecord::Verdict::Free, "whois", 1},
        {"muchlongername.com", HistoryRecord::Verdict::Taken, "dns", 2},
        {"mid.net", HistoryRecord::Verdict::Free, "rdap", 3},
        {"gone.com", HistoryRecord::Verdict::Taken, "history", 4},
    };
    for (const auto &row : rows) {
        HistoryRecord r;
        r.name = QString::fromLatin1(row.name);
        r.unicode = r.name;
        r.verdict = row.verdict;
        r.decidedBy = QString::fromLatin1(row.by);
        r.source = "custom list a.txt";
        r.at = day(row.day);
        writer.add(r);
    }
}

void TestResultsWindow::filterBoxesChooseTheRows() {
    ResultsWindow w(m_path);
    QCOMPARE(shownNames(w),
             (QStringList{"gone.com", "mid.net", "muchlongername.com", "short.com"}));
    w.verdictFilter()->setCurrentIndex(w.verdictFilter()->findData("free"));
    QCOMPARE(shownNames(w), (QStringList{"mid.net", "short.com"}));
    w.minLength()->setValue(4);
    QCOMPARE(shownNames(w), (QStringList{"short.com"}));
    w.minLength()->setValue(0);
    w.verdictFilter()->setCurrentIndex(0);
    w.decidedByFilter()->setCurrentIndex(w.decidedByFilter()->findData("history"));
    QCOMPARE(shownNames(w), (QStringList{"gone.com"}));
    w.decidedByFilter()->setCurrentIndex(0);
    w.since()->setDate(QDate(2026, 6, 3));
    w.sinceOn()->setChecked(true);
    QCOMPARE(shownNames(w), (QStringList{"gone.com", "mid.net"}));
    w.sinceOn()->setChecked(false);
    w.textFilter()->setText("m*.*");
    w.applyFilter(); // typing applies after a pause
    QCOMPARE(shownNames(w), (QStringList{"mid.net", "muchlongername.com"}));
}

void TestResultsWindow::headersSort() {
    ResultsWindow w(m_path);
    w.table()->sortByColumn(HistoryTableModel::LengthColumn, Qt::DescendingOrder);
    QCOMPARE(shownNames(w),
             (QStringList{"muchlongername.com", "short.com", "gone.com", "mid.net"}));
    w.table()->sortByColumn(HistoryTableModel::NameColumn, Qt::AscendingOrder);
    QCOMPARE(shownNames(w),
             (QStringList{"gone.com", "mid.net", "muchlongername.com", "short.com"}));
}

void TestResultsWindow::selectedNamesLeave() {
    ResultsWindow w(m_path);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    selectRows(w, {3, 1});
    w.table()->setFocus();
    QTest::keySequence(w.table(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QString("mid.net\nshort.com\n"));

    std::unique_ptr<QMimeData> drag(
        w.model()->mimeData(w.table()->selectionModel()->selectedIndexes()));
    QCOMPARE(drag->text(), QString("mid.net\nshort.com\n"));

    QSignalSpy again(&w, &ResultsWindow::checkAgainRequested);
    QSignalSpy saved(&w, &ResultsWindow::saveRequested);
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        if (b->text() == "Check Again" || b->text() == "Save to Saved Domains")
            b->click();
    }
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().first().toStringList(), (QStringList{"mid.net", "short.com"}));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().first().toStringList(), (QStringList{"mid.net", "short.com"}));
}

void TestResultsWindow::exportWritesSelectedOrFilteredRows() {
    ResultsWindow w(m_path);
    const auto names = [](const QString &path) {
        QStringList out;
        const QList<QByteArray> lines = fileBytes(path).split('\n');
        for (int i = 1; i < lines.size(); ++i) {
            if (!lines.at(i).isEmpty())
                out << QString::fromUtf8(lines.at(i).left(lines.at(i).indexOf(',')));
        }
        return out;
    };
    const QString csv = m_dir->filePath("out.csv");
    selectRows(w, {0, 2});
    QVERIFY(w.exportCsv(csv));
    QVERIFY(fileBytes(csv).startsWith(historyCsvHeader()));
    QCOMPARE(names(csv), (QStringList{"gone.com", "muchlongername.com"}));
    // One row selected or none: the rows the filter shows, in their order.
    selectRows(w, {0});
    w.verdictFilter()->setCurrentIndex(w.verdictFilter()->findData("taken"));
    QVERIFY(w.exportCsv(csv));
    QCOMPARE(names(csv), (QStringList{"gone.com", "muchlongername.com"}));
    QVERIFY(fileBytes(csv).contains("\r\ngone.com,gone.com,4,taken,,history,,custom list a.txt,"));
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestResultsWindow)
#include "test_results_window.moc"
