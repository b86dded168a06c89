#pragma once

#include "VerdictFormat.h"
#include "core/check/RunOptions.h"
#include "core/check/WhoisEndpoint.h"

#include <QCommandLineOption>
#include <QStringList>
#include <QVector>
#include <functional>

// Everything tarvello-check is told on its command line.
struct CheckOptions {
    QString listFile;       // the list to check; "-" for standard input
    QString workDir;        // empty: the working folder of WorkingFolder::locate()
    QString whoisHost;      // empty: the WhoisHost setting
    WhoisEndpoint endpoint; // filled from whoisHost by the command line reader
    qint64 from = 1;
    int tickMs = 1000;
    VerdictFormat format = VerdictFormat::Tsv;
    bool freeOnly = false;
    bool showUnchecked = false; // lines for names without a verdict in tsv and csv too
    bool quiet = false;
    bool extract = false;
    QStringList pageFiles; // --extract FILE...
    // How the run asks: the settings Scheduling, Attempts, Connections,
    // CheckVia, RdapServer, WhoisMaxRate, RdapMaxRate, DnsPrefilter, DnsServer,
    // DnsInFlight, ConfirmFree and UseZone, overridden by --waves, --attempts,
    // --connections, --via, --rdap-server, --max-rate (both rates), --no-dns,
    // --dns-server, --dns-in-flight, --no-confirm and --no-zone.
    RunOptions engine;
    // Days a name found taken is filed taken from the history without a
    // query: the setting ReuseTakenDays, overridden by --reuse-days and
    // --no-reuse (0).
    int reuseDays = 0;

    bool fromStandardInput() const { return listFile == QLatin1String("-"); }
};

// One option of tarvello-check: how it is spelled and documented, and how its
// value lands in CheckOptions. `apply` gets the option's value (empty text for
// a flag) and returns the usage error, or empty text when the value is good.
struct CheckOption {
    QCommandLineOption option;
    std::function<QString(const QString &value, CheckOptions &options)> apply;
};

// Every option of tarvello-check, in the order --help lists them.
QVector<CheckOption> checkOptionTable();

struct CheckCommandLine {
    enum Outcome { Check, Extract, Help, Version, UsageError };
    Outcome outcome = UsageError;
    CheckOptions options;
    QString text; // the help or version text, or the usage error
};

// Reads the arguments (the program name first). Reads the WhoisHost setting
// when --whois-host is not given; touches no file otherwise.
CheckCommandLine readCheckCommandLine(const QStringList &arguments);

// Whether tarvello-check prints a line for each name without a verdict: always
// in jsonl (unless --free-only), in the other formats with --show-unchecked.
inline bool printsUncheckedLines(const CheckOptions &options) {
    return options.showUnchecked || (options.format == VerdictFormat::Jsonl && !options.freeOnly);
}
