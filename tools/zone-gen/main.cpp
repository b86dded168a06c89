// zone-gen: writes a synthetic .com or .net zone file in the registry's
// format (gzipped master file: $ORIGIN, $TTL, SOA, NS lines with relative and
// absolute owners, glue A/AAAA and DS records), holding only names that
// whois-sim reports taken, so a run against the simulator agrees with the
// zone. Optionally a "next day" zone with some names removed and some added,
// and the list of the removed names.
#include "WhoisSimVerdict.h"
#include "core/zone/GzipWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

// Settings shared by every zone written: the top-level domain label, the SOA serial, and the
// compression level handed to GzipWriter.
struct Zone {
    QByteArray tld;
    quint64 serial = 0;
    int level = 6;
};

// Candidate n: 2 to 9 random letters (now and then an inner hyphen), then n
// in decimal; the first digit ends the letters, so no two candidates are alike.
QByteArray candidate(quint64 n, quint64 seed) {
    // splitmix64: cheap to start for every candidate.
    quint64 state = n * 0x9e3779b97f4a7c15ull ^ seed;
    // Each call advances the state by a fixed step and mixes it, so one candidate's letters come
    // from a private sequence fixed by n and the seed.
    const auto rng = [&state] {
        quint64 z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    // rng() % 8 is 0 to 7, so labels have 2 to 9 letters before the number.
    const int length = 2 + int(rng() % 8);
    QByteArray label;
    for (int i = 0; i < length; ++i) {
        const quint64 r = rng();
        // A hyphen only goes after a letter and is always followed by one, so it never starts or
        // ends the letters and never doubles.
        if (i > 0 && r % 29 == 0 && !label.endsWith('-'))
            label += '-';
        label += char('a' + r % 26);
    }
    return label + QByteArray::number(n);
}

// Writes one name's records in one of the shapes a real zone has.
void writeName(QByteArray *out, const QByteArray &label, const Zone &zone, quint64 n) {
    // n % 7 picks the shape. Values 0 to 3 each have their own case, and 4, 5 and 6 share the
    // parking line, so with n counting up the shapes repeat every seven names; the default case's
    // ns number is n % 4.
    switch (n % 7) {
    case 0: // absolute owner, TTL and class
        *out += label + '.' + zone.tld + ". 172800 IN NS NS1.EXAMPLEDNS.NET.\n";
        *out += label + '.' + zone.tld + ". 172800 IN NS NS2.EXAMPLEDNS.NET.\n";
        break;
    case 1: // upper case, blank-owner continuation lines, DS records
        *out += label.toUpper() + " NS NS1.HOSTING.COM.\n";
        *out += "\tNS NS2.HOSTING.COM.\n";
        *out += "\tDS 12345 8 2 49FD46E6C4B45C55D4AC\n";
        break;
    case 2: // in-zone name servers with glue
        *out += label + " NS ns1." + label + ".\n";
        *out += label + " NS ns2." + label + ".\n";
        *out += "ns1." + label + " A 192.0.2.1\n";
        *out += "ns2." + label + " AAAA 2001:db8::1\n";
        break;
    case 3: // class before TTL
        *out += label + " IN 86400 NS dns1.registrar-servers.com.\n";
        break;
    default:
        *out += label + " NS ns" + QByteArray::number(int(n % 4)) + ".parkingcrew.net.\n";
        break;
    }
}

// The SOA header goes first, then names are appended to a buffer that is handed to GzipWriter
// whenever it passes 1 MiB, so memory stays bounded for large zones. QSaveFile replaces path only
// on commit, after gzip is finished.
bool writeZone(const QString &path, const Zone &zone, const std::vector<QByteArray> &labels,
               quint64 extraSeed, FILE *err) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(err, "zone-gen: cannot write %s\n", qPrintable(path));
        return false;
    }
    GzipWriter gz(&file, zone.level);
    QByteArray out = "; synthetic zone for Tarvello's tests\n$ORIGIN " + zone.tld.toUpper() +
                     ".\n$TTL 900\n@ IN SOA a.gtld-servers.net. nstld.example.com. (\n\t" +
                     QByteArray::number(zone.serial) +
                     " ; serial\n\t1800 900 604800 86400 )\n$TTL 172800\n"
                     "@ NS A.GTLD-SERVERS.NET.\n";
    // extraSeed only offsets n, which decides each name's record shape.
    quint64 n = extraSeed;
    for (const QByteArray &label : labels) {
        writeName(&out, label, zone, n++);
        if (out.size() > (1 << 20)) {
            gz.write(out);
            out.clear();
        }
    }
    gz.write(out);
    // Either failure leaves the QSaveFile uncommitted, so whatever was at path stays as it was.
    if (!gz.finish() || !file.commit()) {
        std::fprintf(err, "zone-gen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// Builds the first day's labels, generated or from a list, and writes them as a zone. It can then
// derive the next day by removing evenly spaced names and appending new taken ones, writing that
// zone and the list of removed names. Exit status is 2 for bad usage or an unreadable list, and 3
// for any write failure.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a synthetic gzipped zone file of N names whois-sim reports taken."));
    parser.addHelpOption();
    const QCommandLineOption names(QStringLiteral("names"), QStringLiteral("Names in the zone."),
                                   QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption tld(QStringLiteral("tld"), QStringLiteral("com or net."),
                                 QStringLiteral("tld"), QStringLiteral("com"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the names."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption freePercent(QStringLiteral("free-percent"),
                                         QStringLiteral("whois-sim's --free-percent (50)."),
                                         QStringLiteral("p"), QStringLiteral("50"));
    const QCommandLineOption fromList(
        QStringLiteral("from-list"),
        QStringLiteral("Put every name of this list (one a line, without the domain) in the "
                       "zone, whatever whois-sim says, instead of generated names."),
        QStringLiteral("file"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("SOA serial."),
                                    QStringLiteral("n"), QStringLiteral("2026121700"));
    const QCommandLineOption level(QStringLiteral("level"), QStringLiteral("gzip level 1-9."),
                                   QStringLiteral("n"), QStringLiteral("6"));
    const QCommandLineOption nextDay(QStringLiteral("next-day"),
                                     QStringLiteral("Also write the next day's zone here."),
                                     QStringLiteral("file"));
    const QCommandLineOption removed(QStringLiteral("remove"),
                                     QStringLiteral("Names the next day removes."),
                                     QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption added(QStringLiteral("add"),
                                   QStringLiteral("Names the next day adds."), QStringLiteral("n"),
                                   QStringLiteral("100"));
    const QCommandLineOption removedList(QStringLiteral("removed-list"),
                                         QStringLiteral("Write the removed names here."),
                                         QStringLiteral("file"));
    parser.addOptions({names, tld, seed, freePercent, fromList, serial, level, nextDay, removed,
                       added, removedList});
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The zone file."));
    parser.process(app);
    // showHelp prints usage and exits with status 2 when OUTPUT is missing or repeated.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    Zone zone;
    zone.tld = parser.value(tld).toLatin1();
    zone.serial = parser.value(serial).toULongLong();
    zone.level = parser.value(level).toInt();
    // Only the free percentage is set, so the verdict here uses the hash rule and the canaries,
    // the same rules a WhoisSimVerdict with this percentage and no lists or function applies.
    WhoisSimVerdict verdict;
    verdict.setFreePercent(parser.value(freePercent).toInt());
    const quint64 s = parser.value(seed).toULongLong();

    std::vector<QByteArray> labels;
    quint64 next = 0;
    // next is shared by both calls, so names added for the next day continue past the candidates
    // already tried and never repeat a first-day name. A candidate is kept only when the verdict
    // on label.tld is taken; with the default 50, roughly two candidates are tried per name kept.
    const auto takeTaken = [&](quint64 count, std::vector<QByteArray> *into) {
        for (quint64 got = 0; got < count; ++next) {
            const QByteArray label = candidate(next, s);
            if (verdict.isFree(QString::fromLatin1(label + '.' + zone.tld)))
                continue;
            into->push_back(label);
            ++got;
        }
    };
    // List entries are trimmed and lower-cased but not checked against the verdict.
    if (parser.isSet(fromList)) {
        QFile list(parser.value(fromList));
        if (!list.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "zone-gen: cannot read %s\n", qPrintable(list.fileName()));
            return 2;
        }
        while (!list.atEnd()) {
            const QByteArray line = list.readLine().trimmed().toLower();
            if (!line.isEmpty())
                labels.push_back(line);
        }
    } else {
        takeTaken(parser.value(names).toULongLong(), &labels);
    }
    if (!writeZone(parser.positionalArguments().constFirst(), zone, labels, 0, stderr))
        return 3;
    if (!parser.isSet(nextDay))
        return 0;

    // The next day: every 1 in k names removed, new taken names added.
    const quint64 removeCount = qMin<quint64>(parser.value(removed).toULongLong(), labels.size());
    std::vector<QByteArray> dayTwo;
    std::vector<QByteArray> gone;
    // step spaces the removals evenly. Example: 1000 labels and --remove 300 give step 3, so
    // indices 0, 3, 6 and on are removed until the 300th goes at index 897. --remove 0 gives step
    // 0 and removes nothing.
    const quint64 step = removeCount ? labels.size() / removeCount : 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (step && i % step == 0 && gone.size() < removeCount)
            gone.push_back(labels[i]);
        else
            dayTwo.push_back(labels[i]);
    }
    // Added names are appended after the kept ones.
    takeTaken(parser.value(added).toULongLong(), &dayTwo);
    // Example: serial 205 becomes 206, while serial 100 becomes 101, which ends in 01, so it goes
    // on to 200.
    zone.serial += 1; // YYYYMMDDnn: the next revision
    if (zone.serial % 100 == 1)
        zone.serial += 99; // the next day
    // Both zones pass 0, so a kept name's record shape follows its new position in dayTwo and can
    // differ from its first-day shape.
    if (!writeZone(parser.value(nextDay), zone, dayTwo, 0, stderr))
        return 3;
    // Each removed name is written with the top-level domain appended, one a line; any failure
    // exits with 3, and an uncommitted QSaveFile leaves no partial file.
    if (parser.isSet(removedList)) {
        QSaveFile list(parser.value(removedList));
        QByteArray bytes;
        for (const QByteArray &label : gone)
            bytes += label + '.' + zone.tld + '\n';
        if (!list.open(QIODevice::WriteOnly) || list.write(bytes) != bytes.size() || !list.commit())
            return 3;
    }
    return 0;
}
