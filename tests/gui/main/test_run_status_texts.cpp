/*
 * Checks, row by row, the free functions that turn run state into the main window's texts: the
 * open-connections line, the pacing line, a result list's caption and the end-of-run summary. Each
 * pair of slots follows the QtTest data pattern. The `_data` slot adds columns and named rows, and
 * its partner fetches one row, fills a plain struct and compares the returned string exactly. The
 * partner sets fixed numbers alongside each row's own fields, and the expected strings quote those
 * fixed numbers.
 */
#include "gui/main/RunStatusTexts.h"
#include "support/TestMain.h"

// The main window's words for what a check run tells.
class TestRunStatusTexts : public QObject {
    Q_OBJECT
private slots:
    void openConnections_data();
    void openConnections();
    void pacing_data();
    void pacing();
    void captions_data();
    void captions();
    void summary_data();
    void summary();
};

// The rows vary the next entry, whether the list has ended and which prefilters are on. "Closing
// connections..." replaces the count only in rows where the list has ended and next (301) is past
// the entry count of 300. With next at 120, the ended list still shows 25. DNS and zone counts
// appear only when their flag is set, DNS first.
void TestRunStatusTexts::openConnections_data() {
    QTest::addColumn<qint64>("next");
    QTest::addColumn<bool>("listEnded");
    QTest::addColumn<bool>("dns");
    QTest::addColumn<bool>("zone");
    QTest::addColumn<QString>("text");
    QTest::newRow("asking") << qint64(40) << false << false << false << "Open: 25";
    QTest::newRow("with DNS") << qint64(40) << false << true << false
                              << "Open: 25, taken by DNS: 3";
    QTest::newRow("with DNS and zone")
        << qint64(40) << false << true << true << "Open: 25, taken by DNS: 3, taken by zone: 7";
    QTest::newRow("last entries open")
        << qint64(301) << true << false << false << "Open: Closing connections...";
    QTest::newRow("closing with zone")
        << qint64(301) << true << false << true << "Open: Closing connections..., taken by zone: 7";
    // A list shorter than the count given at the start: no closing before
    // the count is passed.
    QTest::newRow("list shorter than told") << qint64(120) << true << false << false << "Open: 25";
}

void TestRunStatusTexts::openConnections() {
    QFETCH(qint64, next);
    QFETCH(bool, listEnded);
    QFETCH(bool, dns);
    QFETCH(bool, zone);
    QFETCH(QString, text);
    // The fixed numbers are 300 entries in all, 25 in flight, 3 taken by DNS and 7 by zone, and
    // they are the numbers quoted in the expected texts above.
    RunProgress progress;
    progress.nextEntry = next;
    progress.entryCount = 300;
    progress.inFlight = 25;
    progress.listEnded = listEnded;
    progress.dnsPrefilter = dns;
    progress.takenByDns = 3;
    progress.zoneIndex = zone;
    progress.takenByZone = 7;
    QCOMPARE(openConnectionsText(progress), text);
}

// With all 25 connections of the cap in use and no allowance learnt, the text is empty. An
// allowance of 95.4 is shown as "about 95/s" with the host name. Fewer connections than the cap
// (6) gives the "server refuses" part. A pause of 3500 ms reads "4 s". With two channels, the text
// is prefixed by the server with its port rather than the host.
void TestRunStatusTexts::pacing_data() {
    QTest::addColumn<int>("connections");
    QTest::addColumn<qint64>("pauseMs");
    QTest::addColumn<double>("allowance");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing known") << 25 << qint64(0) << 0.0 << 1 << "";
    QTest::newRow("rate learnt") << 25 << qint64(0) << 95.4 << 1
                                 << "whois.example.test allows about 95/s";
    QTest::newRow("slowed") << 6 << qint64(0) << 0.0 << 1 << "server refuses: 6 connections";
    QTest::newRow("paused, rate learnt")
        << 6 << qint64(3500) << 12.0 << 1
        << "server refuses: 6 connections, pausing 4 s; whois.example.test allows about 12/s";
    QTest::newRow("slowed, two servers")
        << 6 << qint64(0) << 0.0 << 2 << "whois.example.test:43: server refuses: 6 connections";
}

void TestRunStatusTexts::pacing() {
    QFETCH(int, connections);
    QFETCH(qint64, pauseMs);
    QFETCH(double, allowance);
    QFETCH(int, channels);
    QFETCH(QString, text);
    // The cap of 25 is what the rows' connection counts are measured against. Every row has a
    // refused connection as its cause, and the rows expect it worded "server refuses".
    ChannelPacing::State state;
    state.server = QStringLiteral("whois.example.test:43");
    state.host = QStringLiteral("whois.example.test");
    state.cap = 25;
    state.connections = connections;
    state.pauseMs = pauseMs;
    state.cause = NoVerdictReason(NoVerdictReason::Kind::ConnectionRefused);
    state.allowance = allowance;
    QCOMPARE(pacingText(state, channels), text);
}

// A count of 0 gives the bare caption, as after a restart. Any other count is put in parentheses
// after it.
void TestRunStatusTexts::captions_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("counted");
    QTest::addColumn<QString>("caption");
    QTest::newRow("restarted") << int(ResultList::High) << 0 << "High Profile";
    QTest::newRow("counted") << int(ResultList::High) << 3 << "High Profile (3)";
    QTest::newRow("registered") << int(ResultList::Registered) << 102 << "Registered (102)";
}

void TestRunStatusTexts::captions() {
    QFETCH(int, list);
    QFETCH(int, counted);
    QFETCH(QString, caption);
    QCOMPARE(listCaption(ResultList(list), counted), caption);
}

// "Checked" is free plus taken plus unchecked: 4 + 8 = 12 in the first row and 12 + 2 = 14 in the
// second. Disagreed, zone and repeated counts are not added to it. The part without a verdict,
// with its reasons and file name, appears only when unchecked is above 0. endOfList picks between
// "whole list is done" and "goes on at entry", and the latter mentions the keptOpen names.
void TestRunStatusTexts::summary_data() {
    QTest::addColumn<bool>("endOfList");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<int>("keptOpen");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole list")
        << true << 0 << 0
        << "Checked 12: 4 free, 8 taken (3 by DNS), answers disagreed: 1 (filed taken) (2 by "
           "zone), 5 repeated (asked once). The whole list is done; Start checks it again from "
           "entry 1.";
    QTest::newRow("stopped with names open")
        << false << 2 << 25
        << "Checked 14: 4 free, 8 taken (3 by DNS), answers disagreed: 1 (filed taken) (2 by "
           "zone), 2 without verdict: 2 host not found; listed in Unchecked.txt, 5 repeated "
           "(asked once). Start goes on at entry 1. It first asks the 25 names that were being "
           "asked when the run stopped.";
}

void TestRunStatusTexts::summary() {
    QFETCH(bool, endOfList);
    QFETCH(int, unchecked);
    QFETCH(int, keptOpen);
    QFETCH(QString, text);
    RunSummary summary;
    summary.totals.free = 4;
    summary.totals.taken = 8;
    summary.totals.dns = 3;
    summary.totals.disagreed = 1;
    summary.totals.zone = 2;
    summary.totals.repeats = 5;
    summary.totals.unchecked = unchecked;
    // A reason is stored only for rows with unchecked names, so "2 host not found" matches the
    // unchecked count of 2.
    if (unchecked > 0)
        summary.totals.reasons.insert(QStringLiteral("host not found"), unchecked);
    summary.endOfList = endOfList;
    summary.keptOpen = keptOpen;
    // Only the file name of this path shows in the expected text, not its folder.
    summary.uncheckedPath = QStringLiteral("/home/user/Tarvello/Unchecked.txt");
    // The second argument is the entry that Start goes on at, which appears as "entry 1" in both
    // expected texts.
    QCOMPARE(runSummaryText(summary, QStringLiteral("1")), text);
}

TARVELLO_TEST_MAIN(TestRunStatusTexts)
#include "test_run_status_texts.moc"
