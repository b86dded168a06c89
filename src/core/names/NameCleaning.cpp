#include "core/names/NameCleaning.h"

#include <QStringList>

namespace {

struct Escape {
    const char *code;
    QChar character;
};

const Escape kEscapes[] = {
    {"%25", QChar(u'%')},  {"%20", QChar(u' ')}, {"%3C", QChar(u'<')},  {"%3E", QChar(u'>')},
    {"%23", QChar(u'#')},  {"%7B", QChar(u'{')}, {"%7D", QChar(u'}')},  {"%7C", QChar(u'|')},
    {"%5C", QChar(u'\\')}, {"%5E", QChar(u'^')}, {"%7E", QChar(u'~')},  {"%5B", QChar(u'[')},
    {"%5D", QChar(u']')},  {"%60", QChar(u'`')}, {"%3B", QChar(u';')},  {"%2F", QChar(u'/')},
    {"%3F", QChar(u'?')},  {"%3A", QChar(u':')}, {"%40", QChar(u'@')},  {"%3D", QChar(u'=')},
    {"%26", QChar(u'&')},  {"%24", QChar(u'$')}, {"%0A", QChar(u'\n')}, {"%0D", QChar(u'\r')},
};

// The character an escape "%" high low of the table stands for (rows after
// "%25"), matched without regard to case; a null character when none.
QChar decodedEscape(QChar high, QChar low) {
    const auto upper = [](QChar c) {
        return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    };
    const QChar h = upper(high);
    const QChar l = upper(low);
    for (const Escape &e : kEscapes) {
        if (e.code[1] == '2' && e.code[2] == '5')
            continue;
        if (h == QLatin1Char(e.code[1]) && l == QLatin1Char(e.code[2]))
            return e.character;
    }
    return QChar();
}

const QStringList &removedFromStem() {
    static const QStringList removed = {
        QStringLiteral("&nbsp;"), QStringLiteral("related:"), QStringLiteral("site:"),
        QStringLiteral(" "),      QStringLiteral("/"),        QStringLiteral("."),
        QStringLiteral("%"),      QStringLiteral("!"),        QStringLiteral("/"),
        QStringLiteral("~"),      QStringLiteral("@"),        QStringLiteral("#"),
        QStringLiteral("$"),      QStringLiteral("%"),        QStringLiteral("^"),
        QStringLiteral("&"),      QStringLiteral("*"),        QStringLiteral("("),
        QStringLiteral(")"),      QStringLiteral("="),        QStringLiteral("\\"),
        QStringLiteral("|"),      QStringLiteral("+"),        QStringLiteral("`"),
        QStringLiteral("?"),      QStringLiteral(">"),        QStringLiteral("<"),
        QStringLiteral(","),      QStringLiteral("'"),        QStringLiteral("."),
        QStringLiteral("nbsp;"),  QStringLiteral(";"),        QStringLiteral(":"),
        QString(QChar(0x00AB)),   QString(QChar(0x00B4)),     QString(QChar(0x00AF)),
        QString(QChar(0x00BA)),   QString(QChar(0x00B8)),     QStringLiteral("_"),
    };
    return removed;
}

// Every string of removedFromStem() holds one of these characters, so a stem
// without any of them is left as it is.
bool holdsRemovedCharacter(QStringView stem) {
    static const QString marks = QStringLiteral("&:; /.%!~@#$^*()=\\|+`?><,'_") + QChar(0x00AB) +
                                 QChar(0x00B4) + QChar(0x00AF) + QChar(0x00BA) + QChar(0x00B8);
    for (const QChar c : stem) {
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-'))
            continue;
        if (marks.contains(c))
            return true;
    }
    return false;
}

} // namespace

QString xurlEncode(const QString &text) {
    if (!text.contains(QLatin1Char('%')))
        return text;
    // "%25" first, until none is left. The text written so far never holds
    // "%25", and a new one can only end at the character just written; undoing
    // it leaves a "%" at the end, which cannot complete another. So one pass
    // gives what repeating the replacement would.
    QString percent;
    percent.reserve(text.size());
    for (const QChar c : text) {
        percent.append(c);
        const qsizetype n = percent.size();
        if (c == u'5' && n >= 3 && percent.at(n - 2) == u'2' && percent.at(n - 3) == u'%')
            percent.chop(2);
    }
    // The other rows. Their characters are neither "%" nor hex digits, so a
    // replacement never makes a new escape, and no two escapes overlap: one
    // pass over the text for all of them gives what one pass per row would.
    QString out;
    out.reserve(percent.size());
    const qsizetype n = percent.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = percent.at(i);
        if (c == u'%' && i + 2 < n) {
            if (const QChar decoded = decodedEscape(percent.at(i + 1), percent.at(i + 2));
                !decoded.isNull()) {
                out.append(decoded);
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString xCorrectName(QString &name) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (!holdsRemovedCharacter(QStringView(name).left(dot < 0 ? name.size() : dot)))
        return name;
    QString stem = dot < 0 ? name : name.left(dot);
    const QString tail = dot < 0 ? QString() : name.mid(dot);
    for (const QString &word : removedFromStem())
        stem.remove(word, Qt::CaseSensitive);
    name = stem + tail;
    return name;
}

bool hasComOrNet(const QString &name) {
    for (const QStringView ending : kEndings) {
        if (name.contains(QLatin1Char('.') + ending.toString(), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isOverlongEntry(const QString &entry) {
    return entry.size() > kMaxEntryLength;
}

bool isSendableName(const QString &name) {
    NameFault fault = NameFault::None;
    registryName(name, &fault);
    return fault == NameFault::None;
}

QString cleanCandidate(const QString &entry) {
    QString name = xurlEncode(entry);
    return xCorrectName(name);
}
