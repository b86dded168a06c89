/*
 * Scans page text for new domain names and for frame sources. scanPage() takes the host names
 * findHostNames() yields, minus the excluded hosts, and passes them through the seen set. Each new
 * name is recorded in both the set and the CR LF text. Frame sources come from findFrameSources(),
 * which reads each frame tag's src value through attributeValue(). forgetSeenNames() rebuilds both
 * records from the keep list, so they always hold the same names.
 */
#include "core/watcher/DomainScanner.h"

const QStringList DomainScanner::kExcludedHosts = {
    QStringLiteral("yahoo.com"),
    QStringLiteral("yimg.com"),
    QStringLiteral("afternic.com"),
};

namespace {

// The most characters of one tag that are read, which keeps the cost of a page full of unclosed
// tags linear in its length.
constexpr qsizetype kLongestTag = 4096;

bool isAttributeNameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// The value of the attribute `name` in the tag text (between "<tag" and ">"),
// or a null string.
QString attributeValue(QStringView tag, QStringView name) {
    // Every occurrence of `name` is tried in turn. One preceded by a name character belongs to a
    // longer attribute ("data-src" when looking for "src"), and one not followed by "=" is not an
    // assignment; both are skipped.
    for (qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = tag.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        if (at > 0 && isAttributeNameCharacter(tag[at - 1]))
            continue;
        qsizetype i = at + name.size();
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size() || tag[i] != u'=')
            continue;
        ++i;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        // An attribute with "=" at the very end of the tag has no value and gives a null string.
        if (i >= tag.size())
            return QString();
        qsizetype end;
        // A quoted value runs to the matching quote, or to the tag's end when that quote is
        // missing; an unquoted value runs to the first blank. Both `src = "a.html" x` and
        // `src=a.html x` give "a.html".
        if (tag[i] == u'"' || tag[i] == u'\'') {
            const QChar quote = tag[i++];
            end = tag.indexOf(quote, i);
            if (end < 0)
                end = tag.size();
        } else {
            end = i;
            while (end < tag.size() && !tag[end].isSpace())
                ++end;
        }
        QString value = tag.mid(i, end - i).trimmed().toString();
        // Only "&amp;" is decoded; other entities are kept as written.
        value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        return value;
    }
    return QString();
}

} // namespace

QStringList findFrameSources(QStringView page) {
    static const QStringView open = u"<frame";
    QStringList sources;
    // Each search resumes after the matched "<frame", so the same tag is never found twice.
    for (qsizetype at = page.indexOf(open, 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(open, at + open.size(), Qt::CaseInsensitive)) {
        const qsizetype after = at + open.size();
        // "<frameset" and other longer tag names are not frames.
        if (after < page.size() && isAttributeNameCharacter(page[after]))
            continue;
        // A tag is read up to its ">", or its first few thousand characters:
        // a page of unclosed tags costs time in proportion to its length.
        const QStringView tag = page.mid(after, kLongestTag);
        const qsizetype close = tag.indexOf(u'>');
        const QString src = attributeValue(close < 0 ? tag : tag.left(close), u"src");
        if (!src.isEmpty())
            sources << src;
    }
    return sources;
}

DomainScanner::Page DomainScanner::scanPage(QStringView text) {
    Page page;
    for (const QString &name : findHostNames(text, kExcludedHosts)) {
        if (m_seen.contains(name))
            continue;
        record(name);
        page.names << name;
    }
    page.frames = findFrameSources(text);
    return page;
}

void DomainScanner::record(const QString &name) {
    m_seen.insert(name);
    // The text only grows until forgetSeenNames() clears it.
    m_seenText += name;
    m_seenText += u"\r\n";
}

void DomainScanner::forgetSeenNames(const QStringList &keep) {
    // The set and the text are cleared together and then refilled by record(), which keeps them in
    // step.
    m_seenText.clear();
    m_seen.clear();
    for (const QString &name : keep)
        record(name);
}
