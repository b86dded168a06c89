#include "core/names/HostNames.h"

#include "core/names/NameCleaning.h"
#include "core/names/NameRules.h"
#include "core/names/PageText.h"

#include <QUrl>

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Every label of the host is well formed.
bool isHostName(QStringView host) {
    return hostFault(host) == NameFault::None;
}

// The last two labels of a host that holds at least one dot.
QStringView lastTwoLabels(QStringView host) {
    const qsizetype lastDot = host.lastIndexOf(u'.');
    const qsizetype dotBefore = lastDot > 0 ? host.lastIndexOf(u'.', lastDot - 1) : -1;
    return host.mid(dotBefore + 1);
}

// Scripts written without blanks between words: a name glued to their text
// still stands apart, as a reader sees it.
bool isSpacelessScript(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0E00 && u <= 0x0EFF) || (u >= 0x2E80 && u <= 0x9FFF) ||
           (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF);
}

// Letters and digits of any script, which glue to a name they touch.
bool isWordCharacter(QChar c) {
    return (c.isLetterOrNumber() || c.isMark()) && !isSpacelessScript(c);
}

// The characters a run that may hold a host name is made of: those of ASCII
// host names and, for international names, the letters, digits and marks of
// any script.
bool isRunCharacter(QChar c) {
    return isHostCharacter(c) || (c.unicode() >= 0x80 && (c.isLetterOrNumber() || c.isMark()));
}

// A run stops where a script written without blanks meets ASCII letters.
bool breaksRun(QChar before, QChar c) {
    return (isSpacelessScript(before) && isAsciiLetterOrDigit(c)) ||
           (isAsciiLetterOrDigit(before) && isSpacelessScript(c));
}

// The character before a run of host characters at `start` lets the run stand
// as a name of its own.
bool standsAloneOnTheLeft(QStringView text, qsizetype start) {
    if (start == 0)
        return true;
    const QChar c = text[start - 1];
    if (c == u'/') {
        // An address: "//" or, in script text, "\/\/".
        return start >= 2 &&
               (text[start - 2] == u'/' || (start >= 4 && text[start - 2] == u'\\' &&
                                            text[start - 3] == u'/' && text[start - 4] == u'\\'));
    }
    return !isWordCharacter(c) && c != u'%' && c != u'_' && c != u'\\';
}

bool standsAloneOnTheRight(QStringView text, qsizetype end) {
    if (end >= text.size())
        return true;
    const QChar c = text[end];
    return !isWordCharacter(c) && c != u'_' && c != u'@';
}

// A run right after a "_" label ("_spf.example.net", "s1._domainkey.x.com"):
// that label is no part of a host, and what follows its dot may be one. The
// "_" must start a label: at a dot, or where a name could start.
bool followsUnderscoreLabel(QStringView text, qsizetype start) {
    if (start == 0 || text[start - 1] != u'_')
        return false;
    return start == 1 || text[start - 2] == u'.' || standsAloneOnTheLeft(text, start - 1);
}

// The ASCII form of a host name: itself when it is ASCII, its IDNA form when
// it holds other letters ("bücher.com" gives "xn--bcher-kva.com"); a null
// string when IDNA refuses it.
QString asciiHost(QStringView host) {
    if (host.size() > kLongestName)
        return QString();
    for (const QChar c : host) {
        if (c.unicode() >= 0x80) {
            const QByteArray ace = QUrl::toAce(host.toString());
            return ace.isEmpty() ? QString() : QString::fromLatin1(ace);
        }
    }
    return host.toString();
}

bool holdsExcluded(QStringView host, const QStringList &excluded) {
    for (const QString &fragment : excluded) {
        if (!fragment.isEmpty() && host.contains(fragment, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool isHostCharacter(QChar c) {
    return isAsciiLetterOrDigit(c) || c == u'-' || c == u'.';
}

QString registrableName(QStringView host) {
    if (!host.contains(u'.') || !isHostName(host))
        return QString();
    const QStringView name = lastTwoLabels(host);
    if (!isWrittenComOrNet(name.mid(name.indexOf(u'.') + 1)))
        return QString();
    return name.toString();
}

QStringList findHostNames(QStringView page, const QStringList &excluded) {
    // The text a visitor reads, with escaped addresses
    // ("https%3A%2F%2Fexample.com") read as the address.
    QString text = pageScanText(page);
    if (text.contains(u'%'))
        text = xurlEncode(text);
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isRunCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype runStart = i;
        bool dotted = false;
        do {
            dotted = dotted || text[i] == u'.';
            ++i;
        } while (i < n && isRunCharacter(text[i]) && !breaksRun(text[i - 1], text[i]));
        if (!dotted || !standsAloneOnTheRight(text, i))
            continue;
        qsizetype start = runStart, end = i;
        if (followsUnderscoreLabel(text, runStart)) {
            // The rest of the "_" label goes; the host starts after its dot.
            while (start < end && text[start] != u'.')
                ++start;
        } else if (!standsAloneOnTheLeft(text, runStart)) {
            continue;
        }
        while (start < end && text[start] == u'.')
            ++start;
        while (end > start && text[end - 1] == u'.')
            --end;
        const QString host = asciiHost(QStringView(text).mid(start, end - start));
        const QString name = host.isNull() ? QString() : registrableName(host);
        if (!name.isNull() && !holdsExcluded(host, excluded))
            names << name;
    }
    return names;
}

bool SeenNames::insert(const QString &name) {
    const QString folded = name.toCaseFolded();
    if (m_folded.contains(folded))
        return false;
    m_folded.insert(folded);
    return true;
}

bool SeenNames::contains(const QString &name) const {
    return m_folded.contains(name.toCaseFolded());
}
