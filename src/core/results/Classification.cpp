/*
 * Places names and result lists. freeListFor files a free name by the length of its stem, and
 * profileFileStem looks up a list's file stem in the table that freeListFiles builds once and
 * shares.
 */
#include "core/results/Classification.h"

#include "core/util/WorkingFiles.h"

ResultList freeListFor(const QString &name) {
    // A name without a dot counts whole. "abcd.com" (stem 4) is High, "example.com" (7) is Mid,
    // "bookstore.com" (9) is Low.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const qsizetype stem = dot < 0 ? name.size() : dot;
    if (stem < 5)
        return ResultList::High;
    if (stem < 8)
        return ResultList::Mid;
    return ResultList::Low;
}

QString profileLabel(ResultList list) {
    switch (list) {
    case ResultList::High:
        return QStringLiteral("High");
    case ResultList::Mid:
        return QStringLiteral("Mid");
    case ResultList::Low:
        return QStringLiteral("Low");
    // Registered and Saved are no free-name lists and get "-".
    default:
        return QStringLiteral("-");
    }
}

QString baseCaption(ResultList list) {
    switch (list) {
    case ResultList::Low:
        return QStringLiteral("Low Profile");
    case ResultList::Registered:
        return QStringLiteral("Registered");
    case ResultList::High:
        return QStringLiteral("High Profile");
    case ResultList::Mid:
        return QStringLiteral("Mid Profile");
    case ResultList::Saved:
        return QStringLiteral("Saved Domains");
    }
    // Reached only for a value outside the five enumerators.
    return QString();
}

const std::array<FreeListFiles, 3> &freeListFiles() {
    // Built on the first call and shared after it, in the order Low, Mid, High.
    static const std::array<FreeListFiles, 3> files = {{
        {ResultList::Low, WorkingFiles::kLowProfileStem, WorkingFiles::kLowSetStem},
        {ResultList::Mid, WorkingFiles::kMidProfileStem, WorkingFiles::kMidSetStem},
        {ResultList::High, WorkingFiles::kHighProfileStem, WorkingFiles::kHighSetStem},
    }};
    return files;
}

QString profileFileStem(ResultList list) {
    for (const FreeListFiles &files : freeListFiles()) {
        if (files.list == list)
            return QString::fromLatin1(files.fileStem);
    }
    // Registered and Saved have no files here and get an empty stem.
    return QString();
}
