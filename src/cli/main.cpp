// tarvello-check: checks a candidate list over WHOIS without windows, with the
// same engine, result lists and profile files as the desktop program.
#include "CheckCommand.h"
#include "CheckOptions.h"
#include "ExtractCommand.h"
#include "HistoryCommand.h"
#include "ListInput.h"
#include "StopSignals.h"
#include "ZoneCommand.h"
#include "core/util/FolderLock.h"
#include "core/util/WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {

// Exit statuses before a run starts (see CheckCommand::Status for the rest).
constexpr int kUsageError = 2;
constexpr int kWriteError = CheckCommand::WriteFailed;

int fail(int status, const QString &message) {
    std::fprintf(stderr, "tarvello-check: %s\n", qPrintable(message));
    if (status == kUsageError)
        std::fputs("Try 'tarvello-check --help'.\n", stderr);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvello-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVELLO_VERSION));

    QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("history"))
        return runHistoryCommand(arguments, stdout, stderr);
    if (arguments.value(1) == QLatin1String("zone")) {
        QStringList checkArguments;
        const int status = runZoneCommand(arguments, &checkArguments, stdout, stderr);
        if (status >= 0)
            return status;
        arguments = checkArguments; // check the names that left the zone
    }
    const CheckCommandLine line = readCheckCommandLine(arguments);
    switch (line.outcome) {
    case CheckCommandLine::UsageError:
        return fail(kUsageError, line.text);
    case CheckCommandLine::Help:
    case CheckCommandLine::Version:
        std::fputs(qPrintable(line.text), stdout);
        return 0;
    case CheckCommandLine::Extract:
        return runExtractCommand(line.options.pageFiles, stdout, stderr);
    case CheckCommandLine::Check:
        break;
    }

    CheckOptions options = line.options;
    if (!options.fromStandardInput()) {
        const QString problem = listFileProblem(options.listFile);
        if (!problem.isEmpty())
            return fail(kUsageError, problem);
    }

    // The working folder, created when missing.
    if (options.workDir.isEmpty()) {
        options.workDir = WorkingFolder::locate();
    } else if (QFileInfo::exists(options.workDir) && !QFileInfo(options.workDir).isDir()) {
        return fail(kUsageError, QStringLiteral("%1 is not a folder").arg(options.workDir));
    } else if (!QDir().mkpath(options.workDir)) {
        return fail(kWriteError,
                    QStringLiteral("cannot create the working folder %1").arg(options.workDir));
    }
    options.workDir = QDir(options.workDir).absolutePath();

    // One run per working folder.
    FolderLock lock(options.workDir);
    switch (lock.tryLock()) {
    case FolderLock::Result::Locked:
        if (!lock.takeOverNote().isEmpty())
            std::fprintf(stderr, "tarvello-check: %s\n", qPrintable(lock.takeOverNote()));
        break;
    case FolderLock::Result::HeldElsewhere:
        return fail(kUsageError, lock.refusal());
    case FolderLock::Result::CannotWrite:
        return fail(kWriteError, lock.refusal());
    }

    // The run reads its list by entry number, from a file: standard input is
    // copied to one first.
    QString listDescription;
    if (options.fromStandardInput()) {
        options.listFile = standardInputCopy(options.workDir);
        QString error;
        if (!copyToListFile(stdin, options.listFile, &error))
            return fail(kWriteError, QStringLiteral("cannot write %1: %2")
                                         .arg(QDir::toNativeSeparators(options.listFile), error));
        listDescription = QDir::toNativeSeparators(options.listFile);
    }

    // Each verdict line leaves at once: the saved position never passes a
    // verdict that a crash could still swallow.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CheckCommand command(options, stdout, stderr);
    command.setListDescription(listDescription);
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::received, &command, &CheckCommand::stopBySignal);
    QObject::connect(&command, &CheckCommand::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QTimer::singleShot(0, &command, &CheckCommand::start);
    return app.exec();
}
