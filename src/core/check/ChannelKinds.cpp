/*
 * Defines the two ways of asking, WHOIS and RDAP, as rows of function pointers that decide from
 * the run's options whether the way is asked, how its server is keyed and named, what rate caps it
 * and how its query slots are made. channelKinds() hands out both rows, WHOIS first.
 */
#include "core/check/ChannelKinds.h"

#include "core/check/RdapSlot.h"
#include "core/check/RunOptions.h"
#include "core/check/ServerReachability.h"
#include "core/check/WhoisEndpoint.h"
#include "core/check/WhoisSlot.h"

#include <QUrl>

namespace {

// The RDAP setting may hold a {tld} placeholder, so it is filled with "com" to get a URL whose
// host can name the service in texts.
QString rdapHost(const RunOptions &options) {
    return QUrl(QString(options.rdapServer).replace(QLatin1String("{tld}"), QLatin1String("com")))
        .host();
}

const ChannelKind kWhois{
    "WHOIS",
    "whois",
    "WhoisHost",
    false,
    true, // a WHOIS query goes out once connected
    [](const RunOptions &o) { return o.via != RunOptions::Via::Rdap; },
    [](const RunOptions &, const WhoisEndpoint &e) { return e.toString(); },
    [](const RunOptions &, const WhoisEndpoint &e) { return e.host; },
    [](const RunOptions &, const WhoisEndpoint &e) { return ServerReachability::serverName(e); },
    [](const RunOptions &, const WhoisEndpoint &e, const NoVerdictReason &reason) {
        return ServerReachability::whoisText(e, reason);
    },
    [](const RunOptions &o) { return o.whoisMaxRate; },
    [](const SlotMaking &m) -> QuerySlot * {
        // A WHOIS slot only needs the run's endpoint and reconnect ticks, not network access.
        auto *slot = new WhoisSlot(m.reconnectTicks, m.parent);
        slot->setEndpoint(m.endpoint);
        return slot;
    },
};

const ChannelKind kRdap{
    "RDAP",
    "rdap",
    "RdapServer",
    true,
    false,
    [](const RunOptions &o) { return o.via != RunOptions::Via::Whois; },
    [](const RunOptions &o, const WhoisEndpoint &) { return o.rdapServer; },
    [](const RunOptions &o, const WhoisEndpoint &) { return rdapHost(o); },
    [](const RunOptions &o, const WhoisEndpoint &) {
        return ServerReachability::serverName(o.rdapServer);
    },
    [](const RunOptions &o, const WhoisEndpoint &, const NoVerdictReason &reason) {
        return ServerReachability::rdapText(o.rdapServer, reason);
    },
    [](const RunOptions &o) { return o.rdapMaxRate; },
    [](const SlotMaking &m) -> QuerySlot * {
        auto *slot = new RdapSlot(m.network, m.options.rdapServer, m.parent);
        // The second network manager is the one used for second answers about a name.
        slot->setFreshNetwork(m.freshNetwork);
        return slot;
    },
};

} // namespace

const std::vector<ChannelKind> &channelKinds() {
    static const std::vector<ChannelKind> kinds{kWhois, kRdap};
    return kinds;
}
