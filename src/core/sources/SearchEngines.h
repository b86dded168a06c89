#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class SettingsStore;

// The two search engines the list builder reads result pages from: their
// addresses, the count marker on a result page, and the names a build gives
// its files.
enum class SearchEngine { Yahoo, Google };

// The engine of the main window's search type ("Yahoo Search", "Google
// Search"); false for any other caption.
bool searchEngineForCaption(const QString &caption, SearchEngine *engine);
QString searchTypeCaption(SearchEngine engine); // "Yahoo Search" / "Google Search"
QString engineName(SearchEngine engine);        // "Yahoo" / "Google"
// How far the first result moves from one page to the next (20 / 100).
int pageStep(SearchEngine engine);

// The engines' hosts and the host fragments whose addresses are never
// harvested (the engines' own domains, Yahoo's image servers). Settings
// YahooSearchHost, GoogleSearchHost ("host" or "host:port") and
// SearchExcludedHosts (fragments separated by blanks).
struct SearchEngineHosts {
    QString yahoo = QStringLiteral("search.yahoo.com");
    QString google = QStringLiteral("www.google.com");
    QStringList excluded = {QStringLiteral("yahoo.com"), QStringLiteral("google.com"),
                            QStringLiteral("yimg.com")};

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
// button's caption, the settings key that holds its address pattern and the
// pattern used when the key is not set. "{query}" in a pattern stands for
// the search text.
struct WatcherSearchEngine {
    QString caption;
    QString settingsKey;
    QString defaultPattern;
};
const std::vector<WatcherSearchEngine> &watcherSearchEngines();

// The address a toolbar button opens: the pattern with "{query}" replaced by
// the percent-encoded text, or, for an empty text, the pattern's front page
// (its scheme and host).
QString watcherSearchAddress(const QString &pattern, const QString &text);
