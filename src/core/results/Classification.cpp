#include "core/results/Classification.h"

ListNumber freeListFor(const QString &name) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const qsizetype stem = dot < 0 ? name.size() : dot;
    if (stem < 5)
        return HighList;
    if (stem < 8)
        return MidList;
    return LowList;
}

QString profileLabel(ListNumber list) {
    switch (list) {
    case HighList:
        return QStringLiteral("High");
    case MidList:
        return QStringLiteral("Mid");
    case LowList:
        return QStringLiteral("Low");
    default:
        return QStringLiteral("-");
    }
}

QString baseCaption(ListNumber list) {
    switch (list) {
    case LowList:
        return QStringLiteral("Low Profile");
    case RegisteredList:
        return QStringLiteral("Registered");
    case HighList:
        return QStringLiteral("High Profile");
    case MidList:
        return QStringLiteral("Mid Profile");
    case SavedList:
        return QStringLiteral("Saved Domains");
    }
    return QString();
}

const std::array<FreeListFiles, 3> &freeListFiles() {
    static const std::array<FreeListFiles, 3> files = {{
        {LowList, "LowProfile", "LowProfile"},
        {MidList, "HighProfile", "MidProfile"},
        {HighList, "SuperHighProfile", "HighProfile"},
    }};
    return files;
}

QString profileFileStem(ListNumber list) {
    for (const FreeListFiles &files : freeListFiles()) {
        if (files.list == list)
            return QString::fromLatin1(files.fileStem);
    }
    return QString();
}
