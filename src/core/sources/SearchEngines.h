#pragma once

#include "core/util/SettingsTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class SettingsStore;

// The search engines the list builder reads result pages from, one row each
// in searchEngines(): their addresses, the count marker on a result page, and
// the names a build gives its files. A new engine is a new enum value, a row,
// its host setting and its search type.
enum class SearchEngine { Yahoo, Google };

struct SearchEngineRow {
    SearchEngine engine;
    QString name;        // "Yahoo": the button and file names ("Yahoo Search")
    Setting hostSetting; // "host" or "host:port" of its server
    int pageStep;        // results a page holds: the first result's step
    // The result page's address: {host}, {query}, {first} (the first result,
    // counted from 1) and {offset} (the same counted from 0).
    QString addressPattern;
    // The text that heads a page's results, compared ignoring letter case:
    // {first} and {last} are the page's first and last result numbers.
    QString countMarker;
    QStringList countPrefixes; // words before the count to drop ("about ")
    QStringList countNoise;    // marks inside the count to drop ("&nbsp;", ",")
    // A page without its count marker ends the build unread (else it is
    // harvested all the same).
    bool unmarkedPageEnds;
};
const QVector<SearchEngineRow> &searchEngines();
const SearchEngineRow &searchEngineRow(SearchEngine engine);

// The engine of the main window's search type ("Yahoo Search", "Google
// Search"); false for any other caption.
bool searchEngineForCaption(const QString &caption, SearchEngine *engine);
QString searchTypeCaption(SearchEngine engine); // "Yahoo Search" / "Google Search"
QString engineName(SearchEngine engine);        // "Yahoo" / "Google"
// How far the first result moves from one page to the next (20 / 100).
int pageStep(SearchEngine engine);
// A page without the engine's count marker ends the build.
bool unmarkedPageEnds(SearchEngine engine);

// The engines' hosts and the host fragments whose addresses are never
// harvested (the engines' own domains, Yahoo's image servers). Settings
// YahooSearchHost, GoogleSearchHost ("host" or "host:port") and
// SearchExcludedHosts (fragments separated by blanks).
struct SearchEngineHosts {
    SearchEngineHosts();
    QVector<QString> hosts; // by engine
    QStringList excluded =
        settingInfo(Setting::SearchExcludedHosts).defaultValue.split(QLatin1Char(' '));

    static SearchEngineHosts fromSettings(const SettingsStore &settings);
    QString host(SearchEngine engine) const;
};

// The number of names wanted for the index of the selected "~N Domains" entry
// (100 when none is selected).
int targetCountFor(int entryIndex);

// The search string as it goes into an address: every space becomes "+";
// nothing else is encoded.
QString searchQueryFor(const QString &searchText);

// The address of the result page whose first result is number `pageStart`.
QString resultPageAddress(SearchEngine engine, const QString &host, const QString &query,
                          qint64 pageStart);

// The text that heads the results of the page starting at `pageStart`.
QString countMarker(SearchEngine engine, qint64 pageStart);

// What a result page says about the number of results: whether the count
// marker of the page starting at `pageStart` is there (ignoring letter case)
// and, when the text after it reads as a whole number, that number.
struct ResultCount {
    bool marked = false;
    bool counted = false;
    qint64 total = 0;
};
ResultCount readResultCount(SearchEngine engine, const QString &page, qint64 pageStart);

// The file name of a build's copy under "searches": the engine name, a blank,
// the search string and ".txt". Characters a file name cannot safely hold
// (path separators, "..", control characters, : * ? " < > |) become "_", so
// the copy always stays inside that folder.
QString searchCopyFileName(SearchEngine engine, const QString &searchText);

// The search services of the page watcher's toolbar, one row each: the
// button's caption and the setting that holds its address pattern (with the
// pattern used when the key is not set, from the settings table). "{query}"
// in a pattern stands for the search text.
struct WatcherSearchEngine {
    QString caption;
    Setting setting;
    QString settingsKey;
    QString defaultPattern;
};
const std::vector<WatcherSearchEngine> &watcherSearchEngines();

// The address a toolbar button opens: the pattern with "{query}" replaced by
// the percent-encoded text, or, for an empty text, the pattern's front page
// (its scheme and host).
QString watcherSearchAddress(const QString &pattern, const QString &text);
