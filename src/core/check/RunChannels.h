#pragma once

#include "core/check/ChannelKinds.h"
#include "core/check/ChannelPacing.h"
#include "core/check/CheckJob.h"

#include <QObject>
#include <QVector>
#include <functional>
#include <memory>

class PacingBook;
class QNetworkAccessManager;
class QuerySlot;
struct RunOptions;
struct WhoisEndpoint;

// The query slots of a check run: one channel per way of asking that the
// options ask for (a row of channelKinds()), each with its server's pacing
// (from the run's pacing book) and `connections` slots. A slot asks one job
// at a time: take() begins it on the slot's pacing, and one of the end calls
// ends it there, so every query the pacing counts ends exactly once. Slots
// are numbered across the channels; their reports carry that number. Which
// name a slot asks and what becomes of the answer is the run's business.
class RunChannels : public QObject {
    Q_OBJECT
public:
    // A WHOIS slot connects again after this many silent ticks.
    static constexpr int kReconnectTicks = 10;

    explicit RunChannels(QObject *parent = nullptr);
    ~RunChannels() override;

    // Closes the old channels and opens those `options` asks for, each
    // server paced by `book`'s pacing of it.
    void build(const RunOptions &options, const WhoisEndpoint &endpoint, int tickMs,
               PacingBook &book);
    // Closes every slot; the queries in flight are abandoned.
    void clear();
    void setTickInterval(int ms);

    int channelCount() const { return int(m_channels.size()); }
    const ChannelKind &kind(int channel) const { return *m_channels.at(channel).kind; }
    // The server of `channel` as its pacing names it.
    QString server(int channel) const;
    bool isSlowed(int channel) const;
    // The channel a name goes to after `channel` asked it: the next one, or
    // -1 with a single channel.
    int otherChannel(int channel) const;

    // A free slot on a channel that may take a query now: on
    // `preferredChannel` if it has room, else on the channel with the most
    // room that is not `avoidChannel` (unless that is the only one with
    // room); -1 for none. Only channels `open` says yes to are considered.
    int freeSlot(int preferredChannel, int avoidChannel,
                 const std::function<bool(int channel)> &open) const;
    // A free slot on `channel` that may query now; -1 for none.
    int freeSlotOn(int channel) const;

    int slotCount() const { return int(m_slots.size()); }
    int channelOf(int slot) const { return m_slots.at(slot).channel; }
    // The slot's number within its channel, for the status texts.
    int indexInChannel(int slot) const { return m_slots.at(slot).index; }
    bool isBusy(int slot) const { return m_slots.at(slot).busy; }
    // The slot asks the one query its channel's pacing lets out after a pause.
    bool isProbe(int slot) const;
    const CheckJob &job(int slot) const { return m_slots.at(slot).job; }
    int busyCount() const;
    // The jobs being asked now.
    QVector<CheckJob> busyJobs() const;
    QVector<ChannelPacing::State> pacing() const;

    // `slot` takes `job`: it is busy with it, and its query counts on the
    // pacing from now. send() then sends it (on a new connection when
    // `newConnection`).
    void take(int slot, const CheckJob &job);
    void send(int slot, bool newConnection);
    // The slot's query ended with a verdict; returns its job.
    CheckJob endWithVerdict(int slot);
    // It ended without one (`reason`, the server's Retry-After); the slot is
    // closed. Returns its job with the reason.
    CheckJob endWithoutVerdict(int slot, const NoVerdictReason &reason, int retryAfter = -1);
    // Given up by the run (stopped, or the answers of its server are not to
    // be believed): tells the pacing nothing about the server.
    CheckJob abandon(int slot);
    // Counts a tick for every busy slot; returns those that have been
    // asking for `limitTicks` ticks.
    QVector<int> tick(int limitTicks);

signals:
    void answered(int slot, bool free);
    void noVerdict(int slot, const NoVerdictReason &reason, int retryAfter);
    void queryStarted(int slot, const QString &query);
    // A channel's pause is over.
    void resumed();
    void pacingChanged(const ChannelPacing::State &state);

private:
    struct Slot {
        QuerySlot *slot = nullptr;
        int channel = 0;
        int index = 0;
        bool busy = false;
        int ticks = 0;
        qint64 token = 0;
        CheckJob job;
    };
    struct Channel {
        std::shared_ptr<ChannelPacing> pacing;
        QVector<int> slotNumbers;
        const ChannelKind *kind = nullptr;
    };

    QNetworkAccessManager *m_network = nullptr;
    QNetworkAccessManager *m_freshNetwork = nullptr; // for second answers (RdapSlot)
    QVector<Channel> m_channels;
    QVector<Slot> m_slots;
};
