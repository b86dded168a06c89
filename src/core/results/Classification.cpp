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

QString profileFileStem(ListNumber list) {
    switch (list) {
    case LowList:
        return QStringLiteral("LowProfile");
    case MidList:
        return QStringLiteral("HighProfile");
    case HighList:
        return QStringLiteral("SuperHighProfile");
    default:
        return QString();
    }
}
