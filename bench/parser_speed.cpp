// parser-speed CASE BYTES: builds one hostile input of about BYTES bytes and
// times one parser on it. Prints the seconds taken (the best of the runs made
// in a quarter second), the peak memory in KiB and what the parser found.
// Cases (parser:shape):
//   clean:percent   name cleaning of "%" followed by "25" repeated
//   clean:dots      name cleaning of a run of "."
//   list:dots       list reading, one line of "." (through the list file)
//   list:unique     list reading, distinct names one per line
//   scan:SHAPE      the page scanner (page watcher)
//   harvest:SHAPE   the search-result harvest (list builder)
//   rtf:braces      the help file reader on a run of "{"
// with SHAPE one of percent ("http://%2525...25.com/"), dots, http (a run of
// "http://"), unique (distinct addresses), frame (a run of "<Frame src="),
// refs (character references: "&#46;", "&period;", "&shy;"), script (one
// unclosed <script> full of "//" addresses and e-mail "@"), tags (inline tags
// between the letters of a word), attrs (attributes with no text between),
// underscore (a run of "_a." labels), idn (distinct international names).
#include "core/help/RtfReader.h"
#include "core/lists/CandidateList.h"
#include "core/names/ListEntry.h"
#include "core/names/NameCleaning.h"
#include "core/sources/NameHarvest.h"
#include "core/watcher/DomainScanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

QByteArray repeatedTo(const QByteArray &piece, qsizetype bytes) {
    return piece.repeated(qMax<qsizetype>(1, bytes / piece.size()));
}

QByteArray uniqueNames(qsizetype bytes, const char *before, const char *after) {
    QByteArray out;
    out.reserve(bytes + 64);
    for (int i = 0; out.size() < bytes; ++i)
        out += before + QByteArray::number(i) + after;
    return out;
}

QByteArray shape(const QString &name, qsizetype bytes) {
    if (name == u"percent")
        return "http://%" + repeatedTo("25", bytes) + ".com/ ";
    if (name == u"dots")
        return repeatedTo(".", bytes);
    if (name == u"http")
        return repeatedTo("http://", bytes);
    if (name == u"unique")
        return uniqueNames(bytes, "<a href=\"http://www.name", ".com/\">x</a>\r\n");
    if (name == u"frame")
        return repeatedTo("<Frame src=", bytes);
    if (name == u"refs")
        return repeatedTo("a&#46;b&period;c&shy;d&#x2E;", bytes) + ".com";
    if (name == u"script")
        return "<script>" + repeatedTo("x.y=\"//a.com@b.net\\/\\u002F", bytes);
    if (name == u"tags")
        return repeatedTo("<b>a</b><span>b", bytes) + ".com";
    if (name == u"attrs")
        return repeatedTo("<a href=//x.com onclick=y.net>", bytes);
    if (name == u"underscore")
        return repeatedTo("_a.", bytes) + "com";
    if (name == u"idn")
        return uniqueNames(bytes, "<p>b\xfc" "cher", ".com</p>\r\n");
    return QByteArray();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: parser-speed CASE BYTES\n");
        return 2;
    }
    const QString parser = args.at(1).section(u':', 0, 0);
    const QString shapeName = args.at(1).section(u':', 1);
    const qsizetype bytes = args.at(2).toLongLong();
    QTemporaryDir dir;

    // Inputs are built before the clock starts.
    QByteArray input;
    if (parser == u"clean")
        input = shapeName == u"percent" ? "%" + repeatedTo("25", bytes) : shape(shapeName, bytes);
    else if (parser == u"list")
        input =
            shapeName == u"unique" ? uniqueNames(bytes, "name", "\r\n") : shape(shapeName, bytes);
    else if (parser == u"rtf")
        input = repeatedTo("{", bytes);
    else
        input = shape(shapeName, bytes);
    if (input.isEmpty()) {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(args.at(1)));
        return 2;
    }
    const QString text = QString::fromLatin1(input);
    const QString listPath = dir.filePath(QStringLiteral("list.txt"));
    if (parser == u"list") {
        QFile file(listPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 2;
    }

    const auto parse = [&]() -> qint64 {
        if (parser == u"clean")
            return prepareQueryName(text).size();
        if (parser == u"list") {
            CandidateList list(listPath);
            qint64 n = list.countListEntries();
            const QStringList entries = list.readEntries(1, int(n));
            for (const QString &entry : entries)
                n += isOverlongEntry(entry) ? 0 : prepareQueryName(entry).size();
            return n;
        }
        if (parser == u"scan") {
            DomainScanner scanner;
            return scanner.scanPage(text).names.size();
        }
        if (parser == u"harvest") {
            NameHarvest harvest;
            return harvest.harvestPage(text);
        }
        if (parser == u"rtf")
            return readRtf(input).paragraphs.size();
        return -1;
    };
    // Fast cases run again until a quarter second has passed: the best run counts.
    double seconds = 1e9;
    qint64 found = 0;
    QElapsedTimer total;
    total.start();
    do {
        QElapsedTimer clock;
        clock.start();
        found = parse();
        seconds = qMin(seconds, clock.nsecsElapsed() / 1e9);
    } while (found >= 0 && total.elapsed() < 250);
    if (found < 0) {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(args.at(1)));
        return 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f %ld %lld\n", seconds, long(usage.ru_maxrss), static_cast<long long>(found));
    return 0;
}
