/*
 * Loads at most one zone index per top-level domain from a folder and sends each lookup, by the
 * name's suffix, to the index that matches it. open() first drops whatever was open. contains(),
 * oldestImport() and ageWarning() consult only the indexes that loaded, so a folder with just
 * com.index still answers .com names.
 */
#include "core/zone/ZoneSet.h"

#include <QFileInfo>

bool ZoneSet::open(const QString &zonesFolder) {
    close();
    const auto load = [&](const char *tld) -> std::unique_ptr<ZoneIndex> {
        const QString path =
            zonesFolder + QLatin1Char('/') + QLatin1String(tld) + QStringLiteral(".index");
        if (!QFileInfo::exists(path))
            return nullptr;
        auto index = std::make_unique<ZoneIndex>();
        // An index is kept only when it opens and its own meta tld equals the domain its file name
        // claims, so a net index saved as com.index is dropped and never answers .com names.
        if (!index->open(path) || index->meta().tld != tld)
            return nullptr;
        return index;
    };
    m_com = load("com");
    m_net = load("net");
    return !isEmpty();
}

void ZoneSet::close() {
    m_com.reset();
    m_net.reset();
}

bool ZoneSet::contains(const QString &name) const {
    const ZoneIndex *index = nullptr;
    if (m_com && name.endsWith(QLatin1String(".com")))
        index = m_com.get();
    else if (m_net && name.endsWith(QLatin1String(".net")))
        index = m_net.get();
    // A name with neither suffix, or whose index did not load, is reported not found; otherwise it
    // is lowered and passed as Latin-1 bytes.
    return index && index->containsName(name.toLower().toLatin1());
}

QDateTime ZoneSet::oldestImport() const {
    QDateTime oldest;
    for (const ZoneIndex *index : {m_com.get(), m_net.get()}) {
        if (index && (!oldest.isValid() || index->meta().imported < oldest))
            oldest = index->meta().imported;
    }
    return oldest;
}

QString ZoneSet::ageWarning(int maxAgeDays, const QDateTime &now) const {
    for (const ZoneIndex *index : {m_com.get(), m_net.get()}) {
        if (!index)
            continue;
        const qint64 days = index->meta().imported.daysTo(now);
        // Only the first index past the limit is named: imported 9 days before `now` with
        // maxAgeDays 7 gives 9 > 7 and the warning, while exactly 7 days gives none.
        if (days > maxAgeDays)
            return QStringLiteral("the zone index %1.index was imported %2 days ago: import a "
                                  "fresh zone file (tarvello-check zone import)")
                .arg(QString::fromLatin1(index->meta().tld))
                .arg(days);
    }
    return QString();
}
