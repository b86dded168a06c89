#pragma once

#include <QString>
#include <vector>

class QNetworkAccessManager;
class QObject;
class QuerySlot;
struct NoVerdictReason;
struct RunOptions;
struct WhoisEndpoint;

// What a channel's query slots are made with.
struct SlotMaking {
    const RunOptions &options;
    const WhoisEndpoint &endpoint;
    int reconnectTicks;                  // a silent WHOIS connection is made again after
    QNetworkAccessManager *network;      // for slots that speak HTTP
    QNetworkAccessManager *freshNetwork; // theirs for second answers about a name
    QObject *parent;
};

// A way of asking a registry whether a name is free: one row of
// channelKinds(). A check run opens a channel for every row its options ask
// for, so a third way to ask is one more QuerySlot class and one more row.
struct ChannelKind {
    const char *name;          // "WHOIS": its caption, and the start of its servers' pacing keys
    const char *word;          // "whois": what its verdicts are decided by (decidedByWord())
    const char *serverSetting; // the setting that names its server ("WhoisHost")
    bool usesNetwork;          // its slots need the run's network access
    bool reachedAtQuery;       // a query going out shows the connection got through
    // The options ask this way.
    bool (*asked)(const RunOptions &options);
    // Its server as the pacing book keys it, and its host name alone (texts).
    QString (*server)(const RunOptions &options, const WhoisEndpoint &endpoint);
    QString (*host)(const RunOptions &options, const WhoisEndpoint &endpoint);
    // How texts about the server name it ("whois.example.com:4343").
    QString (*serverName)(const RunOptions &options, const WhoisEndpoint &endpoint);
    // "cannot reach ...: host not found — set ..." for a server never reached.
    QString (*unreachableText)(const RunOptions &options, const WhoisEndpoint &endpoint,
                               const NoVerdictReason &reason);
    // Queries per second at most; 0 learns the allowance.
    int (*maxRate)(const RunOptions &options);
    QuerySlot *(*makeSlot)(const SlotMaking &making);
};

// Every way to ask, in the order a run's channels are opened.
const std::vector<ChannelKind> &channelKinds();
