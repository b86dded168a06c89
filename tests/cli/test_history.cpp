// The history a check keeps in its working folder (history.sqlite): one row
// per entry, agreeing with the result files; every verdict printed before a
// kill -9 is in it; taken names found in it not long ago are not asked again;
// tarvello-check history prints it.
#include "WhoisSimServer.h"
#include "core/history/HistoryWriter.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <signal.h>

namespace {

// One day in milliseconds, 86,400,000; an age of 40 days is 3,456,000,000 ms, more than an int
// holds, so the product is taken in the 64-bit type.
constexpr qint64 kDayMs = 24 * 3600 * 1000;

// What one run left behind: its exit code, and its standard output and error, each read in full
// once the process is over.
struct Result {
    // Stays -1 unless the process ended normally, so a killed or crashed run never matches an
    // expected 0, 1 or 4.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tarvello-check without blocking the event loop (the server is in this
// process).
Result runCheck(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), args);
    QSignalSpy finished(&p, &QProcess::finished);
    // QSignalSpy::wait spins the event loop while it waits; after 60 s without the finished signal
    // the process is killed and waitForFinished reaps it.
    if (!finished.wait(60000)) {
        p.kill();
        p.waitForFinished();
    }
    // A crash exit, which includes the kill after the timeout, is reported as -1 rather than as
    // whatever exitCode() returns.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The rows of the history in `folder`: "name verdict decided_by" per row, in
// the order written.
QStringList historyRows(const QString &folder,
                        const QString &columns = "name, verdict, decided_by") {
    QStringList rows;
    {
        // A named connection keeps this reader apart from the default connection and from the
        // integrity reader. The inner scope destroys the database and query objects before
        // removeDatabase, which Qt expects so that the connection is not still in use when
        // dropped.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-history");
        db.setDatabaseName(folder + "/history.sqlite");
        // If the file cannot be opened, the list stays empty, so the size checks of the callers
        // fail.
        if (db.open()) {
            QSqlQuery q(db);
            // The columns are pasted into the statement as text, so a caller may pass an
            // expression such as "DISTINCT source, server".
            q.exec("SELECT " + columns + " FROM history ORDER BY id");
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << q.value(i).toString();
                // Null columns become empty strings, so an unchecked row with no decider reads
                // "bad..com unchecked " with a trailing space, and splitting that on spaces yields
                // an empty third field.
                rows << fields.join(' ');
            }
        }
    }
    QSqlDatabase::removeDatabase("test-history");
    return rows;
}

QString integrity(const QString &folder) {
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-integrity");
        db.setDatabaseName(folder + "/history.sqlite");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("PRAGMA integrity_check") && q.next())
                result = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("test-integrity");
    return result;
}

// "name verdict" of each tsv verdict line.
QStringList printedVerdicts(const QByteArray &out) {
    QStringList lines;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        // "a.com\tfree\tLow" becomes "a.com free"; the empty piece after the last newline, and any
        // line with fewer than three fields, fail the size test and are dropped.
        if (f.size() >= 3 && f.at(1) != "unchecked")
            lines << QString::fromLatin1(f.at(0) + ' ' + f.at(1));
    }
    return lines;
}

// Result files end their lines with CRLF; empty pieces, such as the one after the last CRLF, are
// skipped.
QStringList fileLines(const QString &path) {
    return QString::fromLatin1(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts);
}

// A row written at `at` (ms since the epoch) into the history of `folder`.
void writeRow(const QString &folder, const QString &name, HistoryRecord::Verdict verdict,
              const QString &decidedBy, qint64 at, const QString &reason = QString()) {
    HistoryWriter writer;
    // The clock is pinned to `at`, so now() returns that moment and the row is dated as if written
    // then. Each call opens the file with a writer of its own.
    writer.setClock([at] { return at; });
    QVERIFY(writer.open(folder + "/history.sqlite"));
    HistoryRecord r;
    r.name = name;
    // Unchecked rows get no unicode form, and only whois-decided rows name a server. The expected
    // csv of the history command shows that empty unicode column for the unchecked row.
    r.unicode = verdict == HistoryRecord::Verdict::Unchecked ? QString() : name;
    r.verdict = verdict;
    r.decidedBy = decidedBy;
    r.reason = reason;
    r.server = decidedBy == "whois" ? "WHOIS whois.example.test:43" : "";
    r.source = "custom list /lists/a.txt";
    r.at = writer.now();
    writer.add(r);
}

} // namespace

// Each slot works in a temporary folder of its own, so no history carries over between slots or
// data rows.
class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void rowsAgreeWithTheResultFiles();
    void killedRunKeepsEveryPrintedVerdict();
    void takenNamesAreNotAskedTwice_data();
    void takenNamesAreNotAskedTwice();
    void historyCommandFormats_data();
    void historyCommandFormats();
    void unwritableHistoryIsToldOnceAndTheRunGoesOn();
};

void TestHistory::rowsAgreeWithTheResultFiles() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    QTemporaryDir work;
    QByteArray list;
    for (int i = 1; i <= 40; ++i)
        list += QStringLiteral("rowname%1.com\r\n").arg(i).toLatin1();
    // The list has 42 entries: 40 good names, one malformed name, and a second rowname7.com that
    // is dropped as a repeat. That leaves the 41 rows counted below.
    list += "bad..com\r\nrowname7.com\r\n"; // never sent; a repeat
    writeFile(work.filePath("list.txt"), list);
    const Result r =
        runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--workdir",
                  work.path(), "--tick-ms", "20", "--no-dns", work.filePath("list.txt")});
    // Exit 1 because the malformed name ends without a verdict.
    QCOMPARE(r.exitCode, 1);

    const QStringList rows = historyRows(work.path());
    QCOMPARE(rows.size(), 41); // one per name; the repeat was not asked
    QSet<QString> freeRows, takenRows, uncheckedRows;
    for (const QString &row : rows) {
        const QStringList f = row.split(' ');
        if (f.at(1) == "free")
            freeRows << f.at(0);
        else if (f.at(1) == "taken")
            takenRows << f.at(0);
        else
            uncheckedRows << f.at(0);
        // Answered rows name whois as their decider; for the unchecked row value(2) is the empty
        // field left by the trailing space.
        QCOMPARE(f.value(2), f.at(1) == "unchecked" ? QString() : QString("whois"));
    }
    QSet<QString> freeInFiles;
    // Free names are spread over every profile file the run wrote, so they are all merged before
    // being compared with the free rows.
    for (const QString &file : QDir(work.path()).entryList({"*Profile*.txt"}, QDir::Files)) {
        for (const QString &line : fileLines(work.filePath(file)))
            freeInFiles << line;
    }
    QCOMPARE(freeRows, freeInFiles);
    QSet<QString> takenPrinted;
    for (const QString &v : printedVerdicts(r.out)) {
        if (v.endsWith(" taken"))
            takenPrinted << v.section(' ', 0, 0);
    }
    QCOMPARE(takenRows, takenPrinted);
    QCOMPARE(uncheckedRows, QSet<QString>{"bad..com"});
    QCOMPARE(fileLines(work.filePath("Unchecked.txt")), QStringList{"bad..com"});
    // All 40 good names got a real verdict, so none of them fell into Unchecked.txt through a
    // timeout.
    QCOMPARE(freeRows.size() + takenRows.size(), 40);
    // Where the names came from and who answered.
    const QStringList sources = historyRows(work.path(), "DISTINCT source, server");
    // The answered rows share one source-and-server pair and the malformed row has another with an
    // empty server. The answered pair is expected first because rowname1.com, the first row, was
    // answered.
    QCOMPARE(sources.size(), 2); // answered by the server; the bad entry by none
    // The list path is compared in native separators, the form in which the program writes it into
    // the source text.
    QVERIFY2(sources.first().contains(QDir::toNativeSeparators(work.filePath("list.txt"))) &&
                 sources.first().contains(QString::number(server.port())),
             qPrintable(sources.first()));
}

void TestHistory::killedRunKeepsEveryPrintedVerdict() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    // A 10 ms answer delay over 4000 names keeps the run going well past the 700 lines awaited.
    // Queries are not recorded, since none are checked here.
    server.setLatency(10);
    server.setRecordQueries(false);
    QTemporaryDir work;
    QByteArray list;
    for (int i = 1; i <= 4000; ++i)
        list += QStringLiteral("killname%1.com\r\n").arg(i).toLatin1();
    writeFile(work.filePath("list.txt"), list);
    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--workdir",
                 work.path(), "--tick-ms", "5", "--no-dns", work.filePath("list.txt")});
    QByteArray out;
    connect(&check, &QProcess::readyReadStandardOutput, this,
            [&] { out += check.readAllStandardOutput(); });
    // Once 700 lines are printed the process gets SIGKILL, which leaves it no chance to close the
    // database. So every verdict it had printed must already be in the file.
    QTRY_VERIFY_WITH_TIMEOUT(out.count('\n') >= 700, 60000);
    ::kill(pid_t(check.processId()), SIGKILL);
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    out += check.readAllStandardOutput();

    // Even after the abrupt end, the file must pass SQLite's own check.
    QCOMPARE(integrity(work.path()), QString("ok"));
    const QStringList rows = historyRows(work.path(), "name, verdict");
    // Rows read as "name verdict" have the same form as the printedVerdicts output, so set
    // membership compares them directly.
    const QSet<QString> kept(rows.cbegin(), rows.cend());
    QStringList missing;
    const QStringList printed = printedVerdicts(out);
    QVERIFY(printed.size() >= 700);
    for (const QString &v : printed) {
        if (!kept.contains(v))
            missing << v;
    }
    // On failure the message counts the missing verdicts and lists at most the first ten.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 printed verdicts missing: %3")
                                               .arg(missing.size())
                                               .arg(printed.size())
                                               .arg(missing.mid(0, 10).join(", "))));
}

void TestHistory::takenNamesAreNotAskedTwice_data() {
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("decidedBy");
    // Rows are dated ageDays back. A name taken 40 days ago is asked again by default but not with
    // --reuse-days 60, and one taken yesterday is reused, so the default window lies between 1 and
    // 40 days.
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("asked");
    QTest::newRow("taken yesterday") << "taken"
                                     << "whois" << 1 << QStringList() << false;
    QTest::newRow("taken by DNS yesterday") << "taken"
                                            << "dns" << 1 << QStringList() << false;
    QTest::newRow("taken 40 days ago") << "taken"
                                       << "whois" << 40 << QStringList() << true;
    QTest::newRow("taken 40 days ago, --reuse-days 60")
        << "taken"
        << "whois" << 40 << QStringList{"--reuse-days", "60"} << false;
    QTest::newRow("free yesterday") << "free"
                                    << "whois" << 1 << QStringList() << true;
    // Only taken rows are reused; free and unchecked names from yesterday are asked again.
    QTest::newRow("unchecked yesterday") << "unchecked"
                                         << "" << 1 << QStringList() << true;
    QTest::newRow("taken yesterday, --no-reuse")
        << "taken"
        << "whois" << 1 << QStringList{"--no-reuse"} << true;
    // A window of 0 days disables reuse just as --no-reuse does.
    QTest::newRow("taken yesterday, --reuse-days 0")
        << "taken"
        << "whois" << 1 << QStringList{"--reuse-days", "0"} << true;
}

void TestHistory::takenNamesAreNotAskedTwice() {
    QFETCH(QString, verdict);
    QFETCH(QString, decidedBy);
    QFETCH(int, ageDays);
    QFETCH(QStringList, flags);
    QFETCH(bool, asked);
    WhoisSimServer server;
    QVERIFY(server.listen());
    // Both names are taken on the server, so the printed verdicts are the same in every case; only
    // the query log, the summary and the history row tell the cases apart.
    server.addTakenName("reused.com");
    server.addTakenName("other.com");
    QTemporaryDir work;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    HistoryRecord::Verdict v = HistoryRecord::Verdict::Unchecked;
    // The column's word is turned into the enum. The decider is written as given, so a DNS-decided
    // row is reused as well.
    QVERIFY(parseVerdictWord(verdict, &v));
    writeRow(work.path(), "reused.com", v, decidedBy, now - ageDays * kDayMs,
             v == HistoryRecord::Verdict::Unchecked ? "host not found" : "");
    writeFile(work.filePath("list.txt"), "reused.com\r\nother.com\r\n");
    const Result r =
        runCheck(QStringList{"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                             "--workdir", work.path(), "--tick-ms", "20", "--no-dns"} +
                 flags + QStringList{work.filePath("list.txt")});
    // Exit 0: no name ends without a verdict.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(printedVerdicts(r.out), (QStringList{"reused.com taken", "other.com taken"}));
    QCOMPARE(server.receivedQueries().contains("reused.com"), asked);
    QVERIFY(server.receivedQueries().contains("other.com"));
    // The summary line counting names taken from history, with 1, must appear exactly when
    // reused.com was not asked.
    QCOMPARE(r.err.contains("taken by history (nothing asked): 1"), !asked);
    // Index 0 is the seeded row, so value(1) is the run's first new row, which is expected to be
    // reused.com; a reused verdict is recorded with "history" as its decider.
    QCOMPARE(historyRows(work.path()).value(1),
             QString(asked ? "reused.com taken whois" : "reused.com taken history"));
}

void TestHistory::historyCommandFormats_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");
    // The rows are written free, taken, unchecked, and every expected output lists them the other
    // way round. In tsv a taken row shows "-" as profile and has no reason field, while the
    // unchecked row adds its reason as a fourth field.
    QTest::newRow("tsv") << QStringList{}
                         << QByteArray("gone.com\tunchecked\t-\thost not found\n"
                                       "taken.com\ttaken\t-\n"
                                       "xn--bcher-kva.com\tfree\tLow\n");
    // The csv header has five columns. Empty fields stay empty, and only the unchecked row has no
    // unicode form.
    QTest::newRow("csv") << QStringList{"--format", "csv"}
                         << QByteArray("name,verdict,profile,reason,unicode\r\n"
                                       "gone.com,unchecked,,host not found,\r\n"
                                       "taken.com,taken,,,taken.com\r\n"
                                       "xn--bcher-kva.com,free,Low,,b\xc3\xbc"
                                       "cher.com\r\n");
    // With --free only the free row is printed, and its object has no reason key because that
    // row's reason is empty.
    QTest::newRow("jsonl, free") << QStringList{"--format", "jsonl", "--free"}
                                 << QByteArray("{\"name\":\"xn--bcher-kva.com\",\"verdict\":"
                                               "\"free\",\"profile\":\"Low\",\"unicode\":"
                                               "\"b\xc3\xbc"
                                               "cher.com\"}\n");
    QTest::newRow("taken") << QStringList{"--taken"} << QByteArray("taken.com\ttaken\t-\n");
    QTest::newRow("unchecked") << QStringList{"--unchecked"}
                               << QByteArray("gone.com\tunchecked\t-\thost not found\n");
    // Rows are dated days 1, 2 and 3 of one month; a --since of day 2 keeps days 2 and 3, so the
    // bound is inclusive.
    QTest::newRow("since") << QStringList{"--since", "2026-03-02"}
                           << QByteArray("gone.com\tunchecked\t-\thost not found\n"
                                         "taken.com\ttaken\t-\n");
    // A filter that matches nothing still prints the csv header.
    QTest::newRow("since, nothing") << QStringList{"--since", "2027-01-01", "--format", "csv"}
                                    << QByteArray("name,verdict,profile,reason,unicode\r\n");
}

void TestHistory::historyCommandFormats() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);
    QTemporaryDir work;
    const auto day = [](int d) {
        // Noon local time on day d of the test month, in ms since the epoch.
        return QDateTime(QDate(2026, 3, d), QTime(12, 0)).toMSecsSinceEpoch();
    };
    writeRow(work.path(), "xn--bcher-kva.com", HistoryRecord::Verdict::Free, "whois", day(1));
    writeRow(work.path(), "taken.com", HistoryRecord::Verdict::Taken, "dns", day(2));
    writeRow(work.path(), "gone.com", HistoryRecord::Verdict::Unchecked, "", day(3),
             "host not found");
    const Result r = runCheck(QStringList{"history", "--workdir", work.path()} + args);
    // For any of these forms, the history command must write nothing to standard error.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
}

void TestHistory::unwritableHistoryIsToldOnceAndTheRunGoesOn() {
    WhoisSimServer server;
    QVERIFY(server.listen());
    QTemporaryDir work;
    // 4096 bytes of 'x' are not a SQLite file, so the history cannot be opened.
    writeFile(work.filePath("history.sqlite"), QByteArray(4096, 'x')); // no database
    writeFile(work.filePath("list.txt"), "one.com\r\ntwo.com\r\nthree.com\r\n");
    const Result r =
        runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()), "--workdir",
                  work.path(), "--tick-ms", "20", "--no-dns", work.filePath("list.txt")});
    QCOMPARE(r.exitCode, 0);
    // All three names still get printed verdicts although the history failed.
    QCOMPARE(printedVerdicts(r.out).size(), 3);
    // The path is built in native separators and UTF-8, the form in which the program prints it.
    const QByteArray path = QDir::toNativeSeparators(work.filePath("history.sqlite")).toUtf8();
    // The failure is reported exactly once, not once per row that could not be written.
    QCOMPARE(r.err.count(path), 1);
    QVERIFY2(r.err.contains("cannot open " + path), r.err.constData());
}

TARVELLO_TEST_MAIN(TestHistory)
#include "test_history.moc"
