#include "WhoisSimDns.h"
#include "WhoisSimServer.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// exitCode stays -1 when the child did not exit normally, including a run killed at the timeout.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tarvello-check without blocking the event loop, so the in-process
// server keeps answering. `input` goes to its standard input.
Result runCheck(const QStringList &args, const QByteArray &input = QByteArray(),
                int timeoutMs = 30000,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), args);
    p.write(input);
    // Closing the write channel gives the child end of file, so a run reading names from "-" knows
    // the input is complete.
    p.closeWriteChannel();
    QSignalSpy finished(&p, &QProcess::finished);
    // A run still going at the timeout is killed; QProcess then reports a crash exit, which the
    // return below turns into -1.
    if (!finished.wait(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The loopback address the DNS tests bind port 53 on (no other test uses it).
const QHostAddress kDnsResponder(QStringLiteral("127.0.0.57"));

// The environment of a run whose settings file, kept in `config`, holds these
// lines of the settings group; an empty environment if it cannot be written.
QProcessEnvironment withSettings(const QTemporaryDir &config, const QByteArray &settings) {
    // The ini goes to Tarvello/Tarvello.ini inside config, whose path becomes XDG_CONFIG_HOME
    // below.
    QDir(config.path()).mkpath(QStringLiteral("Tarvello"));
    QFile ini(config.filePath(QStringLiteral("Tarvello/Tarvello.ini")));
    // No canaries unless the test asks for them: they add to the server's queries.
    const QByteArray canaries = settings.contains("CanaryNames=") ? "" : "CanaryNames=\n";
    // A failed open or a write returning -1 gives an empty environment, which every caller checks
    // with QVERIFY(!env.isEmpty()).
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Settings]\n" + canaries + settings) < 0)
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    return env;
}

} // namespace

class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checksAListAndPrintsVerdicts();
    void startsFromTheGivenEntry();
    void secondRunKeepsTheFirstRunsNames();
    void formats_data();
    void formats();
    void uncheckedLines_data();
    void uncheckedLines();
    void exitStatus_data();
    void exitStatus();
    void unreachableServerStopsAtOnce_data();
    void unreachableServerStopsAtOnce();
    void badUsage_data();
    void badUsage();
    void lyingServerIsNamed();
    void helpDocumentsTheOptions();
    void printsTheVersion();
    void createsTheWorkingFolder();
    void readsNamesFromStandardInput();
    void asksEachNameOnce_data();
    void asksEachNameOnce();
    void checksWhatExtractFinds();
    void progressLineOnATerminal_data();
    void progressLineOnATerminal();
    void dnsPrefilter_data();
    void dnsPrefilter();
    void confirmation_data();
    void confirmation();
    void resolverNeverHoldsTheRun_data();
    void resolverNeverHoldsTheRun();

private:
    QString writeList(const QByteArray &bytes);
    QStringList hostArgs() const;
    // Holds the list files and the working folders that need a fixed name; it is removed when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    // Shared by most tests, so query counts are taken as differences from queriesReceived before
    // and after a run.
    WhoisSimServer m_server;
};

void TestCheckCommand::initTestCase() {
    QVERIFY(m_server.listen());
    // A true return makes the simulated server call the name free; any name starting with "taken",
    // in any case, is called taken.
    m_server.setVerdictFunction(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
}

QString TestCheckCommand::writeList(const QByteArray &bytes) {
    // The static counter gives every call a new file, list1.txt, list2.txt and so on, so no test
    // overwrites another's list.
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("list%1.txt").arg(++n));
    QFile f(path);
    // QVERIFY cannot be used in a function that returns a value, so a list that cannot be written
    // aborts the whole test run.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write");
    f.write(bytes);
    return path;
}

QStringList TestCheckCommand::hostArgs() const {
    // A 20 ms tick keeps the runs short.
    return {"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()), "--tick-ms", "20"};
}

void TestCheckCommand::checksAListAndPrintsVerdicts() {
    // The trailing empty line is not an entry, so the summary expects four names read; names
    // without a suffix get .com, as abc becomes abc.com, while abcdefg.net keeps its own.
    const QString list = writeList("abc\r\ntakenone\r\nabcdefg.net\r\nlongername\r\n\r\n");
    const QString work = m_dir.filePath("work");
    QDir().mkpath(work);
    const Result r = runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()),
                               "--workdir", work, "--tick-ms", "20", list});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort(); // verdicts come in answer order
    QCOMPARE(lines, (QStringList{"abc.com\tfree\tHigh", "abcdefg.net\tfree\tMid",
                                 "longername.com\tfree\tLow", "takenone.com\ttaken\t-"}));
    QVERIFY2(r.err.contains("names read: 4, free: 3, taken: 1, without verdict: 0"), r.err);
    QFile low(work + "/LowProfile.txt");
    QVERIFY(low.open(QIODevice::ReadOnly));
    // Only longername.com, the one Low-profile verdict, is expected in LowProfile.txt, ended with
    // CR LF.
    QCOMPARE(low.readAll(), QByteArray("longername.com\r\n"));
}

void TestCheckCommand::startsFromTheGivenEntry() {
    const QString list = writeList("one\r\ntwo\r\nthree\r\nfour");
    const Result r = runCheck({"--whois-host", QStringLiteral("127.0.0.1:%1").arg(m_server.port()),
                               "--workdir", m_dir.path(), "--tick-ms", "20", "--from", "3", list});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    // The last entry counts although no line break follows it.
    QCOMPARE(lines, (QStringList{"four.com\tfree\tHigh", "three.com\tfree\tMid"}));
}

void TestCheckCommand::secondRunKeepsTheFirstRunsNames() {
    const QString work = m_dir.filePath("again");
    QVERIFY(QDir().mkpath(work));
    const QStringList common = hostArgs() + QStringList{"--workdir", work};
    // Lists written here end their lines with LF alone.
    Result r = runCheck(common + QStringList{writeList("firstrunname\nsecondrunname\n")});
    QCOMPARE(r.exitCode, 0);
    // Into an empty working folder nothing earlier is kept, so the first run says nothing about
    // kept names.
    QVERIFY2(!r.err.contains("kept"), r.err);
    r = runCheck(common + QStringList{writeList("thirdrunname\n")});
    QCOMPARE(r.exitCode, 0);
    // After the second run, the first run's LowProfile.txt is expected under backups, exactly
    // once, under a name matching LowProfile*.txt.
    const QStringList kept = QDir(work + "/backups").entryList({"LowProfile*.txt"});
    QCOMPARE(kept.size(), 1);
    const QString backup = work + "/backups/" + kept.first();
    QVERIFY2(r.err.contains("free names of an earlier run were kept in " +
                            QDir::toNativeSeparators(backup).toLocal8Bit()),
             r.err);
    // The backup is split on CR LF although the lists used LF alone, because the program writes
    // its own files with CR LF.
    QStringList first = QString::fromLatin1(fileBytes(backup)).split("\r\n", Qt::SkipEmptyParts);
    first.sort();
    QCOMPARE(first, (QStringList{"firstrunname.com", "secondrunname.com"}));
    // The working folder's LowProfile.txt holds only the second run's name.
    QCOMPARE(fileBytes(work + "/LowProfile.txt"), QByteArray("thirdrunname.com\r\n"));
}

// Verdict lines in each format; the lines after a CSV header come in answer
// order, so they are compared sorted.
void TestCheckCommand::formats_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("tsv by default")
        << QStringList{} << QByteArray()
        << QByteArrayList{"abc.com\tfree\tHigh\n", "abcdefg.net\tfree\tMid\n",
                          "longername.com\tfree\tLow\n", "takenone.com\ttaken\t-\n"};
    QTest::newRow("tsv free only")
        << QStringList{"--format", "tsv", "--free-only"} << QByteArray()
        << QByteArrayList{"abc.com\tfree\tHigh\n", "abcdefg.net\tfree\tMid\n",
                          "longername.com\tfree\tLow\n"};
    QTest::newRow("csv") << QStringList{"--format", "csv"}
                         << QByteArray("name,verdict,profile,unicode\r\n")
                         << QByteArrayList{"abc.com,free,High,abc.com\r\n",
                                           "abcdefg.net,free,Mid,abcdefg.net\r\n",
                                           "longername.com,free,Low,longername.com\r\n",
                                           "takenone.com,taken,,takenone.com\r\n"};
    QTest::newRow("csv free only, any case")
        << QStringList{"--format", "CSV", "--free-only"}
        << QByteArray("name,verdict,profile,unicode\r\n")
        << QByteArrayList{"abc.com,free,High,abc.com\r\n", "abcdefg.net,free,Mid,abcdefg.net\r\n",
                          "longername.com,free,Low,longername.com\r\n"};
    QTest::newRow("jsonl")
        << QStringList{"--format", "jsonl"} << QByteArray()
        << QByteArrayList{"{\"name\":\"abc.com\",\"verdict\":\"free\",\"profile\":\"High\","
                          "\"unicode\":\"abc.com\"}\n",
                          "{\"name\":\"abcdefg.net\",\"verdict\":\"free\",\"profile\":\"Mid\","
                          "\"unicode\":\"abcdefg.net\"}\n",
                          "{\"name\":\"longername.com\",\"verdict\":\"free\",\"profile\":\"Low\","
                          "\"unicode\":\"longername.com\"}\n",
                          "{\"name\":\"takenone.com\",\"verdict\":\"taken\",\"profile\":null,"
                          "\"unicode\":\"takenone.com\"}\n"};
}

void TestCheckCommand::formats() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, header);
    QFETCH(QByteArrayList, lines);
    const QString list = writeList("abc\r\ntakenone\r\nabcdefg.net\r\nlongername\r\n");
    QTemporaryDir work;
    // hostArgs comes first, then the row's format options, and the list path last.
    const Result r = runCheck(hostArgs() + args + QStringList{"--workdir", work.path(), list});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(header), r.out);
    QByteArrayList got;
    // Cuts the output after the header into lines that keep their '\n'; if a last piece has no
    // '\n', indexOf returns -1, end becomes 0 and the check below fails.
    for (qsizetype at = header.size(); at < r.out.size();) {
        const qsizetype end = r.out.indexOf('\n', at) + 1;
        QVERIFY2(end > 0, r.out);
        got << r.out.mid(at, end - at);
        at = end;
    }
    // Verdicts arrive in answer order, so both sides are compared sorted; the expected rows are
    // already listed in sorted order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, lines);
}

// Names without a verdict get a line with the reason: always in jsonl (but for
// --free-only), in the other formats with --show-unchecked.
void TestCheckCommand::uncheckedLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    // example.org is refused before any query, and this is the reason text expected for it in
    // every format.
    const QByteArray reason = "never sent: not a .com/.net name";
    QTest::newRow("tsv: verdicts only") << QStringList{} << QByteArray("abc.com\tfree\tHigh\n");
    QTest::newRow("tsv, --show-unchecked")
        << QStringList{"--show-unchecked"}
        << QByteArray("example.org\tunchecked\t-\t" + reason + "\nabc.com\tfree\tHigh\n");
    QTest::newRow("csv, --show-unchecked")
        << QStringList{"--format", "csv", "--show-unchecked"}
        << QByteArray("name,verdict,profile,reason,unicode\r\nexample.org,unchecked,," + reason +
                      ",\r\nabc.com,free,High,,abc.com\r\n");
    QTest::newRow("jsonl")
        << QStringList{"--format", "jsonl"}
        << QByteArray("{\"name\":\"example.org\",\"verdict\":null,\"profile\":null,\"reason\":\"" +
                      reason +
                      "\",\"unicode\":null}\n{\"name\":\"abc.com\",\"verdict\":\"free\","
                      "\"profile\":\"High\",\"unicode\":\"abc.com\"}\n");
    QTest::newRow("jsonl, --free-only")
        << QStringList{"--format", "jsonl", "--free-only"}
        << QByteArray("{\"name\":\"abc.com\",\"verdict\":\"free\",\"profile\":\"High\","
                      "\"unicode\":\"abc.com\"}\n");
}

void TestCheckCommand::uncheckedLines() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    // The first entry is never sent: its line comes before the second's verdict.
    const QString list = writeList("example.org\r\nabc\r\n\r\n");
    QTemporaryDir work;
    const Result r = runCheck(hostArgs() + args + QStringList{"--workdir", work.path(), list});
    QCOMPARE(r.out, out);
    // Exit status 1 because example.org is left without a verdict.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("without verdict, never sent: not a .com/.net name: 1"), r.err);
}

// The exit status tells how the run went: every verdict, some names left
// in Unchecked.txt, a file that could not be written.
void TestCheckCommand::exitStatus_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("blocker"); // made a folder in the working folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // 300 characters is longer than a domain name may be, so this entry can never get a verdict.
    const QByteArray longEntry = QByteArray(300, 'x');
    QTest::newRow("every verdict")
        << QByteArray("one\r\ntwo\r\n") << QString() << 0 << "without verdict: 0";
    QTest::newRow("a name without verdict")
        << QByteArray("one\r\n" + longEntry + "\r\ntwo\r\n") << QString() << 1 << "were added to";
    QTest::newRow("profile file cannot be written")
        << QByteArray("longername\r\n") << "LowProfile.txt" << 3 << "cannot write";
    QTest::newRow("Unchecked.txt cannot be written")
        << QByteArray("one\r\n" + longEntry + "\r\n") << "Unchecked.txt" << 3 << "cannot write";
}

void TestCheckCommand::exitStatus() {
    QFETCH(QByteArray, list);
    QFETCH(QString, blocker);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir work;
    // A folder with the output file's name makes writing that file fail, which must give exit
    // status 3 and "cannot write".
    if (!blocker.isEmpty())
        QVERIFY(QDir(work.path()).mkdir(blocker));
    const Result r = runCheck(hostArgs() + QStringList{"--workdir", work.path(), writeList(list)});
    QVERIFY2(r.err.contains(message.toLatin1()), r.err);
    QCOMPARE(r.exitCode, status);
}

// A server that cannot be reached is named at once with the setting and flag
// that choose it; the run stops instead of going through the list.
void TestCheckCommand::unreachableServerStopsAtOnce_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("reason");
    QTest::newRow("host does not resolve") << "whois.tarvello.invalid"
                                           << "host not found";
    QTest::newRow("port refuses") << "refused"
                                  << "connection refused";
}

void TestCheckCommand::unreachableServerStopsAtOnce() {
    QFETCH(QString, host);
    QFETCH(QString, reason);
    // A host given without a port is expected in the message with WHOIS port 43 added.
    QString shown = host + QStringLiteral(":43");
    if (host == QLatin1String("refused")) {
        QTcpServer closed; // a port nothing listens on once it is closed
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The QTcpServer is destroyed at the end of this block, closing the port, so connecting to
        // it is refused.
        host = shown = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    }
    QByteArray entries;
    for (int i = 1; i <= 100; ++i)
        entries += "unreach" + QByteArray::number(i) + "\r\n";
    // A hundred entries give a run long enough that stopping early shows: fewer than 100 names may
    // reach Unchecked.txt.
    const QString list = writeList(entries + "\r\n");
    QTemporaryDir work;
    const Result r = runCheck({"--whois-host", host, "--tick-ms", "20", "--format", "jsonl",
                               "--workdir", work.path(), list},
                              QByteArray(), 120000);
    // Exit status 4 marks a server that cannot be reached.
    QCOMPARE(r.exitCode, 4);
    const QString message = QStringLiteral("tarvello-check: cannot reach %1: %2 — set WhoisHost or "
                                           "--whois-host\n")
                                .arg(shown, reason);
    QVERIFY2(r.err.startsWith(message.toUtf8()), r.err);
    QVERIFY2(r.err.contains("stopped at entry"), r.err);
    // Every name it sent is in Unchecked.txt, with the reason on its line.
    const QByteArray unchecked = fileBytes(work.filePath("Unchecked.txt"));
    const QByteArrayList lines = r.out.split('\n');
    // Each name that was sent ends with CR LF in Unchecked.txt, and stdout holds one jsonl line
    // for each; split leaves an empty piece after the final '\n', hence size minus 1.
    const qsizetype sent = unchecked.count("\r\n");
    QVERIFY2(sent > 0 && sent < 100, unchecked);
    QCOMPARE(lines.size() - 1, sent);
    for (qsizetype i = 0; i < sent; ++i)
        QVERIFY2(lines.at(i).endsWith("\"reason\":\"" + reason.toLatin1() + "\",\"unicode\":null}"),
                 lines.at(i));
}

void TestCheckCommand::badUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Any existing file serves as the list; only the argument errors matter here.
    const QString list = QStringLiteral(TARVELLO_FIXTURES "/whois/notfound-1.txt");
    QTest::newRow("no list") << QStringList{} << "exactly one LISTFILE";
    QTest::newRow("missing list") << QStringList{"/no/such/list.txt"} << "does not exist";
    QTest::newRow("folder") << QStringList{QDir::tempPath()} << "is not a file";
    QTest::newRow("from letters") << QStringList{"--from", "x", list} << "--from";
    QTest::newRow("from negative") << QStringList{"--from", "-1", list} << "--from";
    QTest::newRow("from zero") << QStringList{"--from", "0", list} << "--from";
    // 2147483648 is 2^31, one past the largest int, so it must be refused rather than wrap around.
    QTest::newRow("from beyond 2^31") << QStringList{"--from", "2147483648", list} << "--from";
    QTest::newRow("bad host") << QStringList{"--whois-host", "h:0", list} << "HOST:PORT";
    QTest::newRow("bad tick") << QStringList{"--tick-ms", "0", list} << "--tick-ms";
    QTest::newRow("unknown option") << QStringList{"--bogus", list} << "bogus";
    QTest::newRow("unknown format") << QStringList{"--format", "xml", list} << "--format";
    QTest::newRow("bad DNS server")
        << QStringList{"--dns-server", "resolver.example", list} << "--dns-server";
    QTest::newRow("empty DNS server") << QStringList{"--dns-server", "", list} << "--dns-server";
    QTest::newRow("DNS server with a bad port")
        << QStringList{"--dns-server", "127.0.0.1:0", list} << "--dns-server";
    QTest::newRow("empty DNS server in a list")
        << QStringList{"--dns-server", "127.0.0.1,,127.0.0.2", list} << "--dns-server";
    QTest::newRow("no DNS lookups in flight")
        << QStringList{"--dns-in-flight", "0", list} << "--dns-in-flight";
    // Empty would fall back to the setting: by default the real registry.
    QTest::newRow("empty host") << QStringList{"--whois-host", "", list} << "--whois-host";
    QTest::newRow("empty RDAP server")
        << QStringList{"--via", "rdap", "--rdap-server", "", list} << "--rdap-server";
    // The list file given as --workdir must be refused as not a folder.
    QTest::newRow("workdir is a file") << QStringList{"--workdir", list, list} << "not a folder";
}

void TestCheckCommand::badUsage() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Result r = runCheck(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message.toLatin1()), r.err);
    // A usage error prints nothing to standard output.
    QVERIFY(r.out.isEmpty());
}

void TestCheckCommand::lyingServerIsNamed() {
    // A server that calls every name free, the canaries too.
    WhoisSimServer liar;
    QVERIFY(liar.listen());
    // The canary names are marked free as well, so the canary check sees a server calling a
    // registered name free.
    liar.addFreeName(QStringLiteral("verisign.com"));
    liar.addFreeName(QStringLiteral("verisign.net"));
    liar.setVerdictFunction([](const QString &) { return true; });
    QTemporaryDir config;
    const QProcessEnvironment env =
        withSettings(config, "DnsPrefilter=0\nCanaryNames=verisign.com verisign.net\n");
    QVERIFY(!env.isEmpty());
    const QString list = writeList("first\r\nsecond\r\n\r\n");
    QTemporaryDir work;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(liar.port());
    const Result r =
        runCheck({"--whois-host", host, "--tick-ms", "20", "--workdir", work.path(), list},
                 QByteArray(), 60000, env);
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.out.isEmpty(), r.out); // no name is called free
    const QByteArray told = "tarvello-check: " + host.toLatin1() + " calls verisign.";
    // Either canary may be answered first, so either message is accepted.
    QVERIFY2(
        r.err.contains(told + "com free: it is not a .com registry server — check WhoisHost\n") ||
            r.err.contains(told + "net free: it is not a .net registry server — check WhoisHost\n"),
        r.err);
}

void TestCheckCommand::helpDocumentsTheOptions() {
    const Result r = runCheck({"--help"});
    QCOMPARE(r.exitCode, 0);
    // The help text must name each option and contain each of these phrases and numbers.
    for (const char *option :
         {"--whois-host", "--from", "--workdir", "--tick-ms", "--format", "--free-only", "--quiet",
          "--show-unchecked", "cannot be reached", "--version", "--extract", "--no-dns",
          "--dns-server", "--dns-in-flight", "--no-confirm", "disagreed", "LISTFILE", "130", "143"})
        QVERIFY2(r.out.contains(option), option);
}

void TestCheckCommand::printsTheVersion() {
    const Result r = runCheck({"--version"});
    QCOMPARE(r.exitCode, 0);
    // The whole output must be one line: the program name and three dot-separated numbers.
    QVERIFY2(QRegularExpression("^tarvello-check \\d+\\.\\d+\\.\\d+\n$")
                 .match(QString::fromLatin1(r.out))
                 .hasMatch(),
             r.out);
}

void TestCheckCommand::createsTheWorkingFolder() {
    // None of the three folder levels exists before the run; the program must create them all.
    const QString work = m_dir.filePath("new/and/deeper");
    QVERIFY(!QFileInfo::exists(work));
    const Result r =
        runCheck(hostArgs() + QStringList{"--workdir", work, writeList("longername\r\n")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QFileInfo(work).isDir());
    QFile low(work + "/LowProfile.txt");
    QVERIFY(low.open(QIODevice::ReadOnly));
    QCOMPARE(low.readAll(), QByteArray("longername.com\r\n"));
}

void TestCheckCommand::readsNamesFromStandardInput() {
    QTemporaryDir work;
    // Lines end with LF, CR LF and CR, and the last one with nothing; "--from 2" skips "one",
    // which is therefore never checked.
    const QByteArray names = "one\ntwo\r\ntakenthree\rfour";
    const Result r =
        runCheck(hostArgs() + QStringList{"--workdir", work.path(), "--from", "2", "-"}, names);
    QCOMPARE(r.exitCode, 0);
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    // Lines end with LF, CR LF or CR; the copy ends them as a list file does.
    QCOMPARE(lines, (QStringList{"four.com\tfree\tHigh", "takenthree.com\ttaken\t-",
                                 "two.com\tfree\tHigh"}));
    QFile copy(work.filePath("StandardInput.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // "one\n" comes back as "one\r\n", while the lone CR after takenthree and the unterminated
    // last line stay as they were read.
    QCOMPARE(copy.readAll(), QByteArray("one\r\ntwo\r\ntakenthree\rfour"));
}

// Repeats and capitals: each name is asked once, in lower case, whether the
// list is a file or standard input; blank lines are no entries at all and
// never reach Unchecked.txt.
void TestCheckCommand::asksEachNameOnce_data() {
    QTest::addColumn<bool>("piped");
    QTest::newRow("list file") << false;
    QTest::newRow("standard input") << true;
}

void TestCheckCommand::asksEachNameOnce() {
    QFETCH(bool, piped);
    // Four spellings reduce to hello.com and two to world.com; 2 names asked plus 4 repeats give
    // the 6 names read, and the whitespace-only lines count for nothing.
    const QByteArray names = "Hello\r\n   \r\nhello.com\r\n\tHELLO.COM\t\r\n\"\"\r\n"
                             "https://www.Hello.com/x\r\n\t\r\nWorld\r\nworld\r\n";
    // The list is held by a shared_ptr, so the copy captured by the lambda and this test see the
    // same list.
    auto asked = std::make_shared<QStringList>();
    m_server.setVerdictFunction([asked](const QString &name) {
        *asked << name;
        return !name.startsWith("TAKEN", Qt::CaseInsensitive);
    });
    QTemporaryDir work;
    // One answer a name (--no-confirm): the test counts the queries.
    const QStringList args =
        hostArgs() + QStringList{"--no-dns", "--no-confirm", "--workdir", work.path()};
    const Result r = piped ? runCheck(args + QStringList{"-"}, names)
                           : runCheck(args + QStringList{writeList(names)});
    // The usual verdict function is put back before any check can end the test, so later tests
    // find the server as initTestCase left it.
    m_server.setVerdictFunction(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
    QCOMPARE(r.exitCode, 0);
    QStringList lines = QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines, (QStringList{"hello.com\tfree\tMid", "world.com\tfree\tMid"}));
    asked->sort();
    QCOMPARE(*asked, (QStringList{"hello.com", "world.com"}));
    QVERIFY2(r.err.contains("names read: 6, free: 2, taken: 0, without verdict: 0"), r.err);
    QVERIFY2(r.err.contains("repeated names (asked once): 4"), r.err);
    // Unchecked.txt may be absent or empty, but must hold no entries.
    QVERIFY(!QFileInfo::exists(work.filePath("Unchecked.txt")) ||
            QFileInfo(work.filePath("Unchecked.txt")).size() == 0);
}

// tarvello-check --extract page.html | tarvello-check -
void TestCheckCommand::checksWhatExtractFinds() {
    QTemporaryDir work;
    const QString page = writeList("<html><body><a href=\"http://www.pipedname.com/x\">a</a> "
                                   "and takenpiped.net too</body></html>");
    QProcess extract;
    QProcess check;
    // extract's standard output becomes check's standard input, and check reads it through the "-"
    // argument.
    extract.setStandardOutputProcess(&check);
    extract.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), {"--extract", page});
    check.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"),
                hostArgs() + QStringList{"--workdir", work.path(), "--format", "jsonl", "-"});
    QSignalSpy finished(&check, &QProcess::finished);
    QVERIFY(finished.wait(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError());
    QStringList lines =
        QString::fromLatin1(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines,
             (QStringList{"{\"name\":\"pipedname.com\",\"verdict\":\"free\",\"profile\":\"Low\","
                          "\"unicode\":\"pipedname.com\"}",
                          "{\"name\":\"takenpiped.net\",\"verdict\":\"taken\",\"profile\":null,"
                          "\"unicode\":\"takenpiped.net\"}"}));
    // extract is waited for before its QProcess goes out of scope.
    extract.waitForFinished();
}

// With standard error on a terminal, a progress line tells how far the run
// is, how fast it goes and how long it still takes; --quiet leaves it out.
void TestCheckCommand::progressLineOnATerminal_data() {
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("dns");
    QTest::newRow("progress") << false << false;
    QTest::newRow("quiet") << true << false;
    QTest::newRow("progress with the DNS pre-filter") << false << true;
}

void TestCheckCommand::progressLineOnATerminal() {
    QFETCH(bool, quiet);
    QFETCH(bool, dns);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir config;
    std::unique_ptr<WhoisSimDns> responder;
    if (dns) {
        // Every name is delegated, so the line counts the names DNS decided.
        responder = std::make_unique<WhoisSimDns>([](const QString &) { return false; });
        if (!responder->listen(kDnsResponder)) {
            // Only root can bind port 53; without root the test is skipped, and as root a failed
            // bind is a real failure.
            if (geteuid() != 0)
                QSKIP("a DNS responder needs port 53: run the tests as root");
            QFAIL(qPrintable(responder->errorString()));
        }
        env = withSettings(
            config, "DnsPrefilter=1\nDnsServer=" + kDnsResponder.toString().toLatin1() + '\n');
        QVERIFY(!env.isEmpty());
    }
    // A pseudo-terminal gives the child a standard error that is a terminal, which is what makes
    // the progress line appear.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);

    QByteArray list;
    for (int i = 1; i <= 60; ++i)
        list += "progress" + QByteArray::number(i) + "\r\n";
    QTemporaryDir work;
    QStringList args = hostArgs() + QStringList{"--workdir", work.path(), writeList(list)};
    if (quiet)
        args.prepend("--quiet");
    QProcess p;
    p.setProcessEnvironment(env);
    // Runs in the child before exec, so its standard error is the terminal end.
    p.setChildProcessModifier([terminal] { ::dup2(terminal, STDERR_FILENO); });
    QByteArray screen;
    QTimer reader;
    // Every 5 ms the timer drains the master side into screen while the child writes.
    connect(&reader, &QTimer::timeout, this, [&] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            screen.append(buffer, n);
    });
    reader.start(5);
    if (dns)
        m_server.setLatency(20); // WHOIS is slower than DNS, as in life
    p.start(QStringLiteral(TARVELLO_BIN_DIR "/tarvello-check"), args);
    QSignalSpy finished(&p, &QProcess::finished);
    const bool ended = finished.wait(30000);
    // The latency is reset before the check on the finish, so a timeout does not leave the shared
    // server slow.
    m_server.setLatency(0);
    QVERIFY(ended);
    // Output can still be waiting in the pseudo-terminal after the process ends, so reading goes
    // on until "seconds:" has arrived.
    QTRY_VERIFY(screen.contains("seconds:"));
    ::close(terminal);
    ::close(master);
    QCOMPARE(p.exitCode(), 0);

    // Matches lines such as "\r12 of 60 entries (20%), 3.4 names/s, 0:00:14 left: 10 free, 2 taken
    // (1 by DNS), 0 without verdict"; capture 2 is the DNS part and capture 3 its count.
    const QRegularExpression progress(
        "\\r\\d+ of 60 entries \\(\\d+%\\), \\d+\\.\\d names/s, (\\d+:\\d\\d:\\d\\d|-:--:--) left: "
        "\\d+ free, \\d+ taken( \\((\\d+) by DNS\\))?, \\d+ without verdict");
    QRegularExpressionMatchIterator lines = progress.globalMatch(QString::fromLatin1(screen));
    QCOMPARE(lines.hasNext(), !quiet);
    int mostByDns = -1;
    while (lines.hasNext()) {
        const QRegularExpressionMatch line = lines.next();
        QCOMPARE(line.hasCaptured(2), dns);
        // For lines with no DNS part, captured(3) is empty and toInt gives 0.
        mostByDns = qMax(mostByDns, line.captured(3).toInt());
    }
    if (dns)
        QVERIFY2(mostByDns > 0, screen);
    // The summary is printed whether or not --quiet is given.
    QVERIFY2(screen.contains("names read: 60, "), screen);
}

void TestCheckCommand::dnsPrefilter_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("dnsDecides");
    // (The tests' own settings have DnsPrefilter=0.)
    QTest::newRow("--dns-server") << QStringList{"--dns-server", "127.0.0.57"}
                                  << QByteArray("DnsPrefilter=1\n") << true;
    QTest::newRow("--no-dns over the setting")
        << QStringList{"--no-dns", "--dns-server", "127.0.0.57"} << QByteArray("DnsPrefilter=1\n")
        << false;
    QTest::newRow("--dns-server over the setting")
        << QStringList{"--dns-server", "127.0.0.57"}
        << QByteArray("DnsPrefilter=1\nDnsServer=127.0.0.99\n") << true;
    QTest::newRow("settings DnsPrefilter and DnsServer")
        << QStringList{} << QByteArray("DnsPrefilter=1\nDnsServer=127.0.0.57\n") << true;
    QTest::newRow("setting DnsPrefilter=0")
        << QStringList{} << QByteArray("DnsPrefilter=0\nDnsServer=127.0.0.57\n") << false;
}

// Delegated names are printed and counted as taken without a WHOIS query; the
// summary says how many DNS decided.
void TestCheckCommand::dnsPrefilter() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, settings);
    QFETCH(bool, dnsDecides);
    WhoisSimDns dns(
        [](const QString &name) { return !name.startsWith("TAKEN", Qt::CaseInsensitive); });
    if (!dns.listen(kDnsResponder)) {
        if (geteuid() != 0)
            QSKIP("a DNS responder needs port 53: run the tests as root");
        QFAIL(qPrintable(dns.errorString()));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir config;
    if (!settings.isEmpty()) {
        env = withSettings(config, settings);
        QVERIFY(!env.isEmpty());
    }
    QByteArray list;
    QStringList expected;
    for (int i = 1; i <= 60; ++i) {
        // i % 6 is zero for 6, 12, ..., 60, giving 10 free names and 50 taken ones.
        const QString name = (i % 6 ? QStringLiteral("taken%1") : QStringLiteral("free%1")).arg(i);
        list += name.toLatin1() + "\r\n";
        expected << name + (i % 6 ? QStringLiteral(".com\ttaken") : QStringLiteral(".com\tfree"));
    }
    // Each row gets its own working folder, named by its data tag.
    const QString work = m_dir.filePath(QStringLiteral("dns-%1").arg(QTest::currentDataTag()));
    QDir().mkpath(work);
    // The shared server has already answered earlier tests, so the count is taken before the run
    // and subtracted afterwards.
    const int asked = m_server.queriesReceived();
    m_server.setLatency(20); // WHOIS is slower than DNS, as in life
    const Result r =
        runCheck(hostArgs() + args + QStringList{"--workdir", work, writeList(list + "\r\n")},
                 QByteArray(), 30000, env);
    m_server.setLatency(0);
    QCOMPARE(r.exitCode, 0);
    QStringList lines;
    for (const QString &line : QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts))
        lines << line.section('\t', 0, 1); // name and verdict
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    QVERIFY2(r.err.contains("names read: 60, free: 10, taken: 50, without verdict: 0"), r.err);
    const int whoisQueries = m_server.queriesReceived() - asked;
    if (dnsDecides) {
        const QRegularExpressionMatch m =
            QRegularExpression("taken by DNS \\(no registry query\\): (\\d+)\n")
                .match(QString::fromLatin1(r.err));
        QVERIFY2(m.hasMatch(), r.err);
        // Each of the 10 free names is asked a second time, to confirm it.
        QCOMPARE(m.captured(1).toInt() + whoisQueries, 60 + 10);
        QVERIFY2(m.captured(1).toInt() > 0, r.err);
    } else {
        QVERIFY2(!r.err.contains("by DNS"), r.err);
        // With the pre-filter off, the responder must not be asked at all.
        QCOMPARE(dns.queries(), 0);
        QCOMPARE(whoisQueries, 60 + 10);
    }
}

void TestCheckCommand::confirmation_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("queries");
    const QStringList confirmed = {
        R"({"name":"freeone.com","verdict":"free","profile":"Mid","unicode":"freeone.com"})",
        R"({"name":"takenone.com","verdict":"taken","profile":null,"disagreed":true,"unicode":"takenone.com"})",
        R"({"name":"takentwo.com","verdict":"taken","profile":null,"disagreed":true,"unicode":"takentwo.com"})"};
    const QStringList unconfirmed = {
        R"({"name":"freeone.com","verdict":"free","profile":"Mid","unicode":"freeone.com"})",
        R"({"name":"takenone.com","verdict":"free","profile":"Low","unicode":"takenone.com"})",
        R"({"name":"takentwo.com","verdict":"free","profile":"Low","unicode":"takentwo.com"})"};
    // Confirmation asks the registry about each of the three names twice, 6 queries; without it
    // each is asked once, 3 queries.
    QTest::newRow("confirmed by default") << QStringList{} << QByteArray() << confirmed << 6;
    QTest::newRow("--no-confirm") << QStringList{"--no-confirm"} << QByteArray() << unconfirmed
                                  << 3;
    QTest::newRow("setting ConfirmFree=0")
        << QStringList{} << QByteArray("ConfirmFree=0\n") << unconfirmed << 3;
    QTest::newRow("--no-confirm over the setting")
        << QStringList{"--no-confirm"} << QByteArray("ConfirmFree=1\n") << unconfirmed << 3;
}

// A registry that answers "not found" the first time it is asked about each
// taken name: the confirming query hears "taken", and the jsonl line says the
// answers disagreed. Without confirmation the first answer is filed.
void TestCheckCommand::confirmation() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, lines);
    QFETCH(int, queries);
    WhoisSimServer server;
    QVERIFY(server.listen());
    QSet<QString> asked;
    server.setVerdictFunction([&asked](const QString &name) {
        // The first query about a taken name gets "free" and every later one gets "taken"; freeone
        // is always free.
        const bool first = !asked.contains(name.toLower());
        asked.insert(name.toLower());
        return name.startsWith("free", Qt::CaseInsensitive) || first;
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir config;
    if (!settings.isEmpty()) {
        // DnsPrefilter=0 is added so that no DNS lookup decides a taken name ahead of the
        // registry.
        env = withSettings(config, settings + "DnsPrefilter=0\n");
        QVERIFY(!env.isEmpty());
    }
    const QString work = m_dir.filePath(QStringLiteral("confirm-%1").arg(QTest::currentDataTag()));
    QDir().mkpath(work);
    const Result r =
        runCheck(QStringList{"--whois-host", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                             "--tick-ms", "20", "--format", "jsonl", "--workdir", work} +
                     args + QStringList{writeList("takenone\r\nfreeone\r\ntakentwo\r\n\r\n")},
                 QByteArray(), 30000, env);
    QCOMPARE(r.exitCode, 0);
    QStringList out = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    out.sort();
    QCOMPARE(out, lines);
    QCOMPARE(server.queriesReceived(), queries);
    // More than 3 queries means confirming queries were sent, and then both taken names must be
    // reported as disagreeing.
    const bool confirm = queries > 3;
    QVERIFY2(r.err.contains("answers disagreed: 2") == confirm, r.err);
    QVERIFY2(r.err.contains(confirm ? "free: 1, taken: 2" : "free: 3, taken: 0"), r.err);
}

void TestCheckCommand::resolverNeverHoldsTheRun_data() {
    QTest::addColumn<int>("fault");
    using F = WhoisSimDns::Fault;
    QTest::newRow("silent") << int(F::Silent);
    QTest::newRow("truncated, then silent over TCP") << int(F::Truncated);
    QTest::newRow("wrong id") << int(F::WrongId);
    QTest::newRow("SERVFAIL") << int(F::ServFail);
}

// A resolver that never gives a usable answer: every name is asked of the
// registry, and the program ends with the run, whatever the resolver still
// holds open (a resolver library that asks again over TCP after a truncated
// answer would wait on that connection for ever).
void TestCheckCommand::resolverNeverHoldsTheRun() {
    QFETCH(int, fault);
    // The lambda answers false for every name, but the fault set next makes every answer unusable.
    WhoisSimDns dns([](const QString &) { return false; });
    dns.setFault(WhoisSimDns::Fault(fault));
    if (!dns.listen(kDnsResponder)) {
        if (geteuid() != 0)
            QSKIP("a DNS responder needs port 53: run the tests as root");
        QFAIL(qPrintable(dns.errorString()));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir config;
    // The pre-filter is switched on by the setting, and --dns-server below points it at the faulty
    // responder.
    env = withSettings(config, "DnsPrefilter=1\n");
    QVERIFY(!env.isEmpty());
    QByteArray list;
    for (int i = 1; i <= 30; ++i)
        list += "taken" + QByteArray::number(i) + "\r\n";
    const QString work = m_dir.filePath(QStringLiteral("dead-dns-%1").arg(QTest::currentDataTag()));
    const int asked = m_server.queriesReceived();
    const Result r = runCheck(hostArgs() + QStringList{"--dns-server", kDnsResponder.toString(),
                                                       "--workdir", work, writeList(list + "\r\n")},
                              QByteArray(), 30000, env);
    // Exit status 0 within runCheck's 30 s limit shows the run did not wait on the resolver.
    QCOMPARE(r.exitCode, 0);
    // No name may be decided by DNS: all 30 are taken by registry queries, exactly one each, while
    // the responder was asked at least once.
    QCOMPARE(r.out.count("\ttaken\t"), 30);
    QVERIFY2(r.err.contains("taken by DNS (no registry query): 0\n"), r.err);
    QCOMPARE(m_server.queriesReceived() - asked, 30);
    QVERIFY(dns.queries() > 0);
}

TARVELLO_TEST_MAIN(TestCheckCommand)
#include "test_check_command.moc"
