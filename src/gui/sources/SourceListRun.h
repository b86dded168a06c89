#pragma once

#include <QString>

class MainWindow;

// Readies the main window for the check of a list that a source window (the
// name creator, the list builder) has just written: selects the search type
// `caption` again when the main window reads another list by now, then shows
// the entry count and the start number 1. Pressing Start is left to the caller.
void showSourceList(MainWindow *main, const QString &caption, qint64 entryCount);
