#pragma once

#include <QString>
#include <QStringList>

// The names of the working folder's files and folders, each written once.
//
// Every name here is stored: users, their scripts and earlier versions find
// the files by these names, so none may change. Two read oddly and stay as
// they are: the Mid Profile column's file is "HighProfile" and the High
// Profile column's "SuperHighProfile" (their set files in backups/ are
// "MidProfile" and "HighProfile").
namespace WorkingFiles {

// Names harvested from search results (the list builder writes it) and the
// page watcher's queue of names found on pages (the watcher appends to it).
inline const QString kBrowserSearch = QStringLiteral("BrowserSearch.txt");
inline const QString kAppends = QStringLiteral("Appends.txt");               // the creator's words
inline const QString kCreatedDomains = QStringLiteral("CreatedDomains.txt"); // its last list
inline const QString kRemembered = QStringLiteral("Remembered.txt");         // Saved Domains
inline const QString kCheckAgain = QStringLiteral("CheckAgain.txt");
inline const QString kUnchecked = QStringLiteral("Unchecked.txt");

// The stems of the free-name lists' profile, overflow and backup files.
inline const char *const kLowProfileStem = "LowProfile";
inline const char *const kMidProfileStem = "HighProfile";
inline const char *const kHighProfileStem = "SuperHighProfile";
// The stems of their set files in backups/.
inline const char *const kLowSetStem = "LowProfile";
inline const char *const kMidSetStem = "MidProfile";
inline const char *const kHighSetStem = "HighProfile";

inline const QString kBackupsFolder = QStringLiteral("backups");
inline const QString kOverflowFolder = QStringLiteral("overflow");
inline const QString kWordListsFolder = QStringLiteral("wordlists");
inline const QString kSearchesFolder = QStringLiteral("searches");
inline const QString kZonesFolder = QStringLiteral("zones");

} // namespace WorkingFiles
