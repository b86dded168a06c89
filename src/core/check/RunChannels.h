#pragma once

#include "core/check/ChannelCanary.h"
#include "core/check/ChannelKinds.h"
#include "core/check/ChannelPacing.h"
#include "core/check/CheckJob.h"
#include "core/check/ServerReachability.h"

#include <QObject>
#include <QVector>
#include <memory>

class PacingBook;
class QNetworkAccessManager;
class QuerySlot;
struct RunOptions;
struct WhoisEndpoint;

// The query slots of a check run: one channel per way of asking that the
// options ask for (channelKinds(): WHOIS, RDAP or both), each with its
// server's pacing (from the run's pacing book) and `connections` slots. It tells what the
// slots report, under the slot's number; which name a slot asks and what
// becomes of the answer is the run's business.
class RunChannels : public QObject {
    Q_OBJECT
public:
    // A WHOIS slot connects again after this many silent ticks.
    static constexpr int kReconnectTicks = 10;

    struct Worker {
        QuerySlot *slot = nullptr;
        int channel = 0;
        int index = 0; // within its channel, for the status text
        bool busy = false;
        int ticks = 0;
        qint64 token = 0;
        CheckJob job;
    };
    struct Channel {
        std::shared_ptr<ChannelPacing> pacing;
        QVector<int> workers;
        const ChannelKind *kind = nullptr;
        ServerReachability reachability;
        ChannelCanary canary;
    };

    explicit RunChannels(QObject *parent = nullptr);
    ~RunChannels() override;

    // Closes the old channels and opens those `options` asks for, each
    // server paced by `book`'s pacing of it.
    void build(const RunOptions &options, const WhoisEndpoint &endpoint, int tickMs,
               PacingBook &book);
    // Closes every slot; the queries in flight are abandoned.
    void clear();
    void setTickInterval(int ms);

    // A free slot on a channel that may take a query now: on
    // `preferredChannel` if it has room, else on the channel with the most
    // room that is not `avoidChannel` (unless that is the only one with
    // room); -1 for none. A channel held by its canaries has no room for names.
    int freeWorker(int preferredChannel, int avoidChannel) const;
    // A free slot on `channel` for its canary (held or not); -1 for none.
    int freeCanaryWorker(int channel) const;
    int busyCount() const;
    QVector<ChannelPacing::State> pacing() const;

    QVector<Worker> &workers() { return m_workers; }
    const QVector<Worker> &workers() const { return m_workers; }
    QVector<Channel> &channels() { return m_channels; }
    const QVector<Channel> &channels() const { return m_channels; }

signals:
    void answered(int worker, bool free);
    void noVerdict(int worker, const NoVerdictReason &reason, int retryAfter);
    void queryStarted(int worker, const QString &query);
    // A channel's pause is over.
    void resumed();
    void pacingChanged(const ChannelPacing::State &state);

private:
    QNetworkAccessManager *m_network = nullptr;
    QNetworkAccessManager *m_freshNetwork = nullptr; // for second answers (RdapSlot)
    QVector<Channel> m_channels;
    QVector<Worker> m_workers;
};
