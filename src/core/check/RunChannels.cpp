#include "core/check/RunChannels.h"

#include "core/check/PacingBook.h"
#include "core/check/QuerySlot.h"
#include "core/check/RunOptions.h"

#include <QNetworkAccessManager>

RunChannels::RunChannels(QObject *parent) : QObject(parent) {}

RunChannels::~RunChannels() {
    clear();
}

void RunChannels::clear() {
    for (Worker &w : m_workers) {
        if (w.busy)
            m_channels[w.channel].pacing->endAbandoned(w.token);
        w.busy = false;
        w.slot->close();
        delete w.slot;
    }
    m_workers.clear();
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
        channel.pacing = book.pacing(QLatin1String(kind.name) + QLatin1Char(' ') +
                                     kind.server(options, endpoint));
        channel.pacing->setCap(options.connections);
        channel.pacing->setMaxRate(kind.maxRate(options));
        channel.pacing->setHost(kind.host(options, endpoint));
        channel.pacing->resetIfIdle();
        channel.pacing->setTickInterval(tickMs);
        connect(channel.pacing.get(), &ChannelPacing::resumed, this, &RunChannels::resumed);
        connect(channel.pacing.get(), &ChannelPacing::changed, this, &RunChannels::pacingChanged);
        const int c = int(m_channels.size());
        const SlotMaking making{options, endpoint, kReconnectTicks, m_network, m_freshNetwork, this};
        for (int i = 0; i < options.connections; ++i) {
            Worker w;
            w.slot = kind.makeSlot(making);
            w.slot->setTickInterval(tickMs);
            w.channel = c;
            w.index = i;
            const int n = int(m_workers.size());
            connect(w.slot, &QuerySlot::answered, this,
                    [this, n](const QString &, bool free) { emit answered(n, free); });
            connect(w.slot, &QuerySlot::noVerdict, this,
                    [this, n](const QString &, const NoVerdictReason &reason, int retryAfter) {
                        emit noVerdict(n, reason, retryAfter);
                    });
            connect(w.slot, &QuerySlot::reconnecting, this, [this, n] {
                // Silence counts as an answer without a verdict; the slot asks
                // again at once, as a new query.
                Worker &worker = m_workers[n];
                ChannelPacing *pacing = m_channels[worker.channel].pacing.get();
                pacing->endWithoutVerdict(worker.token,
                                          NoVerdictReason(NoVerdictReason::Kind::NoAnswerInTime));
                worker.token = pacing->begin();
            });
            connect(w.slot, &QuerySlot::queryStarted, this,
                    [this, n](const QString &query) { emit queryStarted(n, query); });
            channel.workers << n;
            m_workers << w;
        }
        m_channels << channel;
    }
}

void RunChannels::setTickInterval(int ms) {
    for (Worker &w : m_workers)
        w.slot->setTickInterval(ms);
    for (Channel &c : m_channels)
        c.pacing->setTickInterval(ms);
}

int RunChannels::freeWorker(int preferredChannel, int avoidChannel) const {
    int best = -1;
    int bestRoom = 0;
    for (int c = 0; c < m_channels.size(); ++c) {
        const ChannelPacing &pacing = *m_channels[c].pacing;
        if (m_channels[c].reachability.isUnreachable() || m_channels[c].canary.holdsNames() ||
            !pacing.hasRoom())
            continue;
        int room = pacing.allowed() - pacing.inFlight();
        if (c == preferredChannel)
            room += 1000;
        else if (c == avoidChannel)
            room -= 1000;
        if (best >= 0 && room <= bestRoom)
            continue;
        for (int w : m_channels[c].workers) {
            if (!m_workers[w].busy) {
                best = w;
                bestRoom = room;
                break;
            }
        }
    }
    return best;
}

int RunChannels::freeCanaryWorker(int channel) const {
    const Channel &c = m_channels[channel];
    if (c.reachability.isUnreachable() || !c.pacing->hasRoom())
        return -1;
    for (int w : c.workers) {
        if (!m_workers[w].busy)
            return w;
    }
    return -1;
}

int RunChannels::busyCount() const {
    int n = 0;
    for (const Worker &w : m_workers)
        n += w.busy ? 1 : 0;
    return n;
}

QVector<ChannelPacing::State> RunChannels::pacing() const {
    QVector<ChannelPacing::State> states;
    for (const Channel &c : m_channels)
        states << c.pacing->state();
    return states;
}
