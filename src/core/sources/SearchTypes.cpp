#include "core/sources/SearchTypes.h"

#include "core/util/FileHelpers.h"

const QVector<SearchType> &searchTypes() {
    using R = SearchType::Row;
    using S = SearchType::Source;
    static const QVector<SearchType> types = {
        {0, QStringLiteral("Browse for names"), S::PageWatcher, QString(), QString(), R::None},
        {1, QStringLiteral("Generate names"), S::Creator, QStringLiteral("CreatedDomains.txt"),
         QString(), R::None},
        {2, QStringLiteral("Yahoo Search"), S::SearchEngine, QStringLiteral("BrowserSearch.txt"),
         QStringLiteral("YahooWordNum"), R::Search},
        {3, QStringLiteral("Google Search"), S::SearchEngine, QStringLiteral("BrowserSearch.txt"),
         QStringLiteral("GoogleWordNum"), R::Search},
        {4, QStringLiteral("Full Word List"), S::WordList, QStringLiteral("FullWordList.txt"),
         QStringLiteral("FullWordNum"), R::Start},
        {5, QStringLiteral("All Two Letter"), S::WordList, QStringLiteral("AllTwoLetter.txt"),
         QStringLiteral("TwoWordNum"), R::Start},
        {6, QStringLiteral("All Three Letter"), S::WordList, QStringLiteral("AllThreeLetter.txt"),
         QStringLiteral("ThreeWordNum"), R::Start},
        {7, QStringLiteral("All Four Letter"), S::WordList, QStringLiteral("AllFourLetter.txt"),
         QStringLiteral("FourWordNum"), R::Start},
        {8, QStringLiteral("Custom List"), S::Custom, QString(), QStringLiteral("CustWordNum"),
         R::Start},
    };
    return types;
}

const SearchType *searchTypeByCaption(const QString &caption) {
    for (const SearchType &t : searchTypes()) {
        if (t.caption == caption)
            return &t;
    }
    return nullptr;
}

QString positionKeyFor(const QString &caption) {
    const SearchType *t = searchTypeByCaption(caption);
    return t ? t->positionKey : QString();
}



QByteArray wholeListBytes(const QStringList &entries) {
    return joinCrLf(entries) + "\r\n";
}
