#pragma once

#include "core/sources/NameHarvest.h"
#include "core/sources/SearchEngines.h"

class WorkingFolder;

// One build of the list builder: which result page comes next, the result
// count the engine reported, the names harvested so far, and when to stop.
//
// A build pages on while the first result of the page just read lies below
// the reported total and fewer names than wanted were found; the wanted number
// is lowered to the total. For Yahoo a page without its count marker is still
// harvested; for Google it ends the build unread.
class ListBuild {
public:
    ListBuild(SearchEngine engine, const QString &searchText, int targetCount,
              const SearchEngineHosts &hosts);

    SearchEngine engine() const { return m_engine; }
    QString searchText() const { return m_searchText; }
    // The address of the page to load now.
    QString pageAddress() const;

    // Reads the result count and the names of the current page, then moves on.
    // Returns true when another page is to be loaded (pageAddress() names it),
    // false when the build has ended.
    bool harvestPage(const QString &page);
    bool finished() const { return m_finished; }

    // Writes the list file "BrowserSearch.txt" and its copy in "searches";
    // returns the number of entries of the list file.
    qint64 writeList(const WorkingFolder &folder) const;

    qint64 pageStart() const { return m_pageStart; }
    qint64 resultTotal() const { return m_resultTotal; }
    int targetCount() const { return m_targetCount; }
    int foundCount() const { return m_harvest.count(); }
    const QStringList &names() const { return m_harvest.names(); }

private:
    bool nextPageOrFinish();

    SearchEngine m_engine;
    QString m_searchText;
    QString m_host;
    QString m_query;
    qint64 m_pageStart = 1;
    qint64 m_resultTotal = 0;
    int m_targetCount;
    NameHarvest m_harvest;
    bool m_finished = false;
};
