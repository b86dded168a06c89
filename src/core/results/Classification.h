#pragma once

#include <QString>
#include <array>

// The lists of the main window, by the numbers the copy and clear commands use.
enum ListNumber { LowList = 1, RegisteredList = 2, HighList = 3, MidList = 4, SavedList = 5 };

// Which free-name list a name belongs to, by the length of its stem (the text
// before the first dot): fewer than 5 characters High, 5 to 7 Mid, 8 or more Low.
ListNumber freeListFor(const QString &name);

// "High", "Mid" or "Low" for the free-name lists; "-" otherwise.
QString profileLabel(ListNumber list);

// The caption of a list without its counter: "Low Profile", "Registered", ...
QString baseCaption(ListNumber list);

// The files of the three free-name lists, in the order they are written.
struct FreeListFiles {
    ListNumber list;
    // The stem of the profile, overflow and full-backup files of the list.
    const char *fileStem;
    // The stem of the list's backup set file (the mark a new list set leaves
    // in the backups folder).
    const char *setStem;
};
// Low ("LowProfile", "LowProfile"), Mid ("HighProfile", "MidProfile"), High
// ("SuperHighProfile", "HighProfile").
const std::array<FreeListFiles, 3> &freeListFiles();

// The stem of the profile, overflow and backup files of a free-name list:
// Low -> "LowProfile", Mid -> "HighProfile", High -> "SuperHighProfile".
QString profileFileStem(ListNumber list);
