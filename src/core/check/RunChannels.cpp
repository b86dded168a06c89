/*
 * Builds the run's channels and slots and keeps each query's count on its channel's pacing.
 * build() makes one channel for each row of channelKinds() that the options ask for, gives it the
 * book's pacing for that kind and server, and makes `connections` slots, numbered in one list
 * across all channels; each slot's signals are passed on with that number. For a query, the run
 * finds a slot with freeSlot() or freeSlotOn(), take() opens a pacing token, send() opens the
 * query, and an end call or abandon() closes the token. tick() counts time only for busy slots.
 * The two network managers are made at the first channel that uses the network and kept across
 * later builds.
 */
#include "core/check/RunChannels.h"

#include "core/check/PacingBook.h"
#include "core/check/QuerySlot.h"
#include "core/check/RunOptions.h"

#include <QNetworkAccessManager>

RunChannels::RunChannels(QObject *parent) : QObject(parent) {}

RunChannels::~RunChannels() {
    clear();
}

// abandon() comes before the delete, so a busy slot's token is ended on its pacing and its
// connection closed. The pacings are disconnected because a later build() may get the same pacing
// from the book again and connect it once more, which would otherwise send each resumed() or
// changed() twice.
void RunChannels::clear() {
    for (int n = 0; n < m_slots.size(); ++n) {
        abandon(n);
        delete m_slots[n].slot;
    }
    m_slots.clear();
    for (Channel &c : m_channels)
        c.pacing->disconnect(this);
    m_channels.clear();
}

void RunChannels::build(const RunOptions &options, const WhoisEndpoint &endpoint, int tickMs,
                        PacingBook &book) {
    clear();
    for (const ChannelKind &kind : channelKinds()) {
        if (!kind.asked(options))
            continue;
        if (kind.usesNetwork && !m_network) {
            m_network = new QNetworkAccessManager(this);
            // Second answers about a name come over connections of their own.
            m_freshNetwork = new QNetworkAccessManager(this);
        }
        Channel channel;
        channel.kind = &kind;
        // The pacing is looked up by the kind's name, a space and its server, so the same kind
        // asking the same server shares one pacing across runs.
        channel.pacing = book.pacing(QLatin1String(kind.name) + QLatin1Char(' ') +
                                     kind.server(options, endpoint));
        channel.pacing->setCap(options.connections);
        channel.pacing->setMaxRate(kind.maxRate(options));
        channel.pacing->setHost(kind.host(options, endpoint));
        channel.pacing->resetIfIdle();
        channel.pacing->setTickInterval(tickMs);
        connect(channel.pacing.get(), &ChannelPacing::resumed, this, &RunChannels::resumed);
        connect(channel.pacing.get(), &ChannelPacing::changed, this, &RunChannels::pacingChanged);
        // The index this channel will have once it is appended at the end of the loop; its slots
        // refer to it before then.
        const int c = int(m_channels.size());
        const SlotMaking making{options,   endpoint,       kReconnectTicks,
                                m_network, m_freshNetwork, this};
        for (int i = 0; i < options.connections; ++i) {
            Slot s;
            s.slot = kind.makeSlot(making);
            s.slot->setTickInterval(tickMs);
            s.channel = c;
            s.index = i;
            // The slot's number across all channels. The lambdas capture it and index m_slots by
            // it; this stays valid because clear() empties m_slots only after deleting every slot.
            const int n = int(m_slots.size());
            connect(s.slot, &QuerySlot::answered, this,
                    [this, n](const QString &, bool free) { emit answered(n, free); });
            connect(s.slot, &QuerySlot::noVerdict, this,
                    [this, n](const QString &, const NoVerdictReason &reason, int retryAfter) {
                        emit noVerdict(n, reason, retryAfter);
                    });
            // The old token ends as NoAnswerInTime and a new one begins. Busy, job and ticks are
            // left as they are, so the run's limit still counts from take().
            connect(s.slot, &QuerySlot::reconnecting, this, [this, n] {
                // Silence counts as an answer without a verdict; the slot asks
                // again at once, as a new query.
                Slot &slot = m_slots[n];
                ChannelPacing *pacing = m_channels[slot.channel].pacing.get();
                pacing->endWithoutVerdict(slot.token,
                                          NoVerdictReason(NoVerdictReason::Kind::NoAnswerInTime));
                slot.token = pacing->begin();
            });
            connect(s.slot, &QuerySlot::queryStarted, this,
                    [this, n](const QString &query) { emit queryStarted(n, query); });
            channel.slotNumbers << n;
            m_slots << s;
        }
        m_channels << channel;
    }
}

void RunChannels::setTickInterval(int ms) {
    for (Slot &s : m_slots)
        s.slot->setTickInterval(ms);
    for (Channel &c : m_channels)
        c.pacing->setTickInterval(ms);
}

QString RunChannels::server(int channel) const {
    return m_channels.at(channel).pacing->server();
}

bool RunChannels::isSlowed(int channel) const {
    return m_channels.at(channel).pacing->state().slowed();
}

int RunChannels::otherChannel(int channel) const {
    if (m_channels.size() < 2)
        return -1;
    // With two channels 0 goes to 1 and 1 to 0; with three, 2 goes to 0; a negative channel gives
    // 0.
    return channel < 0 ? 0 : (channel + 1) % int(m_channels.size());
}

int RunChannels::freeSlot(int preferredChannel, int avoidChannel,
                          const std::function<bool(int)> &open) const {
    int best = -1;
    int bestRoom = 0;
    for (int c = 0; c < m_channels.size(); ++c) {
        const ChannelPacing &pacing = *m_channels[c].pacing;
        if (!open(c) || !pacing.hasRoom())
            continue;
        // The ±1000 puts the preferred channel ahead of every other channel and the avoided one
        // behind every other channel with room. For example, preferred room 2 scores 1002, avoided
        // room 5 scores -995, another room 1 scores 1. On equal scores the earlier channel stays.
        int room = pacing.allowed() - pacing.inFlight();
        if (c == preferredChannel)
            room += 1000;
        else if (c == avoidChannel)
            room -= 1000;
        if (best >= 0 && room <= bestRoom)
            continue;
        // A channel with room but no idle slot leaves best unchanged.
        for (int n : m_channels[c].slotNumbers) {
            if (!m_slots[n].busy) {
                best = n;
                bestRoom = room;
                break;
            }
        }
    }
    return best;
}

int RunChannels::freeSlotOn(int channel) const {
    const Channel &c = m_channels[channel];
    if (!c.pacing->hasRoom())
        return -1;
    for (int n : c.slotNumbers) {
        if (!m_slots[n].busy)
            return n;
    }
    return -1;
}

bool RunChannels::isProbe(int slot) const {
    const Slot &s = m_slots.at(slot);
    return s.busy && m_channels.at(s.channel).pacing->isProbe(s.token);
}

int RunChannels::busyCount() const {
    int n = 0;
    for (const Slot &s : m_slots)
        n += s.busy ? 1 : 0;
    return n;
}

QVector<CheckJob> RunChannels::busyJobs() const {
    QVector<CheckJob> jobs;
    for (const Slot &s : m_slots) {
        if (s.busy)
            jobs << s.job;
    }
    return jobs;
}

QVector<ChannelPacing::State> RunChannels::pacing() const {
    QVector<ChannelPacing::State> states;
    for (const Channel &c : m_channels)
        states << c.pacing->state();
    return states;
}

void RunChannels::take(int slot, const CheckJob &job) {
    Slot &s = m_slots[slot];
    s.job = job;
    s.busy = true;
    s.ticks = 0;
    // The token names this query on the pacing; every end call passes it back.
    s.token = m_channels[s.channel].pacing->begin();
}

void RunChannels::send(int slot, bool newConnection) {
    Slot &s = m_slots[slot];
    if (newConnection)
        s.slot->openOnNewConnection(s.job.name);
    else
        s.slot->open(s.job.name);
}

CheckJob RunChannels::endWithVerdict(int slot) {
    Slot &s = m_slots[slot];
    m_channels[s.channel].pacing->endWithVerdict(s.token);
    s.busy = false;
    return s.job;
}

CheckJob RunChannels::endWithoutVerdict(int slot, const NoVerdictReason &reason, int retryAfter) {
    Slot &s = m_slots[slot];
    m_channels[s.channel].pacing->endWithoutVerdict(s.token, reason, retryAfter);
    s.busy = false;
    // Unlike endWithVerdict(), the slot is closed here, so its next query starts on a fresh
    // open().
    s.slot->close();
    s.job.reason = reason;
    return s.job;
}

CheckJob RunChannels::abandon(int slot) {
    Slot &s = m_slots[slot];
    // Only a busy slot has an open token, so calling this on an idle slot, as clear() does for
    // every slot, never ends a token twice.
    if (s.busy)
        m_channels[s.channel].pacing->endAbandoned(s.token);
    s.busy = false;
    s.slot->close();
    return s.job;
}

QVector<int> RunChannels::tick(int limitTicks) {
    QVector<int> over;
    for (int n = 0; n < m_slots.size(); ++n) {
        Slot &s = m_slots[n];
        // A slot past the limit is listed again on every later tick until it ends; with a limit of
        // 3 it first appears on its third tick.
        if (s.busy && ++s.ticks >= limitTicks)
            over << n;
    }
    return over;
}
