/*
 * Collects each page's host names in first-found order; m_seen turns away repeats, so a name
 * enters m_names once and only new names are counted.
 */
#include "core/sources/NameHarvest.h"

#include "core/lists/CandidateList.h"

NameHarvest::NameHarvest(const QStringList &excludedFragments) : m_excluded(excludedFragments) {}

int NameHarvest::harvestPage(const QString &page) {
    int added = 0;
    for (const QString &name : findHostNames(page, m_excluded)) {
        if (!m_seen.insert(name))
            continue;
        m_names << name;
        ++added;
    }
    return added;
}

QByteArray NameHarvest::listFileBytes() const {
    return wholeListBytes(m_names);
}
