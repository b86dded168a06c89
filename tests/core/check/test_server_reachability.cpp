// When a server counts as unreachable: connections failing in a row before it
// ever answered, and what the user is told then.
#include "core/check/NoVerdictReason.h"
#include "core/check/ServerReachability.h"
#include "core/check/WhoisEndpoint.h"
#include "support/TestMain.h"

class TestServerReachability : public QObject {
    Q_OBJECT
private slots:
    void unreachableAfterGrace_data();
    void unreachableAfterGrace();
    void texts();
};

void TestServerReachability::unreachableAfterGrace_data() {
    // How the queries end, one letter each: n host not found, r refused,
    // s silence, c closed without an answer, q a query went out on a
    // connection. `at` is the 1-based outcome that makes the server
    // unreachable, 0 for none.
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<int>("at");
    QTest::newRow("host not found") << "nnnnn" << 3;
    QTest::newRow("refused and not found mix") << "rnr" << 3;
    QTest::newRow("silence neither counts nor reaches") << "nsnsn" << 5;
    QTest::newRow("below the grace") << "nn" << 0;
    QTest::newRow("a close means it was reached") << "ncnnn" << 0;
    QTest::newRow("a query went out") << "nqnnn" << 0;
    QTest::newRow("reached first") << "qnnnn" << 0;
    // j an answer without a verdict (garbage, another name, ...), v a
    // verdict, t HTTP 429, e HTTP 503: only junk before any verdict counts.
    QTest::newRow("junk only") << "jjjjjjjjjjjj" << 10;
    QTest::newRow("throttling and errors are no junk") << "jjjjjtetetejjjjj" << 16;
    QTest::newRow("a verdict first") << "vjjjjjjjjjjjj" << 0;
    QTest::newRow("a verdict among junk") << "jjjjjvjjjjjjjjjjj" << 0;
}

void TestServerReachability::unreachableAfterGrace() {
    QFETCH(QString, outcomes);
    QFETCH(int, at);
    ServerReachability reach;
    int unreachableAt = 0;
    for (int i = 0; i < outcomes.size(); ++i) {
        NoVerdictReason reason;
        switch (outcomes.at(i).toLatin1()) {
        case 'q':
            reach.noteReached();
            continue;
        case 'v':
            reach.noteVerdict();
            continue;
        case 'j':
            reason.kind = NoVerdictReason::Kind::AnswerWithoutVerdict;
            break;
        case 't':
            reason.kind = NoVerdictReason::Kind::HttpStatus;
            reason.httpStatus = 429;
            break;
        case 'e':
            reason.kind = NoVerdictReason::Kind::HttpStatus;
            reason.httpStatus = 503;
            break;
        case 'n':
            reason.kind = NoVerdictReason::Kind::HostNotFound;
            break;
        case 'r':
            reason.kind = NoVerdictReason::Kind::ConnectionRefused;
            break;
        case 's':
            reason.kind = NoVerdictReason::Kind::NoAnswerInTime;
            break;
        default:
            reason.kind = NoVerdictReason::Kind::ClosedUnanswered;
            break;
        }
        if (reach.noteNoVerdict(reason)) {
            QCOMPARE(unreachableAt, 0); // told once only
            unreachableAt = i + 1;
        }
    }
    QCOMPARE(unreachableAt, at);
    QCOMPARE(reach.isUnreachable(), at > 0);
}

void TestServerReachability::texts() {
    NoVerdictReason reason;
    reason.kind = NoVerdictReason::Kind::HostNotFound;
    QCOMPARE(
        ServerReachability::whoisText(WhoisEndpoint::parse(QStringLiteral("[::1]:4343")), reason),
        QStringLiteral("cannot reach [::1]:4343: host not found — set WhoisHost or "
                       "--whois-host"));
    QCOMPARE(
        ServerReachability::whoisText(WhoisEndpoint::parse(QStringLiteral("whois.test")), reason),
        QStringLiteral("cannot reach whois.test:43: host not found — set WhoisHost or "
                       "--whois-host"));
    QCOMPARE(ServerReachability::rdapText(QStringLiteral("https://rdap.test/"), reason),
             QStringLiteral("cannot reach https://rdap.test/: host not found — set RdapServer "
                            "or --rdap-server"));
}

TARVELLO_TEST_MAIN(TestServerReachability)
#include "test_server_reachability.moc"
