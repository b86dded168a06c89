#pragma once

#include <QHash>
#include <QString>
#include <memory>

class ChannelPacing;

// The pacing of each server asked, for the check runs that share it: runs
// given the same book (the main window's and the page watcher's) ask a
// server under one pacing, so together they never push it harder than one
// of them would. A run without a book given has one of its own.
class PacingBook {
public:
    // The pacing of `server` ("WHOIS host:port", "RDAP https://..."), made
    // on first use; it lives while a run holds it.
    std::shared_ptr<ChannelPacing> pacing(const QString &server);

private:
    QHash<QString, std::weak_ptr<ChannelPacing>> m_pacings;
};
