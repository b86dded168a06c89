#include "core/names/HostNames.h"

#include "core/names/NameCleaning.h"
#include "core/names/NameRules.h"

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isLabel(QStringView label) {
    if (label.isEmpty() || label.size() > kLongestLabel || label.front() == u'-' ||
        label.back() == u'-')
        return false;
    for (const QChar c : label) {
        if (!isAsciiLetterOrDigit(c) && c != u'-')
            return false;
    }
    return true;
}

// Every label of the host is well formed.
bool isHostName(QStringView host) {
    if (host.isEmpty() || host.size() > kLongestName)
        return false;
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = host.indexOf(u'.', start);
        if (!isLabel(host.mid(start, dot < 0 ? host.size() - start : dot - start)))
            return false;
        if (dot < 0)
            return true;
        start = dot + 1;
    }
}

// The last two labels of a host that holds at least one dot.
QStringView lastTwoLabels(QStringView host) {
    const qsizetype lastDot = host.lastIndexOf(u'.');
    const qsizetype dotBefore = lastDot > 0 ? host.lastIndexOf(u'.', lastDot - 1) : -1;
    return host.mid(dotBefore + 1);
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
    return !c.isLetterOrNumber() && c != u'%' && c != u'_' && c != u'\\';
}

bool standsAloneOnTheRight(QStringView text, qsizetype end) {
    if (end >= text.size())
        return true;
    const QChar c = text[end];
    return !c.isLetterOrNumber() && c != u'_' && c != u'@';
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

bool isAcceptedEnding(QStringView ending) {
    for (const char16_t *accepted : {u"com", u"Com", u"COM", u"net", u"Net", u"NET"}) {
        if (ending == QStringView(accepted))
            return true;
    }
    return false;
}

QString registrableName(QStringView host) {
    if (!host.contains(u'.') || !isHostName(host))
        return QString();
    const QStringView name = lastTwoLabels(host);
    if (!isAcceptedEnding(name.mid(name.indexOf(u'.') + 1)))
        return QString();
    return name.toString();
}

QString registrableQueryName(const QString &cleaned) {
    if (!cleaned.contains(u'.'))
        return cleaned + QStringLiteral(".com");
    const QStringView name = lastTwoLabels(cleaned);
    const qsizetype dot = name.indexOf(u'.');
    const QStringView ending = name.mid(dot + 1);
    if (dot < 1 || !isComOrNet(ending))
        return QString();
    return name.toString();
}

QStringList findHostNames(QStringView page, const QStringList &excluded) {
    // Escaped addresses ("https%3A%2F%2Fexample.com") are read as the address.
    const QString decoded = page.contains(u'%') ? xurlEncode(page.toString()) : QString();
    const QStringView text = decoded.isNull() ? page : QStringView(decoded);
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isHostCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype runStart = i;
        bool dotted = false;
        while (i < n && isHostCharacter(text[i])) {
            dotted = dotted || text[i] == u'.';
            ++i;
        }
        if (!dotted || !standsAloneOnTheLeft(text, runStart) || !standsAloneOnTheRight(text, i))
            continue;
        qsizetype start = runStart, end = i;
        while (start < end && text[start] == u'.')
            ++start;
        while (end > start && text[end - 1] == u'.')
            --end;
        const QStringView host = text.mid(start, end - start);
        const QString name = registrableName(host);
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
