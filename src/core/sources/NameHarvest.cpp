#include "core/sources/NameHarvest.h"

#include "core/names/NameCleaning.h"
#include "core/sources/SearchTypes.h"

#include <QRegularExpression>

namespace {

const QString kHttp = QStringLiteral("http://");

// A line break in front of every "http://", which is put back in lower case.
QString breakBeforeAddresses(const QString &page) {
    QString out;
    out.reserve(page.size() + page.size() / 16);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = page.indexOf(kHttp, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += QStringView(page).mid(from, at - from);
        out += QStringLiteral("\r\n") + kHttp;
        from = at + kHttp.size();
    }
    out += QStringView(page).mid(from);
    return out;
}

bool isAcceptedExtension(const QString &extension) {
    static const QStringList accepted = {QStringLiteral("com"), QStringLiteral("Com"),
                                         QStringLiteral("COM"), QStringLiteral("net"),
                                         QStringLiteral("Net"), QStringLiteral("NET")};
    return accepted.contains(extension);
}

} // namespace

QString cutToHostName(QString text) {
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space >= 0)
        text.truncate(space);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        text.truncate(slash);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0 && text.size() - dot - 1 > 3)
        text.remove(0, dot + 1);
    return text.contains(QLatin1Char('.')) ? text : QString();
}

NameHarvest::NameHarvest(const QStringList &excludedFragments) : m_excluded(excludedFragments) {}

int NameHarvest::harvestPage(const QString &page) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n?"));
    const QStringList lines = breakBeforeAddresses(page).split(lineEnd);
    int added = 0;
    for (const QString &line : lines) {
        const QString name = nameOfLine(line);
        if (name.isNull())
            continue;
        const QString lower = name.toLower();
        if (m_seen.contains(lower))
            continue;
        m_names << name;
        m_seen += lower + QStringLiteral("\r\n");
        ++added;
    }
    return added;
}

QString NameHarvest::nameOfLine(QString line) const {
    if (!line.startsWith(kHttp) || !hasComOrNet(line) ||
        line.contains(QLatin1String("org"), Qt::CaseInsensitive))
        return QString();
    for (const QString &fragment : m_excluded) {
        if (line.contains(fragment, Qt::CaseInsensitive))
            return QString();
    }
    line = cutToHostName(line.mid(kHttp.size()));
    if (line.isNull() || !isAcceptedExtension(line.mid(line.indexOf(QLatin1Char('.')) + 1)))
        return QString();
    if (line.contains(QLatin1Char('<')) || line.contains(QLatin1Char('>')) ||
        line.contains(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
        line == QLatin1String("ttp:.com") || line == QLatin1String(" ttp:.com"))
        return QString();
    return line;
}

QByteArray NameHarvest::listFileBytes() const {
    return wholeListBytes(m_names);
}
