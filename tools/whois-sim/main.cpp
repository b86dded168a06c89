// whois-sim: a local WHOIS server for trying Tarvello without querying a real registry.

#include "WhoisSimDns.h"
#include "WhoisSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <unistd.h>
#endif

#include <climits>

namespace {

// Both streams are function-local statics, built on first use and shared by every caller,
// including the per-query lambda in main.
QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

// Every usage or validation error goes through here. The message gets the program prefix, and main
// can return the result directly as exit status 2; failures to listen return 1 instead.
int fail(const QString &message) {
    err() << "whois-sim: " << message << Qt::endl;
    return 2;
}

#ifdef Q_OS_UNIX
// The read end is watched by a QSocketNotifier and the write end is used by onQuitSignal; both
// stay -1 when pipe() fails.
int quitPipe[2] = {-1, -1};

// Runs inside the signal handler, so it only calls write(), which is async-signal-safe; one byte
// is enough to wake the notifier, and a failed write is ignored.
void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop through a pipe, so the statistics still get printed.
void quitOnSignals(QCoreApplication &app) {
    // With SIGPIPE ignored, writing to a client that has already closed its socket makes that
    // write fail instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // If the pipe cannot be made, no handlers are installed, so SIGINT and SIGTERM keep their
    // default action and end the process without printing the statistics.
    if (::pipe(quitPipe) != 0)
        return;
    // The notifier is parented to app. A byte arriving on the read end makes it call quit, which
    // ends exec() in main.
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // sa_flags stays 0 and the mask is empty, so no extra signals are blocked while the handler
    // runs.
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
#endif

// Casts each integer from 0 to Fault::Throttle to a Fault, so the list holds every enum value in
// that range, in enum order; it feeds the help text and the unknown-fault message.
QString faultList() {
    QStringList names;
    for (int i = 0; i <= int(WhoisSimServer::Fault::Throttle); ++i)
        names += WhoisSimServer::faultName(WhoisSimServer::Fault(i));
    return names.join(QStringLiteral(", "));
}

// The four base counts always appear. The penalty, lie, RDAP and per-fault parts are added only
// when their counts are above zero, so a plain run prints one short line.
QString statistics(const WhoisSimServer &server) {
    QString text = QStringLiteral("%1 connections, %2 refused, %3 queries, %4 answered")
                       .arg(server.connectionsAccepted())
                       .arg(server.connectionsRefused())
                       .arg(server.queriesReceived())
                       .arg(server.queriesAnswered());
    if (server.closedUnanswered() > 0 || server.penalties() > 0)
        text += QStringLiteral(", %1 closed unanswered past the allowance, %2 penalties")
                    .arg(server.closedUnanswered())
                    .arg(server.penalties());
    if (server.lies() > 0)
        text += QStringLiteral(", %1 lied \"not found\" about a taken name").arg(server.lies());
    if (server.rdapRequests() > 0)
        text += QStringLiteral(", %1 RDAP requests, %2 answered 429")
                    .arg(server.rdapRequests())
                    .arg(server.rdapThrottled());
    // Starts at 1, so Fault(0) never gets a count in the summary.
    for (int i = 1; i <= int(WhoisSimServer::Fault::Throttle); ++i) {
        const auto fault = WhoisSimServer::Fault(i);
        if (server.faultCount(fault) > 0)
            text += QStringLiteral(", %1 %2")
                        .arg(server.faultCount(fault))
                        .arg(WhoisSimServer::faultName(fault));
    }
    return text;
}

} // namespace

// Parses and checks every option before building anything, then configures the server and loads
// the name lists. It starts listening for WHOIS, then optionally RDAP and DNS, runs the event loop
// and prints the statistics on the way out. Exit status is 2 for a bad option or list, 1 when a
// socket cannot listen, and otherwise what exec() returns.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("whois-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "A local WHOIS server answering like the .com/.net registry.\n"
            "A name is taken when listed in --taken-file, free when listed in --free-file, and\n"
            "otherwise free when FNV-1a-32(lower-cased name) % 100 < --free-percent; the\n"
            "check engine's canaries verisign.com and verisign.net are taken unless listed\n"
            "in --free-file.\n"
            "Faults: %1.")
            .arg(faultList()));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 picks one (4343)."),
                                        QStringLiteral("N"), QStringLiteral("4343"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Delay before answering (0)."),
                                           QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption freeOption(QStringLiteral("free-percent"),
                                        QStringLiteral("Share of names reported free (50)."),
                                        QStringLiteral("P"), QStringLiteral("50"));
    const QCommandLineOption takenFileOption(QStringLiteral("taken-file"),
                                             QStringLiteral("Names always taken, one a line."),
                                             QStringLiteral("FILE"));
    const QCommandLineOption freeFileOption(QStringLiteral("free-file"),
                                            QStringLiteral("Names always free, one a line."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("Misbehaviour, or a comma-separated list to pick from (none)."),
        QStringLiteral("MODE"), QStringLiteral("none"));
    const QCommandLineOption rateOption(
        QStringLiteral("fault-rate"),
        QStringLiteral("Fraction of connections that get a fault (1)."), QStringLiteral("FRACTION"),
        QStringLiteral("1"));
    // The default -1 passes the range check below and goes unchanged to setRefuseAfter.
    const QCommandLineOption refuseOption(
        QStringLiteral("refuse-after"),
        QStringLiteral("Stop listening after N connections, so later ones are refused."),
        QStringLiteral("N"), QStringLiteral("-1"));
    const QCommandLineOption dripOption(QStringLiteral("drip-interval"),
                                        QStringLiteral("Delay between bytes for drip (100)."),
                                        QStringLiteral("MS"), QStringLiteral("100"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed for fault picking and garbage (1)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption spreadOption(
        QStringLiteral("latency-spread"),
        QStringLiteral("Per-name delay from LO to HI ms instead of --latency: most names quick, "
                       "a few slow (LO + (HI-LO) * u^3, u from a hash of the name)."),
        QStringLiteral("LO-HI"));
    const QCommandLineOption maxPerSecOption(
        QStringLiteral("max-per-sec"),
        QStringLiteral("Queries allowed per second; past it, close unanswered (WHOIS) or "
                       "answer 429 with Retry-After (RDAP). -1: no limit (-1)."),
        QStringLiteral("N"), QStringLiteral("-1"));
    const QCommandLineOption penaltyOption(
        QStringLiteral("penalty"),
        QStringLiteral("When a second's queries reach twice the allowance, refuse every WHOIS "
                       "connection for S seconds (0)."),
        QStringLiteral("S"), QStringLiteral("0"));
    const QCommandLineOption strictOption(
        QStringLiteral("penalty-strict"),
        QStringLiteral("With --penalty: any query past the allowance in a second starts the "
                       "penalty, not only twice the allowance."));
    const QCommandLineOption rdapPortOption(
        QStringLiteral("rdap-port"),
        QStringLiteral("Also answer RDAP over HTTP on this port of 127.0.0.1 (0 picks one): "
                       "GET .../domain/NAME gives 404 for a free name, 200 and a domain object "
                       "for a taken one."),
        QStringLiteral("N"));
    const QCommandLineOption dnsOption(
        QStringLiteral("dns"),
        QStringLiteral("Also answer DNS NS queries over UDP port 53 of this loopback address "
                       "(such as 127.0.0.53): NS records for a taken name, NXDOMAIN for a free "
                       "one."),
        QStringLiteral("ADDRESS"));
    const QCommandLineOption dnsFaultOption(
        QStringLiteral("dns-fault"),
        QStringLiteral("DNS misbehaviour: none, silent, servfail, other-name, nodata, cname, "
                       "truncated (TC set; TCP accepted and never answered) or wrong-id (none)."),
        QStringLiteral("MODE"), QStringLiteral("none"));
    const QCommandLineOption lieFreeOption(
        QStringLiteral("lie-free"),
        QStringLiteral("Answer \"not found\" (WHOIS \"No match for\", RDAP 404) about a taken "
                       "name in P percent of its queries, at random for each query (seeded by "
                       "--seed), as a registry under load may (0)."),
        QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption dnsLatencyOption(
        QStringLiteral("dns-latency"),
        QStringLiteral("Delay before each DNS answer, as a recursive resolver's (0)."),
        QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Do not print a line per query."));
    parser.addOptions({portOption, latencyOption, freeOption, takenFileOption, freeFileOption,
                       faultOption, rateOption, refuseOption, dripOption, seedOption, spreadOption,
                       maxPerSecOption, penaltyOption, strictOption, rdapPortOption, dnsOption,
                       dnsFaultOption, dnsLatencyOption, lieFreeOption, quietOption});
    // process() handles --help itself and exits on an unknown option.
    parser.process(app);

    bool ok = true;
    // Checks one option as an int in [lowest, highest]. A bad value prints a message and clears ok
    // but still returns, so every bad option is reported in one run before main stops. Example:
    // --port 70000 converts but is above 65535, and prints "bad --port: 70000".
    const auto number = [&](const QCommandLineOption &option, int lowest, int highest) {
        bool valid = false;
        const int value = parser.value(option).toInt(&valid);
        if (!valid || value < lowest || value > highest) {
            fail(QStringLiteral("bad --%1: %2").arg(option.names().first(), parser.value(option)));
            ok = false;
        }
        return value;
    };
    const int port = number(portOption, 0, 65535);
    const int latency = number(latencyOption, 0, 3600000);
    const int freePercent = number(freeOption, 0, 100);
    const int lieFreePercent = number(lieFreeOption, 0, 100);
    // For these two options -1, their default, is let through the check.
    const int refuseAfter = number(refuseOption, -1, INT_MAX);
    const int dripInterval = number(dripOption, 1, 3600000);
    const int maxPerSec = number(maxPerSecOption, -1, INT_MAX);
    const int penalty = number(penaltyOption, 0, 86400);
    const int dnsLatency = number(dnsLatencyOption, 0, 3600000);
    // -1 marks RDAP as not requested; 0 is allowed and lets the system choose the port, which is
    // printed later through rdapPort().
    const int rdapPort = parser.isSet(rdapPortOption) ? number(rdapPortOption, 0, 65535) : -1;
    if (!ok)
        return 2;
    // -1 in both means no spread, which leaves the fixed --latency in force.
    int spreadLo = -1;
    int spreadHi = -1;
    if (parser.isSet(spreadOption)) {
        // Split on '-': "20-500" gives 20 and 500, while "500-20" is rejected because HI is below
        // LO. A negative bound such as "-5-10" splits into three parts and is rejected too.
        const QStringList parts = parser.value(spreadOption).split(u'-');
        bool loOk = false;
        bool hiOk = false;
        if (parts.size() == 2) {
            spreadLo = parts.at(0).toInt(&loOk);
            spreadHi = parts.at(1).toInt(&hiOk);
        }
        if (!loOk || !hiOk || spreadLo < 0 || spreadHi < spreadLo)
            return fail(QStringLiteral("bad --latency-spread: %1 (want LO-HI, in ms)")
                            .arg(parser.value(spreadOption)));
    }
    // ok is reused here; every earlier check has passed by this point, so it was true.
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("bad --seed: %1").arg(parser.value(seedOption)));
    // Only fractions from 0 to 1 inclusive are accepted.
    const double rate = parser.value(rateOption).toDouble(&ok);
    if (!ok || rate < 0.0 || rate > 1.0)
        return fail(QStringLiteral("bad --fault-rate: %1").arg(parser.value(rateOption)));

    QList<WhoisSimServer::Fault> faults;
    // Empty parts are skipped and each name is trimmed, so " a , b " and "a,,b" give the same two
    // names; any unknown name stops the program with the list of known ones.
    for (const QString &name : parser.value(faultOption).split(u',', Qt::SkipEmptyParts)) {
        const auto fault = WhoisSimServer::faultFromName(name.trimmed());
        if (!fault)
            return fail(QStringLiteral("unknown fault %1; known: %2").arg(name, faultList()));
        faults += *fault;
    }

    // Every setting below is applied before listen() is called.
    WhoisSimServer server;
    server.setRecordQueries(false);
    server.setLatency(latency);
    server.setFreePercent(freePercent);
    server.setLieFreePercent(lieFreePercent);
    server.setRefuseAfter(refuseAfter);
    server.setDripInterval(dripInterval);
    server.setSeed(seed);
    server.setFaults(faults, rate);
    // Only set when --latency-spread was given; otherwise the fixed latency from setLatency stays.
    if (spreadLo >= 0)
        server.setLatencySpread(spreadLo, spreadHi);
    server.setMaxPerSecond(maxPerSec);
    server.setPenalty(penalty);
    server.setStrictPenalty(parser.isSet(strictOption));
    QString error;
    // error receives the loader's message when a list cannot be read, and fail prints it with exit
    // status 2.
    if (parser.isSet(takenFileOption) &&
        !server.loadTakenNames(parser.value(takenFileOption), &error))
        return fail(error);
    if (parser.isSet(freeFileOption) && !server.loadFreeNames(parser.value(freeFileOption), &error))
        return fail(error);
    // Unless --quiet, each query prints one line with the name and whether server.isFree reports
    // it free or taken.
    if (!parser.isSet(quietOption)) {
        QObject::connect(
            &server, &WhoisSimServer::queryReceived, &server, [&server](const QString &name) {
                out() << name << (server.isFree(name) ? " free" : " taken") << Qt::endl;
            });
    }
    // With --port 0 the system picks the port, so the line below prints server.port() rather than
    // the option value.
    if (!server.listen(quint16(port))) {
        err() << "whois-sim: cannot listen on 127.0.0.1:" << port << ": " << server.errorString()
              << Qt::endl;
        return 1;
    }
#ifdef Q_OS_UNIX
    // Signal handlers are installed only once the WHOIS listener is up.
    quitOnSignals(app);
#endif
    out() << "whois-sim listening on 127.0.0.1:" << server.port() << Qt::endl;
    // RDAP starts only after the WHOIS listener; a failure here exits with 1 even though WHOIS was
    // already listening.
    if (rdapPort >= 0) {
        if (!server.listenRdap(quint16(rdapPort))) {
            err() << "whois-sim: cannot listen for RDAP on 127.0.0.1:" << rdapPort << Qt::endl;
            return 1;
        }
        out() << "whois-sim RDAP on http://127.0.0.1:" << server.rdapPort() << "/" << Qt::endl;
    }

    // Built even without --dns, so dns.queries() can be read after the loop. The lambda holds
    // server by reference; server is declared first and so is destroyed after dns, keeping that
    // reference valid for the whole life of dns.
    WhoisSimDns dns([&server](const QString &name) { return server.isFree(name); });
    if (parser.isSet(dnsOption)) {
        const QHostAddress address(parser.value(dnsOption));
        WhoisSimDns::Fault dnsFault = WhoisSimDns::Fault::None;
        // The address is checked before the fault mode. A string that does not parse gives a null
        // address, which is not loopback and gets the same message.
        if (!address.isLoopback())
            return fail(QStringLiteral("--dns needs a loopback address, not %1")
                            .arg(parser.value(dnsOption)));
        if (!WhoisSimDns::faultFromText(parser.value(dnsFaultOption), &dnsFault))
            return fail(QStringLiteral("bad --dns-fault: %1").arg(parser.value(dnsFaultOption)));
        dns.setFault(dnsFault);
        dns.setLatency(dnsLatency);
        if (!dns.listen(address)) {
            err() << "whois-sim: cannot listen for DNS on " << address.toString()
                  << " port 53: " << dns.errorString() << Qt::endl;
            return 1;
        }
        out() << "whois-sim DNS on " << address.toString() << " port 53" << Qt::endl;
    }

    // exec() returns after quit, which SIGINT or SIGTERM triggers through the pipe on Unix. The
    // statistics then go to stderr, with the DNS count only when at least one DNS query came in.
    const int status = app.exec();
    if (dns.queries() > 0)
        err() << "whois-sim: " << dns.queries() << " DNS queries" << Qt::endl;
    err() << "whois-sim: " << statistics(server) << Qt::endl;
    return status;
}
