// List files that are not what a list should be: the run still ends, every
// entry is accounted for (a verdict or Unchecked.txt), and nothing that cannot
// be a domain name is ever sent to the server.
#include "WhoisSimServer.h"
#include "core/lists/CandidateList.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <unistd.h>

// The server is started once and shared by every row; each row resets its statistics first, so its
// receivedLines hold only that row's queries.
class TestBadLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }
    void everyEntryIsAccountedFor_data();
    void everyEntryIsAccountedFor();
    void unreadableListIsRefused();

private:
    WhoisSimServer m_server;
};

void TestBadLists::everyEntryIsAccountedFor_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("verdicts");
    // The explicit size of 20 keeps the embedded NUL bytes, which would otherwise end the literal
    // at the first one; two printed verdicts are expected.
    QTest::newRow("NUL bytes") << QByteArray("good\r\nba\0d\r\n\0\r\nfine\r\n", 20) << 2;
    QByteArray garbage(64 * 1024, '\0');
    // A fixed seed gives the same garbage on every run, so a failing row can be repeated; its -1
    // means only the accounting is checked, not how many verdicts are printed.
    QRandomGenerator random(11);
    for (char &c : garbage)
        c = char(random.bounded(256));
    QTest::newRow("binary garbage") << garbage << -1;
    QTest::newRow("a 10 MB line") << QByteArray(10 * 1024 * 1024, 'a') + "\r\nshort\r\n" << 1;
    QByteArray empty;
    for (int i = 0; i < 1000000; ++i)
        empty += "\r\n";
    QTest::newRow("a million empty lines") << empty + "last" << 1;
    QTest::newRow("an empty file") << QByteArray() << 0;
}

void TestBadLists::everyEntryIsAccountedFor() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, verdicts);
    m_server.resetStatistics();
    QTemporaryDir work;
    const QString list = work.filePath("list.txt");
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The expected total comes from CandidateList's own count of the list file, and printed
    // verdicts plus Unchecked.txt entries must add up to it.
    const qint64 entries = CandidateList(list).countListEntries();

    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()), "--workdir",
                 work.path(), "--tick-ms", "10", list});
    QSignalSpy finished(&check, &QProcess::finished);
    // Waiting through the signal spy keeps this process's event loop running, so the in-process
    // server goes on answering while the child runs.
    QVERIFY(finished.wait(120000));

    const int printed = check.readAllStandardOutput().count('\n');
    if (verdicts >= 0)
        QCOMPARE(printed, verdicts);
    qint64 unchecked = 0;
    {
        QFile f(work.filePath("Unchecked.txt"));
        // An Unchecked.txt that cannot be opened, as when none was written, counts as zero
        // entries.
        if (f.open(QIODevice::ReadOnly)) {
            f.close();
            unchecked = CandidateList(f.fileName()).countListEntries();
        }
    }
    QCOMPARE(printed + unchecked, entries);
    // 1: the run completed, but some entries are in Unchecked.txt.
    QCOMPARE(check.exitCode(), unchecked > 0 ? 1 : 0);
    const QByteArray summary = check.readAllStandardError();
    QVERIFY2(summary.contains(QStringLiteral("names read: %1,").arg(entries).toLatin1()), summary);

    // Each query the server received must be CR LF terminated, at most 253 bytes before that, and
    // free of control bytes and DEL.
    for (const QByteArray &line : m_server.receivedLines()) {
        QVERIFY(line.endsWith("\r\n"));
        const QByteArray query = line.chopped(2);
        QVERIFY(query.size() <= 253);
        for (char c : query)
            QVERIFY2(uchar(c) >= 0x20 && uchar(c) != 0x7F, query.toHex().constData());
    }
}

void TestBadLists::unreadableListIsRefused() {
    // Root reads a file whatever its permissions, so the refusal cannot be provoked.
    if (geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir work;
    const QString list = work.filePath("secret.txt");
    QFile f(list);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("name\r\n");
    f.close();
    // Leaving only the owner's write bit makes the file unreadable, which must give exit status 2
    // and a "cannot read" message.
    QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
    QProcess check;
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), {list});
    QVERIFY(check.waitForFinished(10000));
    QCOMPARE(check.exitCode(), 2);
    QVERIFY(check.readAllStandardError().contains("cannot read"));
}

TARVELLO_TEST_MAIN(TestBadLists)
#include "test_bad_lists.moc"
