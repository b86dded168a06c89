#pragma once

#include "core/util/SettingsTable.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The nine search types of the main window, in the order of its search-type
// list (and of the Tools menu). A new type is a new row.
struct SearchType {
    enum class Row { None, Start, Search };
    enum class Source {
        PageWatcher,  // "Browse for names": list unchanged, opens the page watcher
        Creator,      // "Generate names": the creator writes the list
        SearchEngine, // Yahoo / Google: the list builder harvests the list
        WordList,     // a shipped word list
        Custom,       // a file the user chooses
    };

    int index;
    QString caption;
    // The Tools menu's item: the caption with "&" before the character at
    // this position; a separator goes before the item when it starts a group.
    int accessKey;
    bool startsMenuGroup;
    Source source;
    QString listFile;    // relative to the working folder ("wordlists/..." for word lists)
    std::optional<Setting> position; // where a run saves its position; none for some
    Row row;
};

const QVector<SearchType> &searchTypes();
// The type's Tools menu caption, with its access key ("Full &Word List" ...).
QString menuCaption(const SearchType &type);
// The type with this caption, or nullptr (e.g. for "Start here!").
const SearchType *searchTypeByCaption(const QString &caption);

// The settings key under which a run saves its position for the type shown in
// the search-type list ("" for types that keep none).
QString positionKeyFor(const QString &caption);
