/*
 * Checks and clamps the start number the user types. Both functions read the trimmed text as a
 * 64-bit whole number.
 */
#include "core/lists/StartNumber.h"

bool parseStartNumber(const QString &text, qint64 *value) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 2147483647LL)
        return false;
    if (value)
        *value = v;
    return true;
}

QString clampStartNumber(const QString &start, const QString &count) {
    bool okStart = false, okCount = false;
    const qint64 s = start.trimmed().toLongLong(&okStart);
    const qint64 c = count.trimmed().toLongLong(&okCount);
    // When either text is not a whole number, the start is returned unchanged; a start of "12"
    // with a count of "5" gives "5".
    if (okStart && okCount && s > c)
        return QString::number(c);
    return start;
}
