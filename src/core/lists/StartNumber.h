#pragma once

#include <QString>

// The start number: the entry of a list where a run begins, as the user types it.

// The start number after the clamp: when both texts are whole numbers and the
// start is greater than the count, the count; otherwise the start unchanged.
QString clampStartNumber(const QString &start, const QString &count);

// Reads a start number typed by the user. Accepts whole numbers from 0 to
// 2^31 - 1 (surrounding blanks allowed); anything else gives false.
bool parseStartNumber(const QString &text, qint64 *value);
