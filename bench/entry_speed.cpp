// entry-speed LISTFILE: how fast list entries become query names, beside a
// plain line split of the same file. Prints, for each, the best of three
// passes: seconds and entries per second.
//   plain    the whole file read at once, split at line ends, each line made
//            a text
//   entries  the list read as a check run reads it (25 entries at a time,
//            from where the last read stopped), each entry made its query
//            name or its reason
#include "core/lists/CandidateList.h"
#include "core/names/ListEntry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

qint64 plainSplit(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    qint64 n = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);
        n += text.isEmpty() ? 0 : 1;
    }
    return n;
}

qint64 entriesRead(const QString &path) {
    CandidateList list(path);
    qint64 n = 0;
    for (qint64 next = 1;;) {
        const QStringList entries = list.readEntries(next, 25);
        if (entries.isEmpty())
            return n;
        next += entries.size();
        for (const QString &entry : entries)
            n += readListEntry(entry).name.isEmpty() ? 0 : 1;
    }
}

template <typename Pass> void report(const char *what, Pass pass) {
    double best = 1e9;
    qint64 n = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        n = pass();
        best = qMin(best, clock.nsecsElapsed() / 1e9);
    }
    std::printf("%-8s %9lld names %8.3f s %12.0f names/s\n", what, static_cast<long long>(n), best,
                n / qMax(best, 1e-9));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: entry-speed LISTFILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    report("plain", [&] { return plainSplit(path); });
    report("entries", [&] { return entriesRead(path); });
    return 0;
}
