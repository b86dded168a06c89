#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The nine search types of the main window, in the order of its search-type
// list (and of the Tools menu).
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
    Source source;
    QString listFile;    // relative to the working folder ("wordlists/..." for word lists)
    QString positionKey; // settings key of the saved position; "" for none
    Row row;
};

const QVector<SearchType> &searchTypes();
// The type with this caption, or nullptr (e.g. for "Start here!").
const SearchType *searchTypeByCaption(const QString &caption);

// The settings key under which a run saves its position for the type shown in
// the search-type list ("" for types that keep none).
QString positionKeyFor(const QString &caption);


// The text of a whole list file that a source writes (the creator's and the
// list builder's lists): each entry followed by CR LF, then one more CR LF.
QByteArray wholeListBytes(const QStringList &entries);
