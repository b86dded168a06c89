// harvest-speed PAGE [RUNS]: times the list builder's harvest of one saved
// result page (8-bit text): every name found is checked against the names
// harvested before. Each run starts with no names harvested. Prints the page
// size, the names harvested and the best and median time.
#include "core/sources/NameHarvest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: harvest-speed PAGE [RUNS]\n");
        return 2;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 2;
    }
    const QString page = QString::fromLatin1(file.readAll());
    const int runs = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 3;
    std::vector<double> seconds;
    int names = 0;
    for (int run = 0; run < runs; ++run) {
        NameHarvest harvest;
        QElapsedTimer clock;
        clock.start();
        harvest.harvestPage(page);
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        names = harvest.count();
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("page: %.2f MB, names harvested: %d, runs: %d\n", page.size() / 1e6, names, runs);
    std::printf("best:   %.3f s\nmedian: %.3f s\n", seconds.front(), seconds[seconds.size() / 2]);
    return 0;
}
