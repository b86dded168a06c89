/*
 * Prints the domain names found in saved page files. Each file is decoded and scanned by one
 * DomainScanner shared over all files, and its names are written to `out` one per line. Every file
 * is opened once before anything is printed, so an unreadable file stops the run with status 2.
 */
#include "ExtractCommand.h"

#include "core/names/PageText.h"
#include "core/watcher/DomainScanner.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Opens a page file for reading; on failure says why on `err`.
bool openPage(QFile &file, FILE *err) {
    // A folder is reported in its own words before any open is tried; otherwise the text is the
    // open's error text, or empty when the file opened.
    const QString problem = QFileInfo(file.fileName()).isDir() ? QStringLiteral("it is a folder")
                            : file.open(QIODevice::ReadOnly)   ? QString()
                                                               : file.errorString();
    if (problem.isEmpty())
        return true;
    std::fprintf(err, "tarvello-check: cannot read the page file %s: %s\n",
                 qPrintable(file.fileName()), qPrintable(problem));
    return false;
}

} // namespace

int runExtractCommand(const QStringList &files, FILE *out, FILE *err) {
    // Every file must be readable before anything is printed.
    for (const QString &path : files) {
        QFile file(path);
        if (!openPage(file, err))
            return 2;
    }
    // One scanner serves every file, so a name printed from an earlier file is not printed again.
    DomainScanner scanner;
    for (const QString &path : files) {
        QFile file(path);
        if (!openPage(file, err))
            return 2;
        for (const QString &name : scanner.scanPage(decodePage(file.readAll())).names) {
            const QByteArray line = name.toLatin1() + '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), out);
        }
    }
    std::fflush(out);
    return 0;
}
