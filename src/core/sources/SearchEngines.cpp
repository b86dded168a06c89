/*
 * Holds the per-engine table for the list builder and the page watcher's buttons, with helpers
 * that read it. Patterns are filled through filledPattern(). readResultCount() finds a page's
 * marker and reads the total after it through removeAll() and readWholeNumber(). Rows are looked
 * up by the enum's integer value, and SearchEngineHosts keeps its hosts in that same order.
 */
#include "core/sources/SearchEngines.h"

#include "core/names/NameCleaning.h"
#include "core/util/SettingsStore.h"

#include <QHash>
#include <QUrl>

namespace {

// Reads the text as a whole number: decimal digits only, within the range of
// a 32-bit count.
bool readWholeNumber(const QString &text, qint64 *value) {
    // More than ten characters cannot fit a 32-bit count. "4294967295" passes this length test but
    // fails the range test below.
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

// Pieces are removed in list order, each wherever it occurs and ignoring letter case.
void removeAll(QString &text, const QStringList &pieces) {
    for (const QString &piece : pieces)
        text.remove(piece, Qt::CaseInsensitive);
}

// The pattern with each "{field}" replaced by its value, in one pass: a
// value's own text is never read as a field.
QString filledPattern(const QString &pattern, const QHash<QString, QString> &fields) {
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        // Example: "a{x}b{z}" with x = "{z}" and no z gives "a{z}b{z}". The inserted value is not
        // scanned, an unknown field stays as written, and a "{" with no "}" after it copies the
        // rest unchanged.
        const qsizetype open = pattern.indexOf(QLatin1Char('{'), i);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            out += QStringView(pattern).mid(i);
            break;
        }
        const QString field = pattern.mid(open + 1, close - open - 1);
        out += QStringView(pattern).mid(i, open - i);
        out += fields.contains(field) ? fields.value(field) : pattern.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

} // namespace

const QVector<SearchEngineRow> &searchEngines() {
    // searchEngineRow() indexes this vector with int(engine), so the rows must stay in enum order.
    static const QVector<SearchEngineRow> rows = {
        {SearchEngine::Yahoo,
         QStringLiteral("Yahoo"),
         Setting::YahooSearchHost,
         20,
         QStringLiteral("http://{host}/search/dir?h=s&xargs=0&p={query}&b={first}"),
         QStringLiteral("{first} - {last} of "),
         {},
         {QStringLiteral(" "), QStringLiteral("&nbsp;"), QStringLiteral(",")},
         false},
        {SearchEngine::Google,
         QStringLiteral("Google"),
         Setting::GoogleSearchHost,
         100,
         QStringLiteral("http://{host}/search?num=100&hl=en&lr=&ie=UTF-8&oe=UTF-8&safe=off&filter=0"
                        "&start={offset}&sa=N&q={query}"),
         QStringLiteral("Results <b>{first}</b> - <b>{last}</b> of "),
         {QStringLiteral("about ")},
         {QStringLiteral(" "), QStringLiteral("<B>"), QStringLiteral("</B>"),
          QStringLiteral("&nbsp;"), QStringLiteral(","), QStringLiteral(".")},
         true},
    };
    return rows;
}

const SearchEngineRow &searchEngineRow(SearchEngine engine) {
    return searchEngines().at(int(engine));
}

bool searchEngineForCaption(const QString &caption, SearchEngine *engine) {
    for (const SearchEngineRow &row : searchEngines()) {
        if (caption == searchTypeCaption(row.engine)) {
            *engine = row.engine;
            return true;
        }
    }
    return false;
}

QString searchTypeCaption(SearchEngine engine) {
    return engineName(engine) + QStringLiteral(" Search");
}

QString engineName(SearchEngine engine) {
    return searchEngineRow(engine).name;
}

int pageStep(SearchEngine engine) {
    return searchEngineRow(engine).pageStep;
}

bool unmarkedPageEnds(SearchEngine engine) {
    return searchEngineRow(engine).unmarkedPageEnds;
}

SearchEngineHosts::SearchEngineHosts() {
    // The hosts are filled in row order, which matches the enum order that host() indexes by.
    for (const SearchEngineRow &row : searchEngines())
        hosts << settingInfo(row.hostSetting).defaultValue;
}

SearchEngineHosts SearchEngineHosts::fromSettings(const SettingsStore &settings) {
    // Starting from the defaults gives every engine a slot before the settings overwrite it. Empty
    // fragments from doubled blanks are dropped.
    SearchEngineHosts hosts;
    for (const SearchEngineRow &row : searchEngines())
        hosts.hosts[int(row.engine)] = settings.value(row.hostSetting);
    hosts.excluded =
        settings.value(Setting::SearchExcludedHosts).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return hosts;
}

QString SearchEngineHosts::host(SearchEngine engine) const {
    return hosts.at(int(engine));
}

int targetCountFor(int entryIndex) {
    static const int targets[] = {100, 200, 500, 1000, 5000, 10000};
    // Index 3 gives 1000; -1 (nothing selected) or anything past 5 gives 100.
    return entryIndex >= 0 && entryIndex < 6 ? targets[entryIndex] : 100;
}

QString searchQueryFor(const QString &searchText) {
    QString query = searchText;
    // "red apple" becomes "red+apple"; a "+" or "&" typed by the user goes in unchanged.
    return query.replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString resultPageAddress(SearchEngine engine, const QString &host, const QString &query,
                          qint64 pageStart) {
    // Google's page starting at result 101 gets start=100, because {offset} counts from 0. Yahoo's
    // page starting at 101 gets b=101 from {first}.
    return filledPattern(searchEngineRow(engine).addressPattern,
                         {{QStringLiteral("host"), host},
                          {QStringLiteral("query"), query},
                          {QStringLiteral("first"), QString::number(pageStart)},
                          {QStringLiteral("offset"), QString::number(pageStart - 1)}});
}

QString countMarker(SearchEngine engine, qint64 pageStart) {
    const SearchEngineRow &row = searchEngineRow(engine);
    // Yahoo's page starting at 21 has the marker "21 - 40 of ": the last number is the start plus
    // the page step minus one.
    return filledPattern(row.countMarker,
                         {{QStringLiteral("first"), QString::number(pageStart)},
                          {QStringLiteral("last"), QString::number(pageStart + row.pageStep - 1)}});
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
    const SearchEngineRow &row = searchEngineRow(engine);
    removeAll(piece, row.countPrefixes);
    // Google example: after the marker, "about 1,230,000 for…" loses "about ", is cut at its first
    // blank to "1,230,000", and loses its commas, reading 1230000. With no blank after the number,
    // the piece becomes empty and no count is read.
    const qsizetype space = piece.indexOf(QLatin1Char(' '));
    piece = space >= 0 ? piece.left(space) : QString();
    removeAll(piece, row.countNoise);
    count.counted = readWholeNumber(piece, &count.total);
    return count;
}

QString searchCopyFileName(SearchEngine engine, const QString &searchText) {
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString safe = searchText;
    // Slashes of both kinds, control characters and : * ? " < > | each become "_", so "a/b" gives
    // "Google a_b.txt".
    for (QChar &c : safe) {
        if (unsafe.contains(c) || isControlCharacter(c))
            c = QLatin1Char('_');
    }
    // The loop leaves no two dots side by side: "..." becomes "__.", and "...." becomes "____".
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("__"));
    return engineName(engine) + QLatin1Char(' ') + safe + QStringLiteral(".txt");
}

const std::vector<WatcherSearchEngine> &watcherSearchEngines() {
    // Built once, on the first call, from the button captions. The key name and default pattern
    // come from the settings table.
    static const std::vector<WatcherSearchEngine> engines = [] {
        using S = Setting;
        const std::pair<const char *, Setting> buttons[] = {
            {"Google", S::WatcherSearchGoogle},
            {"Bing", S::WatcherSearchBing},
            {"DuckDuckGo", S::WatcherSearchDuckDuckGo},
            {"Yahoo", S::WatcherSearchYahoo},
            {"Brave", S::WatcherSearchBrave}};
        std::vector<WatcherSearchEngine> rows;
        for (const auto &[caption, key] : buttons) {
            rows.push_back({QString::fromLatin1(caption), key, settingName(key),
                            settingInfo(key).defaultValue});
        }
        return rows;
    }();
    return engines;
}

QString watcherSearchAddress(const QString &pattern, const QString &text) {
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        const QUrl url(QString(pattern).replace(QStringLiteral("{query}"), QString()));
        return url.scheme() + QStringLiteral("://") + url.authority() + QLatin1Char('/');
    }
    // The text is trimmed first and then percent-encoded, so a blank inside it becomes "%20"
    // rather than "+".
    return QString(pattern).replace(QStringLiteral("{query}"),
                                    QString::fromLatin1(QUrl::toPercentEncoding(query)));
}
