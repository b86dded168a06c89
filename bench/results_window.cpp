// results-window FOLDER [ROWS]: the results window over a history of ROWS
// rows (1,000,000 by default; FOLDER/history.sqlite is made when it does not
// hold them). Prints seconds to open the window and show its first rows, to
// sort by length, and to apply a text filter, each until the view has painted
// (QT_QPA_PLATFORM=offscreen), beside the time of one COUNT(*) of the table.
#include "core/history/HistoryTableModel.h"
#include "core/history/HistoryWriter.h"
#include "gui/history/ResultsWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <cstdio>

namespace {

// Eight words that fill() cycles through by i % 8, with i / 8 as the number: row 17 gives 17 % 8 =
// 1 and 17 / 8 = 2, so "apex2.com".
const char *const kWords[] = {"blue", "apex", "stone", "river", "quick", "nova", "zen", "market"};

// Replaces any file at path with rows generated records. Every seventh row is Free, every third is
// decided by dns, and sources and timestamps follow the index.
void fill(const QString &path, qint64 rows) {
    QFile::remove(path);
    HistoryWriter writer;
    if (!writer.open(path))
        return;
    const qint64 now = writer.now();
    for (qint64 i = 0; i < rows; ++i) {
        HistoryRecord r;
        r.name =
            QString::fromLatin1(kWords[i % 8]) + QString::number(i / 8) + QStringLiteral(".com");
        r.unicode = r.name;
        r.verdict = i % 7 == 0 ? HistoryRecord::Verdict::Free : HistoryRecord::Verdict::Taken;
        r.decidedBy = i % 3 == 0 ? QStringLiteral("dns") : QStringLiteral("whois");
        // The source changes every 100,000 rows: rows 0 to 99999 name big0.txt, and row 100000
        // names big1.txt.
        r.source = QStringLiteral("custom list /lists/big%1.txt").arg(i / 100000);
        // Row 0 is the oldest. Rows are 1000 apart, and the last row sits 1000 before now.
        r.at = now - (rows - i) * 1000;
        writer.add(r);
    }
}

// Gives -1 when the history cannot be opened or counted, so main() rebuilds it for any ROWS of
// zero or more.
qint64 rowsIn(const QString &path) {
    HistoryDatabase db;
    if (!db.open(path, HistoryDatabase::Mode::Read))
        return -1;
    QSqlQuery q(db.db());
    return q.exec(QStringLiteral("SELECT count(*) FROM history")) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

double seconds(const QElapsedTimer &t) {
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: results-window FOLDER [ROWS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const qint64 rows = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("history.sqlite"));
    if (rowsIn(path) != rows) {
        QElapsedTimer t;
        t.start();
        fill(path, rows);
        std::printf("made      %lld rows in %.1f s\n", static_cast<long long>(rows), seconds(t));
    }
    QElapsedTimer t;
    t.start();
    // Comma operator: rowsIn() runs first and its count is dropped, then seconds(t) is read, so
    // the printed time covers the count.
    std::printf("count(*)  %.3f s (%lld rows)\n", (rowsIn(path), seconds(t)),
                static_cast<long long>(rows));

    t.restart();
    ResultsWindow window(path);
    window.show();
    // processEvents lets the show take effect, and the synchronous repaint puts the first paint
    // inside the timing.
    QCoreApplication::processEvents();
    window.table()->viewport()->repaint();
    std::printf("open      %.3f s (target 1)\n", seconds(t));

    t.restart();
    window.table()->sortByColumn(HistoryTableModel::LengthColumn, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    window.table()->viewport()->repaint();
    std::printf("sort      %.3f s by length, longest first: %d (target 1)\n", seconds(t),
                window.model()->record(0).length());

    t.restart();
    {
        const QSignalBlocker typing(window.textFilter()); // applied once, here
        window.textFilter()->setText(QStringLiteral("river12"));
    }
    // The blocked line edit never started filtering, so this call is the only filter inside the
    // timing.
    window.applyFilter();
    QCoreApplication::processEvents();
    window.table()->viewport()->repaint();
    std::printf("filter    %.3f s, \"river12\": %d rows (target 0.3)\n", seconds(t),
                window.model()->rowCount());

    t.restart();
    {
        const QSignalBlocker typing(window.textFilter());
        window.textFilter()->clear();
    }
    // Clearing the text and filtering again restores every row before the scroll to the last one.
    window.applyFilter();
    window.table()->scrollToBottom();
    window.table()->viewport()->repaint();
    std::printf("last row  %.3f s to scroll to the end\n", seconds(t));
    return 0;
}
