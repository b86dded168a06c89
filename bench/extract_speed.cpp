// extract-speed [--harvest] PAGE [RUNS]: times the page watcher's extraction
// of one saved page (8-bit text), as the watcher runs it: scan, new names
// appended to a queue file; with --harvest, the list builder's harvest of the
// page as a result page instead. Each run starts with no names seen. Prints
// the page size, the names found and the best and median speed in MB/s.
#include "core/sources/NameHarvest.h"
#include "core/watcher/PageExtractor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool harvest = args.removeAll(QStringLiteral("--harvest")) > 0;
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: extract-speed [--harvest] PAGE [RUNS]\n");
        return 2;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 2;
    }
    const QString page = QString::fromLatin1(file.readAll());
    const int runs = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 5;
    const double megabytes = page.size() / 1e6;

    QTemporaryDir dir;
    std::vector<double> seconds;
    qsizetype names = 0;
    for (int run = 0; run < runs; ++run) {
        const QString queue = dir.filePath(QStringLiteral("BrowserSearch%1.txt").arg(run));
        PageExtractor extractor(queue);
        NameHarvest harvester;
        QElapsedTimer clock;
        clock.start();
        names = harvest ? harvester.harvestPage(page) : extractor.extractPageDomains(page).size();
        seconds.push_back(clock.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    const double best = seconds.front(), median = seconds[seconds.size() / 2];
    std::printf("page: %.2f MB, names found: %lld, runs: %d\n", megabytes,
                static_cast<long long>(names), runs);
    std::printf("best:   %.3f s, %.1f MB/s\n", best, megabytes / best);
    std::printf("median: %.3f s, %.1f MB/s\n", median, megabytes / median);
    return 0;
}
