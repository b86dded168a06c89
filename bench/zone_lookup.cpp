// zone-lookup INDEX NAMES-FILE: looks every name of NAMES-FILE (one a line)
// up in the zone index, then as many names that are in no zone, several
// rounds, and prints lookups per second and how many were found.
#include "core/zone/ZoneIndex.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CPU seconds of this process: on a shared machine, wall time measures the
// neighbours too.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zone-lookup INDEX NAMES-FILE\n");
        return 2;
    }
    ZoneIndex index;
    QString error;
    if (!index.open(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    std::vector<QByteArray> present, absent;
    while (!file.atEnd() && present.size() < 2000000) {
        const QByteArray name = file.readLine().trimmed();
        if (name.isEmpty())
            continue;
        present.push_back(name);
        absent.push_back("absent-" + name);
    }
    for (const auto *set : {&present, &absent}) {
        qint64 found = 0, lookups = 0;
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = cpuSeconds();
        for (int round = 0; round < 3; ++round) {
            for (const QByteArray &name : *set) {
                found += index.containsName(name);
                ++lookups;
            }
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        std::printf("%s names: %lld lookups, %lld found, %.2f million lookups/s wall, %.2f "
                    "million per CPU second\n",
                    set == &present ? "zone" : "absent", static_cast<long long>(lookups),
                    static_cast<long long>(found), lookups / seconds / 1e6, lookups / cpu / 1e6);
    }
    return 0;
}
