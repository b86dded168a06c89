#include "core/names/NameRules.h"

#include <QUrl>

#include <algorithm>

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// An xn-- label (any letter case) that decodes to a valid international name
// and encodes back to itself in lower case.
bool isValidAceLabel(QStringView label) {
    const QByteArray ace = label.toLatin1().toLower();
    const QString decoded = QUrl::fromAce(ace, QUrl::IgnoreIDNWhitelist);
    return decoded != QLatin1String(ace) && QUrl::toAce(decoded) == ace;
}

// Faults a label can have, the first found; `ascii`: the label is in its
// ASCII form, so its characters and xn-- form are held to the rules too.
NameFault labelFault(QStringView label, bool ascii) {
    if (label.isEmpty())
        return NameFault::EmptyLabel;
    if (ascii && label.size() > kLongestLabel)
        return NameFault::LabelTooLong;
    if (label.front() == u'-')
        return NameFault::LeadingHyphen;
    if (label.back() == u'-')
        return NameFault::TrailingHyphen;
    if (!ascii)
        return NameFault::None;
    for (const QChar c : label) {
        if (!isAsciiLetterOrDigit(c) && c != u'-')
            return NameFault::BadCharacter;
    }
    if (label.size() >= 4 && label[2] == u'-' && label[3] == u'-') {
        if (!label.startsWith(u"xn", Qt::CaseInsensitive))
            return NameFault::HyphensAtThird;
        if (!isValidAceLabel(label))
            return NameFault::BadAceLabel;
    }
    return NameFault::None;
}

NameFault labelsFault(QStringView name, bool ascii) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype dot = name.indexOf(u'.', start);
        const qsizetype end = dot < 0 ? name.size() : dot;
        if (const NameFault f = labelFault(name.mid(start, end - start), ascii);
            f != NameFault::None)
            return f;
        if (dot < 0)
            return NameFault::None;
        start = dot + 1;
    }
}

// The ASCII form in lower case; a null string when IDNA refuses the name.
QString asciiForm(QStringView name) {
    bool plain = true;
    for (const QChar c : name)
        plain = plain && c.unicode() < 0x80;
    if (plain) {
        QString lower = name.toString();
        for (QChar &c : lower) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        }
        return lower;
    }
    const QByteArray ace = QUrl::toAce(name.toString());
    return ace.isEmpty() ? QString() : QString::fromLatin1(ace);
}

bool hasNonAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
    }
    return false;
}

} // namespace

bool hasControlCharacter(QStringView text) {
    for (const QChar c : text) {
        if (isControlCharacter(c))
            return true;
    }
    return false;
}

bool isComOrNet(QStringView ending) {
    for (const QStringView e : kEndings) {
        if (ending.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isWrittenComOrNet(QStringView ending) {
    if (ending.isEmpty() || !isComOrNet(ending))
        return false;
    const auto isUpper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const QStringView rest = ending.mid(1);
    return std::all_of(ending.begin(), ending.end(), isUpper) ||
           std::none_of(rest.begin(), rest.end(), isUpper);
}

NameFault hostFault(QStringView host) {
    if (host.size() > kLongestName)
        return NameFault::TooLong;
    return labelsFault(host, true);
}

QString registryName(QStringView host, NameFault *fault) {
    const auto fail = [fault](NameFault f) {
        *fault = f;
        return QString();
    };
    if (hasControlCharacter(host))
        return fail(NameFault::ControlCharacter);
    // A name with other letters is first held to the rules IDNA does not say
    // apart, so a label starting with a hyphen is told as such.
    if (hasNonAscii(host)) {
        if (host.size() > kLongestName)
            return fail(NameFault::TooLong);
        if (const NameFault f = labelsFault(host, false); f != NameFault::None)
            return fail(f);
    }
    const bool international = hasNonAscii(host);
    const QString ascii = asciiForm(host);
    if (ascii.isNull())
        return fail(NameFault::NotInternational);
    if (ascii.size() > kLongestName)
        return fail(NameFault::TooLong);
    if (NameFault f = labelsFault(ascii, true); f != NameFault::None) {
        // Letters IDNA encodes but cannot decode again (a joiner out of place)
        if (international && f == NameFault::BadAceLabel)
            f = NameFault::NotInternational;
        return fail(f);
    }
    const qsizetype lastDot = ascii.lastIndexOf(u'.');
    if (lastDot < 0 || !isComOrNet(QStringView(ascii).mid(lastDot + 1)))
        return fail(NameFault::NotComNet);
    const qsizetype dotBefore = lastDot > 0 ? ascii.lastIndexOf(u'.', lastDot - 1) : -1;
    if (lastDot - dotBefore - 1 == 1)
        return fail(NameFault::Reserved);
    *fault = NameFault::None;
    return dotBefore < 0 ? ascii : ascii.mid(dotBefore + 1);
}

QString unicodeName(const QString &asciiName) {
    if (!asciiName.contains(QLatin1String("xn--")))
        return asciiName;
    return QUrl::fromAce(asciiName.toLatin1(), QUrl::IgnoreIDNWhitelist);
}
