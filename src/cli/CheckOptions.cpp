/*
 * Defines the check command line. A table pairs each QCommandLineOption with a function that
 * validates its value, stores it in CheckOptions and returns an error text, or an empty string
 * when the value is accepted. readCheckCommandLine registers the table with a parser and answers
 * help and version first. It then seeds the engine options and reuse days from the saved settings
 * and applies the table rows over them, so given options override settings. Last, it sorts the
 * positional arguments into page files for extraction or the single list file, and resolves the
 * WHOIS endpoint. The returned outcome tells the caller which mode to run, or carries the usage
 * error's message.
 */
#include "CheckOptions.h"

#include "core/history/HistoryRecorder.h"
#include "core/check/SettingChecks.h"
#include "core/lists/StartNumber.h"
#include "core/util/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The --help description. Its exit statuses 0, 1, 3 and 4 match CheckCommand::Status, and 130 and
// 143 match 128 plus SIGINT or SIGTERM. Its line formats describe what the verdict line writers
// produce, so the text must change with them.
const char kDescription[] =
    "Checks every entry of LISTFILE over WHOIS, as a run of the Tarvello main window does,\n"
    "and prints one line per verdict on standard output. Free names are also written to\n"
    "the profile list files (LowProfile.txt, HighProfile.txt, SuperHighProfile.txt) in the\n"
    "working folder; names that get no verdict are appended to Unchecked.txt there (to a\n"
    "fresh Unchecked-2.txt, -3, ... when LISTFILE is that file). Profile list files that\n"
    "hold names of an earlier run are first moved to backups/ under a new stamp (the\n"
    "summary says where).\n"
    "LISTFILE is 8-bit text, one name per line (CR LF, CR or LF line ends); empty lines are\n"
    "skipped. A name with a dot is checked as its .com or .net name (www.example.com as\n"
    "example.com); other names with a dot (example.org) are never sent. LISTFILE - reads the names "
    "from standard input, which is first copied to\n"
    "StandardInput.txt in the working folder (--from counts entries of that copy).\n"
    "Verdict lines (--format): tsv (the default) is the name, a tab, free or taken, a tab,\n"
    "and High, Mid or Low for a free name (by the length of the part before the first dot)\n"
    "or - for a taken one; csv has the header name,verdict,profile and one record a line\n"
    "(CR LF, RFC 4180 quoting, empty profile for a taken name); jsonl prints one object a\n"
    "line: "
    "{\"name\":...,\"verdict\":\"free\"|\"taken\",\"profile\":\"High\"|\"Mid\"|\"Low\"|null},\n"
    "with \"disagreed\":true added when a name is taken because the answer confirming a\n"
    "\"free\" said taken.\n"
    "A name without a verdict gets a line too in jsonl (and in tsv and csv with\n"
    "--show-unchecked): the list entry as read and why, {\"name\":...,\"verdict\":null,\n"
    "\"profile\":null,\"reason\":\"host not found\"}; in tsv ENTRY TAB unchecked TAB - TAB\n"
    "REASON; in csv ENTRY,unchecked,,REASON under the header name,verdict,profile,reason.\n"
    "On a terminal a progress line (entries, percentage, names per second, time left) goes\n"
    "to standard error; a summary goes there at the end.\n"
    "Ctrl+C (SIGINT) and SIGTERM stop the run as the Stop button does: the names being\n"
    "checked go to Unchecked.txt, the position is saved and the summary printed.\n"
    "Only one run works in a working folder at a time (the desktop program included): a\n"
    "second one is refused, naming the process that holds the folder.\n"
    "Exit status: 0 every name got a verdict; 1 the run completed but some names are in\n"
    "Unchecked.txt; 2 bad usage, an unreadable list or a working folder in use; 3 a file\n"
    "could not be written; 4 the server cannot be reached (its host name does not resolve\n"
    "or it refuses every connection: the run stops at once); 130 stopped by SIGINT; 143\n"
    "stopped by SIGTERM.\n"
    "\n"
    "tarvello-check zone import [--workdir DIR] [--quiet] FILE...\n"
    "tarvello-check zone dropped [--workdir DIR] [--tld com|net] [--min-length N]\n"
    "               [--max-length N] [--no-digits] [--no-hyphens] [--pattern GLOB]\n"
    "               [--check [CHECK OPTIONS...]]\n"
    "Imports .com/.net zone files (gzipped or plain master files) into the zone indexes of\n"
    "the working folder (zones/com.index, zones/net.index), which runs consult first;\n"
    "prints (or, with --check, checks) the names that left the zone at the last import.\n"
    "\n"
    "tarvello-check history [--free|--taken|--unchecked] [--since DATE]\n"
    "               [--format tsv|csv|jsonl] [--workdir DIR]\n"
    "Prints the history of the working folder (history.sqlite: every name a run ended),\n"
    "newest first, in the lines of a check; --since takes YYYY-MM-DD.\n"
    "\n"
    "tarvello-check --extract FILE...\n"
    "Checks nothing: prints, one per line and in order, the domain names the page watcher\n"
    "finds in saved web pages: every .com and .net host name, in registrable form\n"
    "(www.example.com as example.com). Each FILE's whole text is read as one page's HTML;\n"
    "the files are read in turn as pages of one session, so a name already printed (in any\n"
    "letter case) is not printed again. Frame addresses are not followed. Exit\n"
    "status: 0, or 2 when a FILE cannot be read (nothing is printed then).";

// Builds an option that takes a value. With an empty default, the option counts as present only
// when given, and readCheckCommandLine then skips its row.
QCommandLineOption valued(const QString &name, const QString &description, const QString &valueName,
                          const QString &defaultValue = QString()) {
    return QCommandLineOption(name, description, valueName, defaultValue);
}

} // namespace

QVector<CheckOption> checkOptionTable() {
    // Rows are applied in this order, so a later row wins on a shared field. Given --reuse-days 10
    // --no-reuse, --no-reuse comes later and reuse ends at 0. Rows with a default (--from,
    // --tick-ms, --format) are applied even when not given, so their defaults pass the same
    // checks.
    return {
        {valued(QStringLiteral("whois-host"),
                QStringLiteral("WHOIS server, HOST or HOST:PORT (default: the WhoisHost "
                               "setting, whois.verisign-grs.com, port 43)."),
                QStringLiteral("host")),
         [](const QString &value, CheckOptions &o) {
             // An empty host would fall back to the setting: the real registry.
             if (value.trimmed().isEmpty())
                 return QStringLiteral("--whois-host needs a HOST or HOST:PORT");
             // Left empty when not given; readCheckCommandLine then takes the WhoisHost setting.
             o.whoisHost = value;
             return QString();
         }},
        {valued(QStringLiteral("from"),
                QStringLiteral("Number of the first entry to check (default 1)."),
                QStringLiteral("n"), QStringLiteral("1")),
         [](const QString &value, CheckOptions &o) {
             // Numbers below 1 are refused here even where parseStartNumber accepts them, so 0 and
             // -3 both fail.
             if (!parseStartNumber(value, &o.from) || o.from < 1)
                 return QStringLiteral("--from needs a whole number from 1 to 2147483647, not '%1'")
                     .arg(value);
             return QString();
         }},
        {valued(QStringLiteral("workdir"),
                QStringLiteral("Working folder for the profile list files and Unchecked.txt, "
                               "created when missing (default: $TARVELLO_HOME, the program's "
                               "folder in a build, or ~/.local/share/Tarvello)."),
                QStringLiteral("dir")),
         [](const QString &value, CheckOptions &o) {
             // An empty --workdir is refused rather than stored.
             if (value.isEmpty())
                 return QStringLiteral("--workdir needs a folder");
             o.workDir = value;
             return QString();
         }},
        {valued(QStringLiteral("tick-ms"),
                QStringLiteral("Length of the one-second tick in milliseconds: slots "
                               "reconnect after 10 silent ticks, a name (or a wave) gets 30, "
                               "a server's pause starts at one (default 1000)."),
                QStringLiteral("ms"), QStringLiteral("1000")),
         [](const QString &value, CheckOptions &o) {
             bool ok = false;
             // toInt fails on "abc", "1.5" or an overflowing number. "0" converts but is refused
             // by the lower bound.
             o.tickMs = value.toInt(&ok);
             if (!ok || o.tickMs < 1)
                 return QStringLiteral("--tick-ms needs a positive whole number");
             return QString();
         }},
        {valued(QStringLiteral("format"),
                QStringLiteral("Verdict lines as tsv (default), csv or jsonl."),
                QStringLiteral("format"), QStringLiteral("tsv")),
         [](const QString &value, CheckOptions &o) {
             // parseVerdictFormat stores the format when it knows the text. The default "tsv" goes
             // through it too.
             if (!parseVerdictFormat(value, &o.format))
                 return QStringLiteral("--format is tsv, csv or jsonl, not '%1'").arg(value);
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("free-only"),
                            QStringLiteral("Print only the free names' lines.")),
         [](const QString &, CheckOptions &o) {
             // Flag rows ignore their value and run only when the flag is given, because they have
             // no default.
             o.freeOnly = true;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("show-unchecked"),
                            QStringLiteral("Also print a line for each name without a verdict, "
                                           "with the reason (jsonl always does, unless "
                                           "--free-only).")),
         [](const QString &, CheckOptions &o) {
             o.showUnchecked = true;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("quiet"),
                            QStringLiteral("No progress line on the terminal.")),
         [](const QString &, CheckOptions &o) {
             o.quiet = true;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("waves"),
                            QStringLiteral("Open the connections in waves that end together "
                                           "(the setting Scheduling=waves) instead of giving "
                                           "each connection the next name as soon as it is "
                                           "free.")),
         [](const QString &, CheckOptions &o) {
             // Scheduling is changed only to waves here; without the flag it keeps the value read
             // from settings.
             o.engine.scheduling = RunOptions::Scheduling::Waves;
             return QString();
         }},
        {valued(QStringLiteral("attempts"),
                QStringLiteral("Queries per name at most before it goes to Unchecked.txt "
                               "(default: the setting Attempts, 3)."),
                QStringLiteral("n")),
         [](const QString &value, CheckOptions &o) {
             // The upper bound comes from the setting's own description, and settingRefusal words
             // the error as the setting would, after the option's name.
             const auto n =
                 RunOptions::countFromText(value, settingInfo(Setting::Attempts).highest);
             if (!n)
                 return QString(QStringLiteral("--attempts ") +
                                settingRefusal(Setting::Attempts, value));
             o.engine.attempts = *n;
             return QString();
         }},
        {valued(QStringLiteral("connections"),
                QStringLiteral("Open connections per server at most (default: the setting "
                               "Connections, 25)."),
                QStringLiteral("n")),
         [](const QString &value, CheckOptions &o) {
             const auto n =
                 RunOptions::countFromText(value, settingInfo(Setting::Connections).highest);
             if (!n)
                 return QString(QStringLiteral("--connections ") +
                                settingRefusal(Setting::Connections, value));
             o.engine.connections = *n;
             return QString();
         }},
        {valued(QStringLiteral("max-rate"),
                QStringLiteral("Queries per second at most on each server; 0 learns each "
                               "server's allowance (default: the settings WhoisMaxRate and "
                               "RdapMaxRate, 0)."),
                QStringLiteral("n")),
         [](const QString &value, CheckOptions &o) {
             // A single rate sets both the WHOIS and the RDAP limit; 0 is accepted and means each
             // server's allowance is learned.
             const auto n = RunOptions::rateFromText(value);
             if (!n)
                 return QStringLiteral("--max-rate needs a whole number from 0 to %1")
                     .arg(RunOptions::kMaxRate);
             o.engine.whoisMaxRate = *n;
             o.engine.rdapMaxRate = *n;
             return QString();
         }},
        {valued(QStringLiteral("via"),
                QStringLiteral("Ask over whois, rdap or both (default: the setting CheckVia, "
                               "whois)."),
                QStringLiteral("channel")),
         [](const QString &value, CheckOptions &o) {
             // The channel text is parsed by RunOptions, and anything it does not know is refused
             // with the text echoed back.
             const auto via = RunOptions::viaFromText(value);
             if (!via)
                 return QStringLiteral("--via is whois, rdap or both, not '%1'").arg(value);
             o.engine.via = *via;
             return QString();
         }},
        {valued(QStringLiteral("rdap-server"),
                QStringLiteral("RDAP service address; {tld} becomes com or net (default: the "
                               "setting RdapServer, https://rdap.verisign.com/{tld}/v1/)."),
                QStringLiteral("url")),
         [](const QString &value, CheckOptions &o) {
             // A blank or whitespace-only address is refused before parsing, with the same message
             // a parse failure gets.
             if (value.trimmed().isEmpty())
                 return QStringLiteral("--rdap-server needs an http or https address");
             const auto server = RunOptions::rdapServerFromText(value);
             if (!server)
                 return QStringLiteral("--rdap-server needs an http or https address");
             o.engine.rdapServer = *server;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("no-dns"),
                            QStringLiteral("Ask the registry about every name (the setting "
                                           "DnsPrefilter=0). By default a name with NS records "
                                           "in DNS is taken without a registry query.")),
         [](const QString &, CheckOptions &o) {
             o.engine.dnsPrefilter = false;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("no-confirm"),
                            QStringLiteral("File a name free on the first \"free\" answer (the "
                                           "setting ConfirmFree=0). By default a second answer "
                                           "must agree: from the other server with --via both, "
                                           "else from the same server on a new connection.")),
         [](const QString &, CheckOptions &o) {
             o.engine.confirmFree = false;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("no-zone"),
                            QStringLiteral("Do not consult the imported zone indexes (the "
                                           "setting UseZone=0). By default a name in the zone "
                                           "is taken at once, with nothing asked.")),
         [](const QString &, CheckOptions &o) {
             o.engine.useZone = false;
             return QString();
         }},
        {valued(QStringLiteral("reuse-days"),
                QStringLiteral("File a name found taken within the last N days as taken from "
                               "the history, with nothing asked (default: the setting "
                               "ReuseTakenDays, 30; 0 asks every name)."),
                QStringLiteral("n")),
         [](const QString &value, CheckOptions &o) {
             bool ok = false;
             // Accepts 0 to 36500 days. 0 asks every name, the same as --no-reuse, and 31 or "-1"
             // fail the range or sign check.
             const int days = value.toInt(&ok);
             if (!ok || days < 0 || days > 36500)
                 return QStringLiteral("--reuse-days needs a whole number from 0 to 36500");
             o.reuseDays = days;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("no-reuse"),
                            QStringLiteral("Ask every name, also one the history found taken "
                                           "not long ago (--reuse-days 0).")),
         [](const QString &, CheckOptions &o) {
             // Overrides any --reuse-days, since this row comes after it in the table.
             o.reuseDays = 0;
             return QString();
         }},
        {valued(QStringLiteral("dns-server"),
                QStringLiteral("DNS resolvers for the NS lookups: IP addresses, comma-separated, "
                               "each with an optional :PORT (53) (default: the setting "
                               "DnsServer, or the system's resolvers)."),
                QStringLiteral("address")),
         [](const QString &value, CheckOptions &o) {
             // Both a text that does not parse and one that parses to no addresses are refused.
             const auto server = RunOptions::dnsServerFromText(value);
             if (!server || server->isEmpty())
                 return QStringLiteral("--dns-server needs IP addresses (ADDRESS[:PORT],...), "
                                       "not '%1'")
                     .arg(value);
             o.engine.dnsServer = *server;
             return QString();
         }},
        {valued(QStringLiteral("dns-in-flight"),
                QStringLiteral("DNS lookups in flight at most (default: the setting "
                               "DnsInFlight, 100)."),
                QStringLiteral("n")),
         [](const QString &value, CheckOptions &o) {
             // The bound is RunOptions::kMaxDnsInFlight, and the message names it as the highest
             // value.
             const auto n = RunOptions::countFromText(value, RunOptions::kMaxDnsInFlight);
             if (!n)
                 return QStringLiteral("--dns-in-flight needs a whole number from 1 to %1")
                     .arg(RunOptions::kMaxDnsInFlight);
             o.engine.dnsInFlight = *n;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("extract"),
                            QStringLiteral("Print the domain names found in the saved pages "
                                           "FILE... instead of checking a list.")),
         [](const QString &, CheckOptions &o) {
             // Only sets the mode; readCheckCommandLine checks it after all rows to decide how
             // positional arguments are read.
             o.extract = true;
             return QString();
         }},
    };
}

// Steps, each able to end early: parse, help, version, settings, option rows, positional
// arguments, endpoint. Reaching the end yields Check.
CheckCommandLine readCheckCommandLine(const QStringList &arguments) {
    CheckCommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    const QVector<CheckOption> table = checkOptionTable();
    for (const CheckOption &row : table)
        parser.addOption(row.option);
    parser.addPositionalArgument(QStringLiteral("LISTFILE"),
                                 QStringLiteral("The candidate list to check (- for standard "
                                                "input)."));
    // Marks the result as a usage error with its message and returns a copy, so options stored so
    // far travel along.
    const auto usageError = [&result](const QString &message) {
        result.outcome = CheckCommandLine::UsageError;
        result.text = message;
        return result;
    };
    // The parser fails on unknown options or a missing value, and its own error text is passed on.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help and version are answered before any value is checked, so --help still works alongside a
    // bad --format.
    if (parser.isSet(QStringLiteral("help"))) {
        result.outcome = CheckCommandLine::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.outcome = CheckCommandLine::Version;
        result.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                      QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }

    CheckOptions &options = result.options;
    // Settings are loaded first so that each given option overrides only its own field.
    options.engine = RunOptions::fromSettings(SettingsStore());
    options.reuseDays = HistoryRecorder::reuseDays(SettingsStore());
    for (const CheckOption &row : table) {
        // The first name of each option is the key for both isSet and value.
        const QString name = row.option.names().constFirst();
        // Options with a default are applied always, so the default is checked too.
        if (!parser.isSet(name) && row.option.defaultValues().isEmpty())
            continue;
        // Flags have no value name and get an empty value; options that take one get the given
        // text or their default.
        const QString value = row.option.valueName().isEmpty() ? QString() : parser.value(name);
        // The first refused value stops the loop and becomes the usage error.
        const QString error = row.apply(value, options);
        if (!error.isEmpty())
            return usageError(error);
    }

    const QStringList args = parser.positionalArguments();
    // Extraction needs at least one FILE and returns before the list file and endpoint are looked
    // at, so no WHOIS host is resolved.
    if (options.extract) {
        if (args.isEmpty())
            return usageError(QStringLiteral("--extract needs at least one FILE"));
        options.pageFiles = args;
        result.outcome = CheckCommandLine::Extract;
        return result;
    }
    // Exactly one LISTFILE is accepted; "-" is stored as given for the caller to read standard
    // input.
    if (args.size() != 1)
        return usageError(QStringLiteral("give exactly one LISTFILE"));
    options.listFile = args.constFirst();

    // The host comes from --whois-host or, when absent, from the WhoisHost setting. An invalid
    // host is named in the error just as it was given.
    const QString host =
        options.whoisHost.isEmpty() ? SettingsStore().whoisHost() : options.whoisHost;
    options.endpoint = WhoisEndpoint::parse(host);
    if (!options.endpoint.isValid())
        return usageError(QStringLiteral("'%1' is not HOST or HOST:PORT").arg(host));
    result.outcome = CheckCommandLine::Check;
    return result;
}
