// tarvello-check: checks a candidate list over WHOIS without windows, with the
// same engine, result lists and profile files as the desktop program.
#include "CheckCommand.h"
#include "ExtractCommand.h"
#include "core/check/WhoisEndpoint.h"
#include "core/lists/StartNumber.h"
#include "core/sources/SearchTypes.h"
#include "core/util/WorkingFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {

int usageError(const QString &message) {
    std::fprintf(stderr, "tarvello-check: %s\nTry 'tarvello-check --help'.\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvello-check"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks every entry of LISTFILE over WHOIS, as a run of the Tarvello main window does,\n"
        "and prints one line per verdict: the name, a tab, free or taken, a tab, and High, Mid\n"
        "or Low for a free name (by the length of the part before the first dot) or - for a\n"
        "taken one. Free names are also written to the profile list files (LowProfile.txt,\n"
        "HighProfile.txt, SuperHighProfile.txt) in the working folder.\n"
        "LISTFILE is 8-bit text, one name per line (CR LF or CR line ends); empty lines are\n"
        "skipped. A summary goes to standard error at the end.\n"
        "Exit status: 0 when the run completed, 2 for bad usage or an unreadable list file.\n"
        "\n"
        "tarvello-check --extract FILE...\n"
        "Checks nothing: prints, one per line and in order, the domain names the page watcher\n"
        "finds in saved web pages. Each FILE's whole text is read as one page's HTML; the files\n"
        "are read in turn as pages of one session, so a name already printed (or a tail of one,\n"
        "in any letter case) is not printed again. Frame addresses are not followed. Exit\n"
        "status: 0, or 2 when a FILE cannot be read (nothing is printed then)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("whois-host"),
                      QStringLiteral("WHOIS server, HOST or HOST:PORT (default: the WhoisHost "
                                     "setting, whois.verisign-grs.com, port 43)."),
                      QStringLiteral("host")});
    parser.addOption({QStringLiteral("from"),
                      QStringLiteral("Number of the first entry to check (default 1)."),
                      QStringLiteral("n"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("workdir"),
                      QStringLiteral("Folder for the profile list files (default: the working "
                                     "folder, $TARVELLO_HOME or the program's folder)."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("tick-ms"),
                      QStringLiteral("Length of the one-second tick in milliseconds: slots "
                                     "reconnect after 10 silent ticks, a wave ends after 30 "
                                     "(default 1000)."),
                      QStringLiteral("ms"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("extract"),
                      QStringLiteral("Print the domain names found in the saved pages FILE... "
                                     "instead of checking a list.")});
    parser.addPositionalArgument(QStringLiteral("LISTFILE"),
                                 QStringLiteral("The candidate list to check."));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("extract"))) {
        if (args.isEmpty())
            return usageError(QStringLiteral("--extract needs at least one FILE"));
        return runExtractCommand(args, stdout, stderr);
    }
    if (args.size() != 1)
        return usageError(QStringLiteral("give exactly one LISTFILE"));

    CheckCommand::Options options;
    options.listFile = args.first();
    const QFileInfo list(options.listFile);
    if (!list.exists())
        return usageError(QStringLiteral("the list file %1 does not exist").arg(options.listFile));
    if (!list.isFile())
        return usageError(QStringLiteral("%1 is not a file").arg(options.listFile));
    {
        QFile probe(options.listFile);
        if (!probe.open(QIODevice::ReadOnly))
            return usageError(QStringLiteral("cannot read the list file %1: %2")
                                  .arg(options.listFile, probe.errorString()));
    }

    const QString from = parser.value(QStringLiteral("from"));
    if (!parseStartNumber(from, &options.from) || options.from < 1)
        return usageError(
            QStringLiteral("--from needs a whole number from 1 to 2147483647, not '%1'").arg(from));

    bool ok = false;
    options.tickMs = parser.value(QStringLiteral("tick-ms")).toInt(&ok);
    if (!ok || options.tickMs < 1)
        return usageError(QStringLiteral("--tick-ms needs a positive whole number"));

    if (parser.isSet(QStringLiteral("workdir"))) {
        options.workDir = parser.value(QStringLiteral("workdir"));
        if (!QFileInfo(options.workDir).isDir())
            return usageError(QStringLiteral("%1 is not a folder").arg(options.workDir));
    } else {
        options.workDir = WorkingFolder::locate();
    }
    options.workDir = QDir(options.workDir).absolutePath();

    const QString host = parser.isSet(QStringLiteral("whois-host"))
                             ? parser.value(QStringLiteral("whois-host"))
                             : SettingsStore().whoisHost();
    options.endpoint = WhoisEndpoint::parse(host);
    if (!options.endpoint.isValid())
        return usageError(QStringLiteral("'%1' is not HOST or HOST:PORT").arg(host));

    CheckCommand command(options, stdout, stderr);
    QObject::connect(&command, &CheckCommand::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QTimer::singleShot(0, &command, &CheckCommand::start);
    return app.exec();
}
