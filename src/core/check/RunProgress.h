#pragma once

#include "core/check/ChannelPacing.h"

#include <QVector>

// How far a check run is, as the run tells it on every change: views (the
// window's status panels, the command line's progress line) make their own
// words from it.
struct RunProgress {
    qint64 nextEntry = 1;      // the next entry to be handed out (1-based)
    qint64 entryCount = 0;     // the list's entries, as the run was told at its start
    int inFlight = 0;          // queries open now
    bool listEnded = false;    // every entry of the list is handed out
    bool dnsPrefilter = false; // names are looked up in DNS first
    qint64 takenByDns = 0;
    bool zoneIndex = false; // an imported zone index is consulted first
    qint64 takenByZone = 0;
    // One per server asked: its pacing, slowed down or not.
    QVector<ChannelPacing::State> pacing;

    // No entry is left to hand out: the queries still open close.
    bool closing() const { return listEnded && nextEntry > entryCount; }
};
