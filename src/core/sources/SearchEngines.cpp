#include "core/sources/SearchEngines.h"

#include "core/names/NameCleaning.h"
#include "core/util/SettingsStore.h"

#include <QUrl>

namespace {

// Reads the text as a whole number: decimal digits only, within the range of
// a 32-bit count.
bool readWholeNumber(const QString &text, qint64 *value) {
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const qint64 v = text.toLongLong();
    if (v > 2147483647LL)
        return false;
    *value = v;
    return true;
}

void removeAll(QString &text, const QStringList &pieces) {
    for (const QString &piece : pieces)
        text.remove(piece, Qt::CaseInsensitive);
}

} // namespace

bool searchEngineForCaption(const QString &caption, SearchEngine *engine) {
    for (SearchEngine e : {SearchEngine::Yahoo, SearchEngine::Google}) {
        if (caption == searchTypeCaption(e)) {
            *engine = e;
            return true;
        }
    }
    return false;
}

QString searchTypeCaption(SearchEngine engine) {
    return engineName(engine) + QStringLiteral(" Search");
}

QString engineName(SearchEngine engine) {
    return engine == SearchEngine::Yahoo ? QStringLiteral("Yahoo") : QStringLiteral("Google");
}

int pageStep(SearchEngine engine) {
    return engine == SearchEngine::Yahoo ? 20 : 100;
}

SearchEngineHosts SearchEngineHosts::fromSettings(const SettingsStore &settings) {
    SearchEngineHosts hosts;
    hosts.yahoo = settings.read(QStringLiteral("YahooSearchHost"), hosts.yahoo);
    hosts.google = settings.read(QStringLiteral("GoogleSearchHost"), hosts.google);
    hosts.excluded =
        settings.read(QStringLiteral("SearchExcludedHosts"), hosts.excluded.join(QLatin1Char(' ')))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return hosts;
}

QString SearchEngineHosts::host(SearchEngine engine) const {
    return engine == SearchEngine::Yahoo ? yahoo : google;
}

int targetCountFor(int entryIndex) {
    static const int targets[] = {100, 200, 500, 1000, 5000, 10000};
    return entryIndex >= 0 && entryIndex < 6 ? targets[entryIndex] : 100;
}

QString searchQueryFor(const QString &searchText) {
    QString query = searchText;
    return query.replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString resultPageAddress(SearchEngine engine, const QString &host, const QString &query,
                          qint64 pageStart) {
    if (engine == SearchEngine::Yahoo)
        return QStringLiteral("http://%1/search/dir?h=s&xargs=0&p=%2&b=%3")
            .arg(host, query, QString::number(pageStart));
    return QStringLiteral("http://%1/search?num=100&hl=en&lr=&ie=UTF-8&oe=UTF-8&safe=off&filter=0"
                          "&start=%2&sa=N&q=%3")
        .arg(host, QString::number(pageStart - 1), query);
}

QString countMarker(SearchEngine engine, qint64 pageStart) {
    if (engine == SearchEngine::Yahoo)
        return QStringLiteral("%1 - %2 of ").arg(pageStart).arg(pageStart + 19);
    return QStringLiteral("Results <b>%1</b> - <b>%2</b> of ").arg(pageStart).arg(pageStart + 99);
}

ResultCount readResultCount(SearchEngine engine, const QString &page, qint64 pageStart) {
    ResultCount count;
    const QString marker = countMarker(engine, pageStart);
    const qsizetype at = page.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return count;
    count.marked = true;
    // The piece from the marker on, as long as the marker's 1-based position
    // plus 20 characters.
    QString piece = page.mid(at, at + 1 + 20);
    piece.remove(marker, Qt::CaseInsensitive);
    if (engine == SearchEngine::Google)
        piece.remove(QStringLiteral("about "), Qt::CaseInsensitive);
    const qsizetype space = piece.indexOf(QLatin1Char(' '));
    piece = space >= 0 ? piece.left(space) : QString();
    if (engine == SearchEngine::Yahoo)
        removeAll(piece, {QStringLiteral(" "), QStringLiteral("&nbsp;"), QStringLiteral(",")});
    else
        removeAll(piece, {QStringLiteral(" "), QStringLiteral("<B>"), QStringLiteral("</B>"),
                          QStringLiteral("&nbsp;"), QStringLiteral(","), QStringLiteral(".")});
    count.counted = readWholeNumber(piece, &count.total);
    return count;
}

QString searchCopyFileName(SearchEngine engine, const QString &searchText) {
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString safe = searchText;
    for (QChar &c : safe) {
        if (unsafe.contains(c) || isControlCharacter(c))
            c = QLatin1Char('_');
    }
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("__"));
    return engineName(engine) + QLatin1Char(' ') + safe + QStringLiteral(".txt");
}

const std::vector<WatcherSearchEngine> &watcherSearchEngines() {
    static const std::vector<WatcherSearchEngine> engines = {
        {QStringLiteral("Google"), QStringLiteral("WatcherSearchGoogle"),
         QStringLiteral("https://www.google.com/search?q={query}")},
        {QStringLiteral("Bing"), QStringLiteral("WatcherSearchBing"),
         QStringLiteral("https://www.bing.com/search?q={query}")},
        {QStringLiteral("DuckDuckGo"), QStringLiteral("WatcherSearchDuckDuckGo"),
         QStringLiteral("https://duckduckgo.com/?q={query}")},
        {QStringLiteral("Yahoo"), QStringLiteral("WatcherSearchYahoo"),
         QStringLiteral("https://search.yahoo.com/search?p={query}")},
        {QStringLiteral("Brave"), QStringLiteral("WatcherSearchBrave"),
         QStringLiteral("https://search.brave.com/search?q={query}")},
    };
    return engines;
}

QString watcherSearchAddress(const QString &pattern, const QString &text) {
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        const QUrl url(QString(pattern).replace(QStringLiteral("{query}"), QString()));
        return url.scheme() + QStringLiteral("://") + url.authority() + QLatin1Char('/');
    }
    return QString(pattern).replace(QStringLiteral("{query}"),
                                    QString::fromLatin1(QUrl::toPercentEncoding(query)));
}
