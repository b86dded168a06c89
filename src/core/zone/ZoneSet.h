#pragma once

#include "core/zone/ZoneIndex.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The zone indexes of a working folder's zones folder (com.index,
// net.index), as a check run consults them: a name found is delegated, so
// taken. A name not found may still be registered (without name servers):
// the zones never decide that a name is free.
class ZoneSet {
public:
    static constexpr int kDefaultMaxAgeDays = 7;

    // Opens the indexes present in `zonesFolder`; false when there is none.
    bool open(const QString &zonesFolder);
    void close();
    bool isEmpty() const { return !m_com && !m_net; }

    // `name` as a check run asks it: "example.com" or "example.net", lower case.
    bool contains(const QString &name) const;

    // The oldest import time of the indexes open (invalid when none).
    QDateTime oldestImport() const;
    // "the zone index com.index was imported 9 days ago: import a fresh zone
    // file (tarvello-check zone import)" when an index is older than
    // `maxAgeDays` days at `now`; "" otherwise.
    QString ageWarning(int maxAgeDays,
                       const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

private:
    std::unique_ptr<ZoneIndex> m_com;
    std::unique_ptr<ZoneIndex> m_net;
};
