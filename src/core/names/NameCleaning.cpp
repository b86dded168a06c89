#include "core/names/NameCleaning.h"

#include "core/names/HostNames.h"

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

} // namespace

QString xurlEncode(const QString &text) {
    QString out = text;
    if (!out.contains(QLatin1Char('%')))
        return out;
    for (const Escape &e : kEscapes) {
        const QString code = QString::fromLatin1(e.code);
        while (out.contains(code, Qt::CaseInsensitive))
            out.replace(code, QString(e.character), Qt::CaseInsensitive);
    }
    return out;
}

QString xCorrectName(QString &name) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QString stem = dot < 0 ? name : name.left(dot);
    const QString tail = dot < 0 ? QString() : name.mid(dot);
    for (const QString &word : removedFromStem())
        stem.remove(word, Qt::CaseSensitive);
    name = stem + tail;
    return name;
}

bool hasComOrNet(const QString &name) {
    return name.contains(QLatin1String(".com"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String(".net"), Qt::CaseInsensitive);
}

bool hasControlCharacter(const QString &name) {
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

bool isSendableName(const QString &name) {
    return !name.isEmpty() && name.size() <= 253 && !hasControlCharacter(name);
}

QString cleanCandidate(const QString &entry) {
    QString name = xurlEncode(entry);
    return xCorrectName(name);
}

QString prepareQueryName(const QString &entry) {
    return registrableQueryName(cleanCandidate(entry));
}
