#include "core/watcher/DomainScanner.h"

#include "core/sources/NameHarvest.h"

#include <algorithm>

const QStringList DomainScanner::kExcludedHosts = {
    QStringLiteral("yahoo.com"),
    QStringLiteral("yimg.com"),
    QStringLiteral("afternic.com"),
};

namespace {

constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;

bool endsNameOnTheRight(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('"') ||
           c == QLatin1Char('\'') || c == QLatin1Char(':') || c == QLatin1Char('?');
}

bool endsNameOnTheLeft(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('\'') || c == QLatin1Char('<') ||
           c == QLatin1Char(' ') || c == QLatin1Char('>') || c == QLatin1Char('"');
}

bool isAcceptedEnding(QStringView ending) {
    static const QStringList endings = {
        QStringLiteral("com"), QStringLiteral("org"), QStringLiteral("net"),
        QStringLiteral("Com"), QStringLiteral("Org"), QStringLiteral("Net"),
        QStringLiteral("COM"), QStringLiteral("ORG"), QStringLiteral("NET"),
    };
    return endings.contains(ending);
}

// Where `needle` first occurs in `text` from `from` on, in any letter case;
// -1 when it does not. Pages are long: the search looks for a character of the
// needle that is no letter with the fast exact search, and compares around it.
qsizetype indexOfAnyCase(QStringView text, QStringView needle, qsizetype from = 0) {
    const auto anchor =
        std::find_if(needle.begin(), needle.end(), [](QChar c) { return !c.isLetter(); });
    if (anchor == needle.end())
        return text.indexOf(needle, from, kAnyCase);
    const qsizetype offset = anchor - needle.begin();
    for (qsizetype at = text.indexOf(*anchor, from + offset); at >= 0;
         at = text.indexOf(*anchor, at + 1)) {
        const qsizetype start = at - offset;
        if (start + needle.size() > text.size())
            return -1;
        if (text.mid(start, needle.size()).compare(needle, kAnyCase) == 0)
            return start;
    }
    return -1;
}

bool containsAnyCase(QStringView text, QStringView needle) {
    return indexOfAnyCase(text, needle) >= 0;
}

// The marker step has put every frame tag, written "<Frame", at the start of a line.
bool isFrameTagLine(QStringView line) {
    return line.startsWith(u"<Frame") && containsAnyCase(line, u"src=");
}

bool isAddressLine(QStringView line) {
    if (!line.startsWith(u"http://"))
        return false;
    if (!containsAnyCase(line, u".com") && !containsAnyCase(line, u".net"))
        return false;
    if (line.contains(QLatin1Char('@')))
        return false;
    for (const QString &host : DomainScanner::kExcludedHosts) {
        if (containsAnyCase(line, host))
            return false;
    }
    return true;
}

// The part of a frame line that holds (a piece of) the frame's address.
QStringView frameLineHead(QStringView line) {
    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (gt >= 0 && space >= 0 && gt < space)
        return line.left(gt + 1);
    if (space >= 0)
        return line.left(space + 1);
    return line;
}

const char16_t *const kSchemeRests[] = {u"http://", u"ttp://", u"tp://", u"p://", u"://"};

QString frameAddress(QStringView line, QStringView next) {
    QString address;
    address += frameLineHead(line);
    address += frameLineHead(next);
    address.remove(QLatin1Char('"'));
    address.remove(QLatin1Char('>'));
    address.remove(QLatin1Char('<'));
    for (const char16_t *rest : kSchemeRests)
        address.remove(QString::fromUtf16(rest));
    return address;
}

void removeFirst(QString &text, QStringView what) {
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}

QString reversedFolded(const QString &text) {
    QString out = text.toCaseFolded();
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

QString markPageLines(QStringView page) {
    QString out;
    out.reserve(page.size() + page.size() / 8 + 16);
    const qsizetype n = page.size();
    qsizetype copied = 0; // the text before this position is in `out`
    // Copies the text up to `at`, then `marked` in place of `length` characters.
    const auto replace = [&](qsizetype at, qsizetype length, QStringView marked) {
        out += page.mid(copied, at - copied);
        out += marked;
        copied = at + length;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = page[i].unicode();
        if ((c == u'h' || c == u'H') && i + 7 <= n && page[i + 4] == u':' &&
            page.mid(i, 7).compare(u"http://", kAnyCase) == 0) {
            replace(i, 7, u"\r\nhttp://");
            i += 6;
        } else if (c == u'<' && i + 6 <= n && page.mid(i, 6).compare(u"<Frame", kAnyCase) == 0) {
            replace(i, 6, u"\r\n<Frame");
            i += 5;
        } else if (c == u'.' && i + 4 < n && endsNameOnTheRight(page[i + 4])) {
            const QStringView ending = page.mid(i + 1, 3);
            if (ending == u"com" || ending == u"net") {
                i += 4; // the ending and the character after it stay
                replace(i + 1, 0, u"\r\n");
            }
        }
    }
    out += page.mid(copied);
    return out;
}

DomainScanner::Page DomainScanner::scanPage(QStringView pageText) {
    Page page;
    const QString marked = markPageLines(pageText);
    const QStringView text(marked);

    // The lines, each without its line break. A text that ends with a break
    // has an empty last line.
    qsizetype start = 0;
    auto nextLine = [&](QStringView &line) {
        if (start > text.size())
            return false;
        qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
        if (cr < 0)
            cr = text.size();
        line = text.mid(start, cr - start);
        start = cr + 1;
        if (start < text.size() && text[start] == QLatin1Char('\n'))
            ++start;
        return true;
    };

    bool frame = false;
    QStringView line;
    while (nextLine(line)) {
        if (frame) {
            QStringView next;
            if (!nextLine(next))
                next = QStringView();
            page.frames << frameAddress(line, next);
            frame = false;
        } else if (isFrameTagLine(line)) {
            frame = true;
        } else if (isAddressLine(line)) {
            takeAddress(line, page);
        } else {
            takeText(line, page);
        }
    }
    return page;
}

void DomainScanner::takeAddress(QStringView line, Page &page) {
    accept(line.mid(7).toString(), page); // without its leading "http://"
}

void DomainScanner::takeText(QStringView line, Page &page) {
    qsizetype match = indexOfAnyCase(line, u".com");
    if (match < 0)
        match = indexOfAnyCase(line, u".net");
    if (match < 0)
        return;
    qsizetype begin = match;
    while (begin > 0 && !endsNameOnTheLeft(line[begin - 1]))
        --begin;
    QString candidate = line.mid(begin, match + 4 - begin).toString();
    for (const char16_t *rest : kSchemeRests)
        removeFirst(candidate, QStringView(rest));
    accept(candidate, page);
}

void DomainScanner::accept(QString candidate, Page &page) {
    candidate = cutToHostName(std::move(candidate));
    if (candidate.isEmpty())
        return;
    const qsizetype dot = candidate.indexOf(QLatin1Char('.'));
    if (!isAcceptedEnding(QStringView(candidate).mid(dot + 1)))
        return;
    if (candidate.contains(QLatin1Char('<')) || candidate.contains(QLatin1Char('>')) ||
        candidate.contains(u"mailto:", kAnyCase))
        return;
    if (candidate == QLatin1String("ttp:.com") || candidate == QLatin1String(" ttp:.com"))
        return;
    if (isSeen(candidate))
        return;
    record(candidate);
    page.names << candidate;
}

bool DomainScanner::isSeen(const QString &candidate) const {
    const QString key = reversedFolded(candidate);
    const auto it = m_seenReversed.lower_bound(key);
    return it != m_seenReversed.end() && it->startsWith(key);
}

void DomainScanner::record(const QString &name) {
    m_seenText += name;
    m_seenText += u"\r\n";
    m_seenReversed.insert(reversedFolded(name));
}

void DomainScanner::forgetSeenNames(const QStringList &keep) {
    m_seenText.clear();
    m_seenReversed.clear();
    for (const QString &name : keep)
        record(name);
}
