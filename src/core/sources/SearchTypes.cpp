/*
 * Keeps the search types in menu order and looks rows up by caption. Each row ties a caption to
 * its menu access key, its source of names, its list file and, where one exists, the setting that
 * keeps its list position.
 */
#include "core/sources/SearchTypes.h"

#include "core/util/WorkingFiles.h"

const QVector<SearchType> &searchTypes() {
    using R = SearchType::Row;
    using S = SearchType::Source;
    using K = Setting;
    // The Yahoo and Google rows both name the browser search list, so they share one list file.
    static const QVector<SearchType> types = {
        {0, QStringLiteral("Browse for names"), 0, false, S::PageWatcher, QString(), std::nullopt,
         R::None},
        {1, QStringLiteral("Generate names"), 0, false, S::Creator, WorkingFiles::kCreatedDomains,
         std::nullopt, R::None},
        {2, QStringLiteral("Yahoo Search"), 0, true, S::SearchEngine, WorkingFiles::kBrowserSearch,
         K::YahooWordNum, R::Search},
        {3, QStringLiteral("Google Search"), 1, false, S::SearchEngine,
         WorkingFiles::kBrowserSearch, K::GoogleWordNum, R::Search},
        {4, QStringLiteral("Full Word List"), 0, true, S::WordList,
         QStringLiteral("FullWordList.txt"), K::FullWordNum, R::Start},
        {5, QStringLiteral("All Two Letter"), 4, false, S::WordList,
         QStringLiteral("AllTwoLetter.txt"), K::TwoWordNum, R::Start},
        {6, QStringLiteral("All Three Letter"), 5, false, S::WordList,
         QStringLiteral("AllThreeLetter.txt"), K::ThreeWordNum, R::Start},
        {7, QStringLiteral("All Four Letter"), 6, false, S::WordList,
         QStringLiteral("AllFourLetter.txt"), K::FourWordNum, R::Start},
        {8, QStringLiteral("Custom List"), 0, true, S::Custom, QString(), K::CustWordNum, R::Start},
    };
    return types;
}

// Returns a pointer into the static table, which stays valid for the whole program; null for an
// unknown caption.
const SearchType *searchTypeByCaption(const QString &caption) {
    for (const SearchType &t : searchTypes()) {
        if (t.caption == caption)
            return &t;
    }
    return nullptr;
}

QString menuCaption(const SearchType &type) {
    QString text = type.caption;
    // accessKey is the index of the letter that gets the "&": "All Two Letter" with 4 gives "All
    // &Two Letter".
    return text.insert(type.accessKey, QLatin1Char('&'));
}

QString positionKeyFor(const QString &caption) {
    const SearchType *t = searchTypeByCaption(caption);
    // Empty for an unknown caption and for types without a position setting, such as "Browse for
    // names".
    return t && t->position ? settingName(*t->position) : QString();
}
