#pragma once

#include "core/names/HostNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Harvests the .com and .net names of result pages: the names of a page are
// found by the same rules as the page watcher's (findHostNames(): every .com
// or .net host name of the page, in registrable form, escaped addresses
// decoded), hosts holding one of the excluded fragments (the engines' own
// hosts) left out. A name is harvested once, compared without regard to
// letter case; it keeps the letter case of the page where it was first found.
class NameHarvest {
public:
    explicit NameHarvest(const QStringList &excludedFragments = {});

    // Harvests one page; returns how many names were new.
    int harvestPage(const QString &page);

    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    // The list file: each name followed by CR LF, then one more CR LF.
    QByteArray listFileBytes() const;

private:
    QStringList m_excluded;
    QStringList m_names;
    SeenNames m_seen;
};
