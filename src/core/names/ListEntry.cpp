#include "core/names/ListEntry.h"

#include "core/names/NameCleaning.h"

namespace {

// Quotes and brackets a pasted name may stand in.
bool isWrapping(QChar c) {
    static const QString wrapping = QStringLiteral("\"'`()[]{}<>«»‘’‚‛“”„‟‹›「」『』");
    return wrapping.contains(c);
}

// White space (tab and no-break space included) and invisible marks. Line
// breaks and other control characters are not: one that an escape put at an
// end still makes the entry no name.
bool isSpacing(QChar c) {
    return c == u'\t' || (c.unicode() >= 0x20 && c.isSpace()) || c.unicode() == 0xFEFF ||
           c.unicode() == 0x200B;
}

QStringView trimmedEntry(QStringView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (isSpacing(text[start]) || isWrapping(text[start])))
        ++start;
    while (end > start && (isSpacing(text[end - 1]) || isWrapping(text[end - 1])))
        --end;
    return text.mid(start, end - start);
}

// The characters of a host name as people write it: ASCII letters, digits,
// "-" and ".", and the letters, digits and marks of international names.
bool isNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'-' || u == u'.';
    return c.isLetterOrNumber() || c.isMark();
}

qsizetype hostRun(QStringView text) {
    qsizetype n = 0;
    while (n < text.size() && isNameCharacter(text[n]))
        ++n;
    return n;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool endsHost(QChar c) {
    return c == u'/' || c == u'?' || c == u'#';
}

// The first field of a table row: up to the first tab, or up to a "," or ";"
// that follows a host name.
QStringView firstField(QStringView text) {
    const qsizetype tab = text.indexOf(u'\t');
    if (tab >= 0)
        text = trimmedEntry(text.left(tab));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u',' && text[i] != u';')
            continue;
        const QStringView before = trimmedEntry(text.left(i));
        if (!before.isEmpty() && hostRun(before) == before.size())
            return before;
        break;
    }
    return text;
}

// "scheme://" or "//" at the start: the length of that prefix, else 0.
qsizetype schemePrefix(QStringView text) {
    if (text.startsWith(u"//"))
        return 2;
    if (text.isEmpty() ||
        !((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'A' && text[0] <= u'Z')))
        return 0;
    qsizetype i = 1;
    while (i < text.size() && text[i].unicode() < 0x80 &&
           (text[i].isLetterOrNumber() || text[i] == u'+' || text[i] == u'-' || text[i] == u'.'))
        ++i;
    return text.mid(i).startsWith(u"://") ? i + 3 : 0;
}

// The host an address, e-mail address, "host:port" or "host/path" stands
// for; the text itself when it is none of these.
QStringView hostOf(QStringView text) {
    if (const qsizetype prefix = schemePrefix(text); prefix > 0) {
        QStringView authority = text.mid(prefix);
        for (qsizetype i = 0; i < authority.size(); ++i) {
            if (endsHost(authority[i]) || authority[i] == u'\\') {
                authority = authority.left(i);
                break;
            }
        }
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
            authority = authority.mid(at + 1);
        if (const qsizetype colon = authority.indexOf(u':'); colon >= 0)
            authority = authority.left(colon);
        return authority;
    }
    if (const qsizetype at = text.lastIndexOf(u'@'); at >= 0) {
        const QStringView domain = text.mid(at + 1);
        const QStringView host = domain.left(hostRun(domain));
        if (host.contains(u'.'))
            return host;
    }
    const qsizetype run = hostRun(text);
    if (run == text.size() || !text.left(run).contains(u'.'))
        return text;
    if (endsHost(text[run]))
        return text.left(run);
    if (text[run] == u':') {
        qsizetype i = run + 1;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        if (i > run + 1 && (i == text.size() || endsHost(text[i])))
            return text.left(run);
    }
    return text;
}

// International full stops (ideographic, full-width, half-width) are dots.
void unifyDots(QString &text) {
    for (QChar &c : text) {
        if (c.unicode() == 0x3002 || c.unicode() == 0xFF0E || c.unicode() == 0xFF61)
            c = u'.';
    }
}

} // namespace

ListEntryName readListEntry(const QString &entry) {
    ListEntryName out;
    if (entry.size() > kMaxEntryLength) {
        out.fault = NameFault::TooLong;
        return out;
    }
    const QString decoded = xurlEncode(entry);
    QStringView text = trimmedEntry(decoded);
    if (!text.isEmpty())
        text = firstField(text);
    if (text.isEmpty()) {
        out.blank = true;
        return out;
    }
    if (hasControlCharacter(text)) {
        out.fault = NameFault::ControlCharacter;
        return out;
    }
    QStringView host = hostOf(text);
    if (host.endsWith(u'.'))
        host.chop(1);
    QString name = host.toString();
    unifyDots(name);
    xCorrectName(name);
    if (!name.contains(u'.'))
        name += kBareWordEnding;
    out.name = registryName(name, &out.fault);
    return out;
}

QString prepareQueryName(const QString &entry) {
    return readListEntry(entry).name;
}
