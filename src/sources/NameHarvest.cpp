#include "NameHarvest.h"

#include "engine/NameCleaning.h"
#include "sources/SearchTypes.h"

#include <QRegularExpression>

namespace {

const QString kHttp = QStringLiteral("http://");

// A line break in front of every "http://", which is put back in lower case.
QString breakBeforeAddresses(const QString &page) {
    QString out;
    // Extra room of one sixteenth of the page size for the inserted breaks.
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
    // Only these three spellings of each are accepted; "cOm" is rejected.
    static const QStringList accepted = {QStringLiteral("com"), QStringLiteral("Com"),
                                         QStringLiteral("COM"), QStringLiteral("net"),
                                         QStringLiteral("Net"), QStringLiteral("NET")};
    return accepted.contains(extension);
}

} // namespace

NameHarvest::NameHarvest(const QStringList &excludedFragments) : m_excluded(excludedFragments) {}

int NameHarvest::harvestPage(const QString &page) {
    // Splits at CR LF or a lone CR; a bare LF does not end a line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n?"));
    const QStringList lines = breakBeforeAddresses(page).split(lineEnd);
    int added = 0;
    for (const QString &line : lines) {
        const QString name = nameOfLine(line);
        if (name.isNull())
            continue;
        const QString lower = name.toLower();
        // The first spelling met is the one kept; later ones differing only in case add nothing.
        if (m_seen.contains(lower))
            continue;
        m_names << name;
        m_seen += lower + QStringLiteral("\r\n");
        ++added;
    }
    return added;
}

QString NameHarvest::nameOfLine(QString line) const {
    // "org" anywhere on the line, even in a path, rejects it.
    if (!line.startsWith(kHttp) || !hasComOrNet(line) ||
        line.contains(QLatin1String("org"), Qt::CaseInsensitive))
        return QString();
    for (const QString &fragment : m_excluded) {
        if (line.contains(fragment, Qt::CaseInsensitive))
            return QString();
    }
    line.remove(0, kHttp.size());
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space >= 0)
        line.truncate(space);
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        line.truncate(slash);
    // One leading label goes when more than three characters follow the first dot.
    qsizetype dot = line.indexOf(QLatin1Char('.'));
    if (dot >= 0 && line.size() - dot - 1 > 3) {
        line.remove(0, dot + 1);
        dot = line.indexOf(QLatin1Char('.'));
    }
    if (dot < 0 || !isAcceptedExtension(line.mid(dot + 1)))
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
