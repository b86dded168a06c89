// history-write FOLDER [ROWS]: how fast verdicts go into a history
// (FOLDER/history.sqlite, made afresh). Prints records per second for
//   batched   the writer's batches (a commit every HistoryWriter::kBatchRows)
//   per-row   a commit after every row, beside it (the slowest a run could
//             write), on a tenth of the rows
// and the raw bound of the same disk: the rows' bytes appended to a plain
// file.
#include "core/history/HistoryWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

HistoryRecord row(qint64 i, qint64 at) {
    HistoryRecord r;
    r.name = QStringLiteral("bench%1.com").arg(i, 7, 10, QLatin1Char(u'0'));
    r.unicode = r.name;
    r.verdict = i % 3 == 0 ? HistoryRecord::Verdict::Free : HistoryRecord::Verdict::Taken;
    r.decidedBy = i % 5 == 0 ? QStringLiteral("dns") : QStringLiteral("whois");
    r.server = QStringLiteral("WHOIS whois.verisign-grs.com:43");
    r.source = QStringLiteral("custom list /home/user/lists/big.txt");
    r.at = at + i;
    return r;
}

double writeRows(const QString &path, qint64 rows, int batch) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    HistoryWriter writer;
    writer.setBatch(batch, 1000000);
    if (!writer.open(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 0;
    }
    const qint64 at = writer.now();
    QElapsedTimer clock;
    clock.start();
    for (qint64 i = 0; i < rows; ++i)
        writer.add(row(i, at));
    writer.commit();
    return rows / qMax(1e-9, clock.nsecsElapsed() / 1e9);
}

double plainFile(const QString &path, qint64 rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    QElapsedTimer clock;
    clock.start();
    for (qint64 i = 0; i < rows; ++i) {
        const HistoryRecord r = row(i, 0);
        f.write((r.name + u'\t' + verdictWord(r.verdict) + u'\t' + r.decidedBy + u'\t' + r.server +
                 u'\t' + r.source + u'\t' + QString::number(r.at) + u'\n')
                    .toUtf8());
    }
    f.flush();
    return rows / qMax(1e-9, clock.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: history-write FOLDER [ROWS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const qint64 rows = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("history.sqlite"));
    std::printf("batched   %lld rows, %.0f records/s (target 50000)\n",
                static_cast<long long>(rows), writeRows(path, rows, HistoryWriter::kBatchRows));
    const qint64 few = qMax<qint64>(1, rows / 10);
    std::printf("per-row   %lld rows, %.0f records/s\n", static_cast<long long>(few),
                writeRows(path + QStringLiteral(".each"), few, 1));
    std::printf("plain     %lld rows, %.0f lines/s appended to a text file\n",
                static_cast<long long>(rows), plainFile(path + QStringLiteral(".txt"), rows));
    return 0;
}
