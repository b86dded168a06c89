#pragma once

#include <QString>

#include <array>
#include <cstddef>

// The five result lists, in the order the main window shows them.
enum class ResultList { High, Mid, Low, Registered, Saved };

inline constexpr std::size_t kResultListCount = 5;
inline constexpr std::array<ResultList, kResultListCount> kResultLists = {
    ResultList::High, ResultList::Mid, ResultList::Low, ResultList::Registered, ResultList::Saved};

// The position of a list in display order, for arrays of kResultListCount.
constexpr std::size_t listIndex(ResultList list) {
    return std::size_t(list);
}

// Which free-name list a name belongs to, by the length of its stem (the text
// before the first dot): fewer than 5 characters High, 5 to 7 Mid, 8 or more Low.
ResultList freeListFor(const QString &name);

// "High", "Mid" or "Low" for the free-name lists; "-" otherwise.
QString profileLabel(ResultList list);

// The caption of a list without its counter: "Low Profile", "Registered", ...
QString baseCaption(ResultList list);

// The files of the three free-name lists, in the order they are written.
struct FreeListFiles {
    ResultList list;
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
QString profileFileStem(ResultList list);
