/*
 * Exercises the WHOIS and RDAP simulator from the outside. Each test configures a WhoisSimServer
 * and opens real loopback TCP connections through Exchange. It waits until the socket ends, then
 * compares the bytes received with answerFor and with the server's counters. The answers, faults
 * and rdapAnswers tests take their rows from a matching _data table. Tests that rest on random
 * draws run twice with the same seed and require equal counts, so the seed alone must fix the
 * outcome.
 */
#include "WhoisSimServer.h"
#include "WhoisSimVerdict.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using Fault = WhoisSimServer::Fault;

namespace {

// One client exchange: connects, sends a query line once connected, collects what comes back.
class Exchange : public QObject {
public:
    // The connection starts at once, but the query is written only on connected, and the clock
    // starts there. So firstByteMs runs from the write to the first read and leaves out connect
    // time.
    Exchange(quint16 port, const QByteArray &line) {
        connect(&socket, &QTcpSocket::connected, this, [this, line] {
            clock.start();
            socket.write(line);
        });
        connect(&socket, &QTcpSocket::readyRead, this, [this] {
            // received is empty only before the first read, so firstByteMs keeps the time of the
            // first chunk. Later chunks only append and raise reads, which the faults test uses to
            // see an answer delivered in several pieces.
            if (received.isEmpty())
                firstByteMs = clock.elapsed();
            received += socket.readAll();
            ++reads;
        });
        // Bytes still buffered when the peer closes are drained here, so a last chunk that arrives
        // together with the close is not lost.
        connect(&socket, &QTcpSocket::disconnected, this, [this] { received += socket.readAll(); });
        // Only the last error is kept; tests read it to tell a refused connection from an ordinary
        // close.
        connect(&socket, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError e) { error = e; });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // Cuts every signal connection of the socket before the members are destroyed, so none of the
    // lambdas above can run against a half-destroyed Exchange.
    ~Exchange() override { socket.disconnect(); }

    // UnconnectedState covers both a normal close and a failed connect, so tests can wait on this
    // whichever way the exchange finishes.
    bool ended() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket socket;
    QElapsedTimer clock;
    QByteArray received;
    int reads = 0;
    // Stays -1 until the first data arrives.
    qint64 firstByteMs = -1;
    // UnknownSocketError here means no error was reported.
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
};

// Writes the names one per line in Latin-1 with a trailing newline and returns the path. Returns
// an empty string when the file cannot be opened.
QString writeList(const QTemporaryDir &dir, const QString &fileName, const QStringList &names) {
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(names.join(u'\n').toLatin1() + '\n');
    return path;
}

// What a client gets under a fault.
enum class Shape { Nothing, WholeAnswer, PartOfAnswer, NotAnAnswer, Endless };

} // namespace

// Registered so that Shape can be a QTest data column.
Q_DECLARE_METATYPE(Shape)

class TestWhoisSim : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void verdictRuleIsStable();
    void latencyDelaysTheAnswer();
    void faults_data();
    void faults();
    void refuseAfterStopsListening();
    void manyClientsAtOnce();
    void faultsAtRandomFollowTheSeed();
    void allowanceCountsPerSecond();
    void latencySpreadIsFixedPerName();
    void penaltyRefusesThenResumes();
    void rdapAnswers_data();
    void rdapAnswers();
    void rdapPastAllowanceAsksToRetry();
    void rdapClosesWithRequestsHalfSent();
    void liesFreeAboutTakenNamesAtRandom();
};

// Each row gives the raw query line, the percentage passed to setFreePercent, optional taken and
// free lists, and the expected start of the answer. The 100 and 0 percent rows force the rule's
// verdict, so the list rows show that a list entry overrides the rule. In "taken list, bare name,
// any case", 100 percent would make the name free, yet EXAMPLE still matches Example.COM and a
// record comes back.
void TestWhoisSim::answers_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("freePercent");
    QTest::addColumn<QStringList>("takenList");
    QTest::addColumn<QStringList>("freeList");
    QTest::addColumn<QByteArray>("firstLine");

    const QByteArray example = "   Domain Name: EXAMPLE.COM\r\n";
    QTest::newRow("free by rule") << QByteArray("example.com\r\n") << 100 << QStringList()
                                  << QStringList()
                                  << QByteArray("No match for \"EXAMPLE.COM\".\r\n");
    QTest::newRow("taken by rule")
        << QByteArray("example.com\r\n") << 0 << QStringList() << QStringList() << example;
    QTest::newRow("line ending in LF only")
        << QByteArray("Lf-Only.net\n") << 100 << QStringList() << QStringList()
        << QByteArray("No match for \"LF-ONLY.NET\".\r\n");
    QTest::newRow("taken list, bare name, any case")
        << QByteArray("Example.COM\r\n") << 100 << QStringList{"EXAMPLE"} << QStringList()
        << QByteArray("   Domain Name: EXAMPLE.COM\r\n");
    QTest::newRow("free list") << QByteArray("kitten.net\r\n") << 0 << QStringList()
                               << QStringList{"Kitten.NET"}
                               << QByteArray("No match for \"KITTEN.NET\".\r\n");
    // Both lists hold the name and the percentage favours free, so getting the record shows the
    // taken list is consulted first.
    QTest::newRow("taken list wins over free list")
        << QByteArray("example.com\r\n") << 100 << QStringList{"example.com"}
        << QStringList{"example.com"} << example;
}

void TestWhoisSim::answers() {
    QFETCH(QByteArray, line);
    QFETCH(int, freePercent);
    QFETCH(QStringList, takenList);
    QFETCH(QStringList, freeList);
    QFETCH(QByteArray, firstLine);

    // The temporary folder has to outlive the load calls that read its files.
    QTemporaryDir dir;
    WhoisSimServer server;
    server.setFreePercent(freePercent);
    if (!takenList.isEmpty())
        QVERIFY(server.loadTakenNames(writeList(dir, "taken.txt", takenList)));
    if (!freeList.isEmpty())
        QVERIFY(server.loadFreeNames(writeList(dir, "free.txt", freeList)));
    QVERIFY(server.listen());
    QSignalSpy queries(&server, &WhoisSimServer::queryReceived);

    Exchange exchange(server.port(), line);
    QTRY_VERIFY(exchange.ended());

    const QByteArray &answer = exchange.received;
    QVERIFY2(answer.startsWith(firstLine), answer.constData());
    // Equal counts of LF and CRLF mean every line of the answer ends in CRLF, even when the query
    // ended in LF alone.
    QCOMPARE(answer.count('\n'), answer.count("\r\n"));
    QVERIFY(answer.endsWith("\r\n"));
    QVERIFY(answer.contains("\r\n>>> Last update of whois database: "));
    // Only a record carries these fields; a not-found answer is checked just by its first line and
    // the update line.
    if (firstLine.startsWith("   Domain Name:")) {
        for (const char *field : {"Registry Domain ID: ", "Registrar WHOIS Server: ",
                                  "Updated Date: ", "Creation Date: ", "Registry Expiry Date: ",
                                  "Registrar: ", "Name Server: ", "DNSSEC: "})
            QVERIFY2(answer.contains(QByteArray("\r\n   ") + field), field);
    }

    // The server reports the query with its line ending trimmed but its case kept, while
    // receivedLines keeps the raw bytes including the ending.
    const QString name = QString::fromLatin1(line.trimmed());
    QCOMPARE(server.receivedLines(), QList<QByteArray>{line});
    QCOMPARE(server.receivedQueries(), QStringList{name});
    QCOMPARE(queries.size(), 1);
    QCOMPARE(queries.at(0).at(0).toString(), name);
    QCOMPARE(server.connectionsAccepted(), 1);
    QCOMPARE(server.queriesAnswered(), 1);
    // answerFor must return exactly the bytes sent, since the other tests build their expected
    // answers from it.
    QCOMPARE(answer, server.answerFor(name));
}

void TestWhoisSim::verdictRuleIsStable() {
    // FNV-1a 32-bit of the lower-cased name.
    QCOMPARE(WhoisSimVerdict::hash("a"), 0xe40c292cu);
    QCOMPARE(WhoisSimVerdict::hash("A"), 0xe40c292cu);

    // Two separate servers with default settings must agree on every name, so the verdict depends
    // only on the name. Between 401 and 599 free out of 1000 shows the default split is close to
    // half.
    WhoisSimServer first;
    WhoisSimServer second;
    int free = 0;
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("name%1.com").arg(i);
        QCOMPARE(first.isFree(name), second.isFree(name));
        QCOMPARE(first.isFree(name.toUpper()), first.isFree(name));
        free += first.isFree(name) ? 1 : 0;
    }
    QVERIFY2(free > 400 && free < 600, QByteArray::number(free));

    // 0 and 100 percent override the hashed verdict for the same name.
    first.setFreePercent(0);
    second.setFreePercent(100);
    QVERIFY(!first.isFree("name1.com"));
    QVERIFY(second.isFree("name1.com"));

    // A verdict function replaces the rule entirely: name1.com, free under 100 percent just above,
    // is now taken.
    second.setVerdictFunction([](const QString &name) { return name.startsWith("free"); });
    QVERIFY(second.isFree("free-thing.com"));
    QVERIFY(!second.isFree("name1.com"));
}

void TestWhoisSim::latencyDelaysTheAnswer() {
    WhoisSimServer server;
    server.setLatency(300);
    QVERIFY(server.listen());

    Exchange exchange(server.port(), "example.com\r\n");
    QTRY_VERIFY(exchange.ended());
    // 295 leaves 5 ms of slack below the 300 ms setting; the 3000 bound only catches a delay that
    // is ignored or far too long.
    QVERIFY2(exchange.firstByteMs >= 295, QByteArray::number(exchange.firstByteMs));
    QVERIFY2(exchange.firstByteMs < 3000, QByteArray::number(exchange.firstByteMs));
    QCOMPARE(exchange.received, server.answerFor("example.com"));
}

// closes says whether the server ends the connection by itself. contains, when not empty, is text
// the received bytes must hold. The drip and one-byte rows must still deliver the whole answer,
// only in several reads.
void TestWhoisSim::faults_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("contains");

    QTest::newRow("none") << Fault::None << Shape::WholeAnswer << true << QByteArray();
    QTest::newRow("never close") << Fault::NeverClose << Shape::WholeAnswer << false
                                 << QByteArray();
    QTest::newRow("silent") << Fault::Silent << Shape::Nothing << false << QByteArray();
    QTest::newRow("close without answer")
        << Fault::CloseWithoutAnswer << Shape::Nothing << true << QByteArray();
    QTest::newRow("flood") << Fault::Flood << Shape::Endless << false << QByteArray();
    QTest::newRow("reset mid answer")
        << Fault::ResetMidAnswer << Shape::PartOfAnswer << true << QByteArray();
    QTest::newRow("drip") << Fault::Drip << Shape::WholeAnswer << true << QByteArray();
    QTest::newRow("garbage") << Fault::Garbage << Shape::NotAnAnswer << true << QByteArray();
    QTest::newRow("one-byte pieces")
        << Fault::OneBytePieces << Shape::WholeAnswer << true << QByteArray();
    QTest::newRow("throttle") << Fault::Throttle << Shape::NotAnAnswer << true
                              << QByteArray("LIMIT EXCEEDED");
}

void TestWhoisSim::faults() {
    QFETCH(Fault, fault);
    QFETCH(Shape, shape);
    QFETCH(bool, closes);
    QFETCH(QByteArray, contains);

    WhoisSimServer server;
    // 100 percent fixes the verdict, so every row compares against the same answer bytes; the drip
    // interval is set small so the drip row finishes quickly.
    server.setFreePercent(100);
    server.setDripInterval(2);
    server.setFault(fault);
    QVERIFY(server.listen());
    const QByteArray answer = server.answerFor("example.com");

    Exchange exchange(server.port(), "example.com\r\n");
    if (closes) {
        // Waits up to 10 s, well beyond the default QTRY timeout.
        QTRY_VERIFY_WITH_TIMEOUT(exchange.ended(), 10000);
    } else {
        // For connections the server keeps open, the test waits for the expected bytes where there
        // are any, then pauses 300 ms more and checks the connection is still up. Silent rows have
        // nothing to wait for, so only the pause applies.
        if (shape == Shape::WholeAnswer)
            QTRY_COMPARE(exchange.received, answer);
        if (shape == Shape::Endless)
            QTRY_VERIFY(exchange.received.size() > 256 * 1024);
        QTest::qWait(300);
        QCOMPARE(exchange.socket.state(), QAbstractSocket::ConnectedState);
    }

    const QByteArray &received = exchange.received;
    switch (shape) {
    case Shape::Nothing:
        QCOMPARE(received, QByteArray());
        break;
    case Shape::WholeAnswer:
        QCOMPARE(received, answer);
        break;
    // A reset answer must be a strict, non-empty prefix of the real one.
    case Shape::PartOfAnswer:
        QVERIFY(!received.isEmpty());
        QVERIFY(received.size() < answer.size());
        QVERIFY(answer.startsWith(received));
        break;
    // Both shapes must deliver bytes that hold neither verdict's marker text, so a client cannot
    // mistake them for an answer.
    case Shape::NotAnAnswer:
    case Shape::Endless:
        QVERIFY(!received.isEmpty());
        QVERIFY(!received.contains("No match for"));
        QVERIFY(!received.contains("Domain Name:"));
        break;
    }
    if (!contains.isEmpty())
        QVERIFY(received.contains(contains));
    if (fault == Fault::OneBytePieces || fault == Fault::Drip)
        QVERIFY2(exchange.reads > 1, QByteArray::number(exchange.reads));
    // There is exactly one connection, so the fault fires once, and the query still counts as
    // received even when no answer follows.
    QCOMPARE(server.faultCount(fault), 1);
    QCOMPARE(server.queriesReceived(), 1);
}

void TestWhoisSim::refuseAfterStopsListening() {
    WhoisSimServer server;
    server.setRefuseAfter(2);
    QVERIFY(server.listen());

    // Each Exchange goes out of scope before the next one starts, so the two connections run one
    // after the other.
    for (int i = 0; i < 2; ++i) {
        Exchange exchange(server.port(), "example.com\r\n");
        QTRY_VERIFY(exchange.ended());
        QCOMPARE(exchange.received, server.answerFor("example.com"));
    }
    // After two accepted connections the server stops listening. The third connect is therefore
    // refused outright, gets no bytes and is not counted as accepted.
    QVERIFY(!server.isListening());

    Exchange refused(server.port(), "example.com\r\n");
    QTRY_VERIFY(refused.ended());
    QCOMPARE(refused.error, QAbstractSocket::ConnectionRefusedError);
    QCOMPARE(refused.received, QByteArray());
    QCOMPARE(server.connectionsAccepted(), 2);
}

// All forty connections open before any is waited on, each with 50 ms of latency, so the answers
// overlap. Each one must still get its own name's answer.
void TestWhoisSim::manyClientsAtOnce() {
    WhoisSimServer server;
    server.setLatency(50);
    QVERIFY(server.listen());

    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "name" + QByteArray::number(i) + ".com";
        exchanges.push_back(std::make_unique<Exchange>(server.port(), name + "\r\n"));
    }
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("name%1.com").arg(i);
        QTRY_VERIFY(exchanges[i]->ended());
        QCOMPARE(exchanges[i]->received, server.answerFor(name));
    }
    QCOMPARE(server.connectionsAccepted(), 40);
    QCOMPARE(server.queriesAnswered(), 40);
    // Polled, because this is the server's own count and it need not reach 0 at the same moment
    // the clients end.
    QTRY_COMPARE(server.activeConnections(), 0);
}

// Each run sends 40 queries to a fresh server seeded with 7 and a 0.5 chance of
// CloseWithoutAnswer. The faulty count must fall within 10 to 30 and match the empty replies. The
// rest must be counted as Fault::None and answered.
void TestWhoisSim::faultsAtRandomFollowTheSeed() {
    QList<int> silentCounts;
    for (int run = 0; run < 2; ++run) {
        WhoisSimServer server;
        server.setSeed(7);
        server.setFault(Fault::CloseWithoutAnswer, 0.5);
        QVERIFY(server.listen());

        std::vector<std::unique_ptr<Exchange>> exchanges;
        for (int i = 0; i < 40; ++i)
            exchanges.push_back(std::make_unique<Exchange>(server.port(), "example.com\r\n"));
        int empty = 0;
        for (const auto &exchange : exchanges) {
            QTRY_VERIFY(exchange->ended());
            empty += exchange->received.isEmpty() ? 1 : 0;
        }
        const int faulty = server.faultCount(Fault::CloseWithoutAnswer);
        QVERIFY2(faulty >= 10 && faulty <= 30, QByteArray::number(faulty));
        QCOMPARE(empty, faulty);
        QCOMPARE(server.faultCount(Fault::None), 40 - faulty);
        QCOMPARE(server.queriesAnswered(), 40 - faulty);
        silentCounts += faulty;
    }
    QCOMPARE(silentCounts.at(0), silentCounts.at(1));
}

void TestWhoisSim::allowanceCountsPerSecond() {
    WhoisSimAllowance allowance;
    QVERIFY(allowance.admit(5000)); // no limit set
    // Times are plain milliseconds, so each second is time divided by 1000. With an allowance of
    // 3, calls at 7000, 7001 and 7002 fill second 7. Two calls at 7999 are refused and both are
    // counted, and 1 ms remains until 8000. 8000 starts second 8, which also resets the refusal
    // count.
    allowance.setPerSecond(3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(allowance.admit(7000 + i));
    QVERIFY(!allowance.admit(7999));
    QVERIFY(!allowance.admit(7999));
    QCOMPARE(allowance.pastAllowance(), 2);
    QCOMPARE(allowance.msToNextSecond(7999), 1);
    QVERIFY(allowance.admit(8000)); // a new second starts a new count
    QCOMPARE(allowance.pastAllowance(), 0);
}

// Each of the 400 names must get a latency within 20 to 300 that repeats for the same name. A
// median under 100 and a maximum over 200 show the spread leans toward quick answers with a slow
// tail.
void TestWhoisSim::latencySpreadIsFixedPerName() {
    WhoisSimServer server;
    server.setLatencySpread(20, 300);
    QList<int> latencies;
    for (int i = 0; i < 400; ++i) {
        const QString name = QStringLiteral("spread%1.com").arg(i);
        const int ms = server.latencyFor(name);
        QVERIFY2(ms >= 20 && ms <= 300, qPrintable(name + QLatin1Char(' ') + QString::number(ms)));
        QCOMPARE(server.latencyFor(name), ms);
        latencies += ms;
    }
    std::sort(latencies.begin(), latencies.end());
    // Most names quick, a few slow.
    QVERIFY2(latencies.at(200) < 100, QByteArray::number(latencies.at(200)));
    QVERIFY2(latencies.last() > 200, QByteArray::number(latencies.last()));
}

// With 2 queries a second allowed and a penalty of 1, ten simultaneous queries must trigger
// exactly one penalty. While it lasts, the server refuses connections; afterwards it listens
// again.
void TestWhoisSim::penaltyRefusesThenResumes() {
    WhoisSimServer server;
    server.setMaxPerSecond(2);
    server.setPenalty(1);
    QVERIFY(server.listen());

    // Ten queries at once: whichever second they fall in, one second sees at
    // least twice the allowance.
    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (int i = 0; i < 10; ++i)
        exchanges.push_back(std::make_unique<Exchange>(server.port(), "example.com\r\n"));
    int answered = 0;
    for (const auto &exchange : exchanges) {
        QTRY_VERIFY(exchange->ended());
        if (!exchange->received.isEmpty()) {
            QCOMPARE(exchange->received, server.answerFor("example.com"));
            ++answered;
        }
    }
    QCOMPARE(server.penalties(), 1);
    QVERIFY(server.inPenalty());
    // The penalty starts at twice the allowance: at most two seconds' worth answered.
    QVERIFY2(answered <= 6, QByteArray::number(answered));
    // Only a lower bound is checked, since not every unanswered exchange is necessarily closed
    // unanswered by the server.
    QVERIFY(server.closedUnanswered() >= 2);

    Exchange refused(server.port(), "example.com\r\n");
    QTRY_VERIFY(refused.ended());
    QCOMPARE(refused.error, QAbstractSocket::ConnectionRefusedError);

    // Waits up to 5 s for the penalty to lapse and for listening to resume; a new query must then
    // get the full answer.
    QTRY_VERIFY_WITH_TIMEOUT(!server.inPenalty() && server.isListening(), 5000);
    Exchange again(server.port(), "example.com\r\n");
    QTRY_VERIFY(again.ended());
    QCOMPARE(again.received, server.answerFor("example.com"));
}

// A free name gives 404 and a taken name asked in mixed case gives 200 with the name upper-cased
// in ldhName. A path without a domain part gives 400. An empty bodyHolds is always contained, so
// those rows check only the status line.
void TestWhoisSim::rdapAnswers_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("bodyHolds");
    QTest::newRow("free") << QByteArray("GET /com/v1/domain/kitten.com HTTP/1.1\r\nHost: x\r\n\r\n")
                          << QByteArray("HTTP/1.1 404") << QByteArray();
    QTest::newRow("taken") << QByteArray(
                                  "GET /net/v1/domain/Example.net HTTP/1.1\r\nHost: x\r\n\r\n")
                           << QByteArray("HTTP/1.1 200")
                           << QByteArray("\"ldhName\":\"EXAMPLE.NET\"");
    QTest::newRow("not a domain query")
        << QByteArray("GET /com/v1/help HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 400")
        << QByteArray();
}

void TestWhoisSim::rdapAnswers() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, bodyHolds);
    WhoisSimServer server;
    server.addTakenName(QStringLiteral("example.net"));
    server.addFreeName(QStringLiteral("kitten.com"));
    QVERIFY(server.listenRdap());

    // The raw HTTP request goes over plain TCP to the RDAP port. The test waits for the close, so
    // the server must end the connection after answering.
    Exchange exchange(server.rdapPort(), request);
    QTRY_VERIFY(exchange.ended());
    QVERIFY2(exchange.received.startsWith(statusLine), exchange.received.left(80));
    QVERIFY2(exchange.received.contains(bodyHolds), exchange.received);
    QCOMPARE(server.rdapRequests(), 1);
}

// Six requests arrive at once with one allowed a second. Every 429 must carry a Retry-After
// header, and the server's own throttled count must equal the 429s seen.
void TestWhoisSim::rdapPastAllowanceAsksToRetry() {
    WhoisSimServer server;
    server.setMaxPerSecond(1);
    QVERIFY(server.listenRdap());

    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (int i = 0; i < 6; ++i)
        exchanges.push_back(std::make_unique<Exchange>(
            server.rdapPort(), "GET /com/v1/domain/example.com HTTP/1.1\r\nHost: x\r\n\r\n"));
    int throttled = 0;
    for (const auto &exchange : exchanges) {
        QTRY_VERIFY(exchange->ended());
        if (exchange->received.startsWith("HTTP/1.1 429")) {
            ++throttled;
            QVERIFY2(exchange->received.contains("Retry-After: "), exchange->received);
        }
    }
    // One request a second: even spread over three seconds, three are turned away.
    QVERIFY2(throttled >= 3, QByteArray::number(throttled));
    QCOMPARE(server.rdapThrottled(), throttled);
}

void TestWhoisSim::rdapClosesWithRequestsHalfSent() {
    // A simulator shut down while clients are still sending must free what it holds for them
    // (the sanitizer build reports anything left behind).
    auto server = std::make_unique<WhoisSimServer>();
    QVERIFY(server->listenRdap());
    // The request stops partway through the path with no line ending, so the server is still
    // holding a partial request when it is destroyed.
    Exchange exchange(server->rdapPort(), "GET /com/v1/domain/exam");
    QTRY_VERIFY(exchange.socket.state() == QAbstractSocket::ConnectedState);
    // The pause gives the server time to read the partial bytes before it is reset.
    QTest::qWait(50);
    server.reset();
    QTRY_VERIFY(exchange.ended());
    // Destroying the server closes the client's connection without any bytes being sent.
    QVERIFY(exchange.received.isEmpty());
}

// --lie-free: answers about taken names say "not found" in the given share of
// the queries, drawn for each query (the same name can hear both), over WHOIS
// and RDAP; free names are never lied about, and the seed fixes the draws.
void TestWhoisSim::liesFreeAboutTakenNamesAtRandom() {
    QList<int> lieCounts;
    for (int run = 0; run < 2; ++run) {
        WhoisSimServer server;
        server.setSeed(3);
        server.setLieFreePercent(50);
        server.addTakenName(QStringLiteral("taken.com"));
        server.addFreeName(QStringLiteral("free.com"));
        QVERIFY(server.listen());
        QVERIFY(server.listenRdap());
        int notFound = 0;
        for (int i = 0; i < 40; ++i) {
            Exchange exchange(server.port(), "taken.com\r\n");
            QTRY_VERIFY(exchange.ended());
            notFound += exchange.received.contains("No match for") ? 1 : 0;
        }
        int rdapNotFound = 0;
        for (int i = 0; i < 20; ++i) {
            Exchange exchange(server.rdapPort(),
                              "GET /com/v1/domain/taken.com HTTP/1.1\r\nHost: x\r\n\r\n");
            QTRY_VERIFY(exchange.ended());
            rdapNotFound += exchange.received.startsWith("HTTP/1.1 404") ? 1 : 0;
        }
        for (int i = 0; i < 10; ++i) {
            Exchange exchange(server.port(), "free.com\r\n");
            QTRY_VERIFY(exchange.ended());
            QVERIFY(exchange.received.contains("No match for"));
        }
        // With 40 WHOIS draws and 20 RDAP draws at 50 percent, the ranges 8 to 32 and 3 to 17
        // leave wide room around the expected 20 and 10.
        QVERIFY2(notFound >= 8 && notFound <= 32, QByteArray::number(notFound));
        QVERIFY2(rdapNotFound >= 3 && rdapNotFound <= 17, QByteArray::number(rdapNotFound));
        QCOMPARE(server.lies(), notFound + rdapNotFound);
        // liesAbout matches the name regardless of case and counts every lie over both protocols.
        QCOMPARE(server.liesAbout(QStringLiteral("TAKEN.com")), server.lies());
        QCOMPARE(server.liesAbout(QStringLiteral("free.com")), 0);
        QVERIFY(!server.isFree(QStringLiteral("taken.com"))); // the truth stays as it was
        lieCounts += server.lies();
    }
    QCOMPARE(lieCounts.at(0), lieCounts.at(1));
}

// Runs under a QCoreApplication, as the tests need only sockets and the event loop.
QTEST_GUILESS_MAIN(TestWhoisSim)
#include "test_whois_sim.moc"
