/*
 * Runs the two zone actions of tarvello-check. "import" turns zone files into the folder's zone
 * index while holding the folder lock. "dropped" reads the newest dropped-name lists, filters
 * them, and then prints them or writes them as a list for a check. runZoneCommand parses the
 * arguments after the action, resolves and creates the working folder, then branches. importZones
 * runs one ZoneImport per file, with an optional progress line on the error stream. The return is
 * an exit status, or -1 with checkArguments filled for a check of the dropped names.
 */
#include "ZoneCommand.h"

#include "core/util/FolderLock.h"
#include "core/util/WorkingFolder.h"
#include "core/zone/DroppedFilter.h"
#include "core/zone/ZoneImport.h"
#include "core/zone/ZoneIndex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <unistd.h>

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 2; // bad usage, an unreadable zone file, the folder in use
// Kept for failures to create or write in the working folder, apart from usage errors.
constexpr int kWrite = 3;

// Prints the message. Only usage errors whose text starts with "zone " (this file's argument
// errors) get the hint to --help.
int fail(FILE *err, int status, const QString &message) {
    std::fprintf(err, "tarvello-check: %s\n", qPrintable(message));
    if (status == kUsage && message.startsWith(QLatin1String("zone ")))
        std::fputs("Try 'tarvello-check --help'.\n", err);
    return status;
}

// Hours are not wrapped: 3725 seconds gives 1:02:05, and 90000 gives 25:00:00.
QString clock(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double megabytes(qint64 bytes) {
    return bytes / 1e6;
}

int importZones(const QString &workDir, const QStringList &files, bool quiet, FILE *out,
                FILE *err) {
    // The progress line is drawn only on a terminal and without --quiet, since it relies on
    // carriage returns and an erase-line escape.
    const bool progress = !quiet && isatty(fileno(err));
    int status = kDone;
    for (const QString &file : files) {
        // A fresh ZoneImport for each file, writing into the zones folder of the working folder;
        // each file is timed from its own start.
        ZoneImport import(ZoneImport::folderOf(workDir));
        QElapsedTimer clockTimer;
        clockTimer.start();
        // Starting 1000 ms in the past lets the first callback draw at once. Later callbacks are
        // skipped until 250 ms have passed since the last line was drawn.
        qint64 lastShown = -1000;
        if (progress) {
            import.setProgress([&](const ZoneImport::Progress &p) {
                if (clockTimer.elapsed() - lastShown < 250)
                    return;
            lastShown = clockTimer.elapsed();
            // At least a millisecond, so the rate never divides by zero. Example: 25 MB of a 100
            // MB file read in 5 s gives 5 MB/s and 15 s left, shown as 0:00:15.
            const double seconds = qMax(0.001, clockTimer.elapsed() / 1000.0);
            const double rate = p.bytesRead / seconds;
            const QString left = rate > 0 && p.fileSize > 0
                                     ? clock(qint64((p.fileSize - p.bytesRead) / rate + 0.5))
                                     : QStringLiteral("-:--:--");
            // The leading \r returns to the start of the line, and \033[K erases whatever a longer
            // earlier line left behind.
            std::fprintf(err,
                         "\r%.1f of %.1f MB read, %lld names, %.1f MB/s of zone text, %s "
                         "left\033[K",
                         megabytes(p.bytesRead), megabytes(p.fileSize),
                         static_cast<long long>(p.names), megabytes(p.textBytes) / seconds,
                         qPrintable(left));
            std::fflush(err);
        });
    }
    const ZoneImport::Result r = import.run(file);
    if (progress) {
        // Clears the progress line so the summary or error message starts on a clean line.
        std::fputs("\r\033[K", err);
        std::fflush(err);
    }
    if (!r.ok) {
        // Import errors are classed by their text: failures to create or write give 3, anything
        // else gives 2. The worst status so far is kept, and the next file is still imported.
        const bool write = r.error.startsWith(QLatin1String("cannot write")) ||
                           r.error.startsWith(QLatin1String("cannot create"));
        fail(err, write ? kWrite : kUsage, r.error);
        status = qMax(status, write ? kWrite : kUsage);
        continue;
    }
    std::fprintf(out, "%s: %llu names of .%s (serial %s) in %s, %.1f s\n",
                 qPrintable(QDir::toNativeSeparators(file)),
                 static_cast<unsigned long long>(r.names), r.tld.constData(),
                 r.serial.isEmpty() ? "none" : r.serial.constData(),
                 qPrintable(QDir::toNativeSeparators(r.indexPath)), clockTimer.elapsed() / 1000.0);
    // The dropped and added counts are printed only when the import produced a dropped list.
    if (!r.droppedPath.isEmpty())
        std::fprintf(out, "%llu names left the zone: %s\n%llu names are new: %s\n",
                     static_cast<unsigned long long>(r.dropped),
                     qPrintable(QDir::toNativeSeparators(r.droppedPath)),
                     static_cast<unsigned long long>(r.added),
                     qPrintable(QDir::toNativeSeparators(r.addedPath)));
    if (!r.note.isEmpty())
        std::fprintf(out, "%s\n", qPrintable(r.note));
    std::fflush(out);
}
return status;
} // namespace

} // namespace

int runZoneCommand(const QStringList &arguments, QStringList *checkArguments, FILE *out,
                   FILE *err) {
    // arguments: program, "zone", ACTION, ...
    const QString action = arguments.value(2);
    QString workDir;
    QStringList files;
    // --workdir is copied here as well. Once --check is seen, every later argument lands here
    // unread and reaches the check unchanged.
    QStringList rest; // options for the check of the dropped names
    bool quiet = false;
    bool check = false;
    QStringList tlds{QStringLiteral("com"), QStringLiteral("net")};
    DroppedFilter filter;
    for (int i = 3; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        // Takes the next argument as the option's value and moves i past it; returns false when
        // the option is the last argument.
        const auto value = [&](QString *v) {
            if (i + 1 >= arguments.size())
                return false;
            *v = arguments.at(++i);
            return true;
        };
        // True only when a value is present, parses as an integer and lies in 1-63.
        const auto number = [&](int *n) {
            QString v;
            bool ok = false;
            if (value(&v))
                *n = v.toInt(&ok);
            return ok && *n >= 1 && *n <= 63;
        };
        QString v;
        // After --check, every argument belongs to the check, even one spelled like a zone option.
        if (check) {
            rest << a;
        } else if (a == QLatin1String("--workdir")) {
            if (!value(&workDir))
                return fail(err, kUsage, QStringLiteral("zone: --workdir needs a folder"));
            rest << a << workDir;
        } else if (action == QLatin1String("import") && a == QLatin1String("--quiet")) {
            quiet = true;
        } else if (action == QLatin1String("import") && !a.startsWith(QLatin1Char('-'))) {
            files << a;
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--check")) {
            check = true;
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--tld")) {
            if (!value(&v) || (v != QLatin1String("com") && v != QLatin1String("net")))
                return fail(err, kUsage, QStringLiteral("zone dropped: --tld needs com or net"));
            // --tld narrows the default pair com and net to the one given; if --tld is repeated,
            // the last one wins.
            tlds = QStringList{v};
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--min-length")) {
            if (!number(&filter.minLength))
                return fail(err, kUsage, QStringLiteral("zone dropped: --min-length needs 1-63"));
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--max-length")) {
            if (!number(&filter.maxLength))
                return fail(err, kUsage, QStringLiteral("zone dropped: --max-length needs 1-63"));
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--no-digits")) {
            filter.digits = false;
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--no-hyphens")) {
            filter.hyphens = false;
        } else if (action == QLatin1String("dropped") && a == QLatin1String("--pattern")) {
            if (!value(&v) || v.isEmpty())
                return fail(err, kUsage, QStringLiteral("zone dropped: --pattern needs a pattern"));
            filter.pattern = *DroppedFilter::wildcard(v);
        } else {
            return fail(err, kUsage,
                        QStringLiteral("zone %1: unknown argument '%2'").arg(action, a));
        }
    }
    // The action is checked only after the loop, so with an unknown action the first argument
    // after it is reported as unknown instead.
    if (action != QLatin1String("import") && action != QLatin1String("dropped"))
        return fail(err, kUsage, QStringLiteral("zone needs import FILE... or dropped"));
    if (workDir.isEmpty())
        workDir = WorkingFolder::locate();
    // The folder is created if needed and made absolute before the zones folder is derived from
    // it.
    if (!QDir().mkpath(workDir))
        return fail(err, kWrite,
                    QStringLiteral("cannot create the working folder %1").arg(workDir));
    workDir = QDir(workDir).absolutePath();
    const QString zones = ZoneImport::folderOf(workDir);

    if (action == QLatin1String("import")) {
        if (files.isEmpty())
            return fail(err, kUsage, QStringLiteral("zone import needs at least one FILE"));
        // An import replaces the index a run of this folder reads.
        FolderLock lock(workDir);
        switch (lock.tryLock()) {
        case FolderLock::Result::Locked:
            break;
        case FolderLock::Result::HeldElsewhere:
            return fail(err, kUsage, lock.refusal());
        case FolderLock::Result::CannotWrite:
            return fail(err, kWrite, lock.refusal());
        }
        return importZones(workDir, files, quiet, out, err);
    }

    // dropped: the newest list of each domain, filtered.
    const QStringList paths = DroppedFilter::newestLists(zones, tlds);
    QStringList sources;
    for (const QString &path : paths)
        sources << QDir::toNativeSeparators(path);
    QStringList names;
    QString error;
    if (!DroppedFilter::readLists(paths, &names, &error))
        return fail(err, kUsage, error);
    names = filter.filtered(names);
    if (sources.isEmpty())
        return fail(err, kUsage,
                    QStringLiteral("no dropped list in %1: import two zone files of different "
                                   "days first")
                        .arg(QDir::toNativeSeparators(zones)));
    // The count and sources go to `err`, so `out` carries nothing but names when they are printed.
    std::fprintf(err, "%lld names from %s\n", static_cast<long long>(names.size()),
                 qPrintable(sources.join(QStringLiteral(", "))));
    if (!check) {
        for (const QString &name : std::as_const(names))
            std::fprintf(out, "%s\n", qPrintable(name));
        return kDone;
    }
    // The list a run reads: written whole, then checked like any list.
    QSaveFile list(DroppedFilter::toCheckPath(zones));
    QByteArray bytes = names.join(QStringLiteral("\r\n")).toLatin1();
    bytes += "\r\n";
    if (!list.open(QIODevice::WriteOnly) || list.write(bytes) != bytes.size() || !list.commit())
        return fail(err, kWrite, QStringLiteral("cannot write %1").arg(list.fileName()));
    *checkArguments = QStringList{arguments.constFirst()} + rest + QStringList{list.fileName()};
    return -1;
}
