/*
 * Runs one channel's canary rounds: takeDue and ended count the canaries out and their tries,
 * while noteName and tick begin the next round once either counter reaches its limit.
 */
#include "core/check/ChannelCanary.h"

void ChannelCanary::start(const QStringList &names) {
    m_names = names;
    m_due.clear();
    m_out = 0;
    beginRound();
    // An empty name list queues nothing, so the channel is never held.
    m_held = hasDue();
}

QString ChannelCanary::takeDue() {
    ++m_out;
    const QString name = m_due.takeFirst();
    ++m_tries[name];
    return name;
}

void ChannelCanary::ended(const QString &name, bool taken) {
    m_out = qMax(0, m_out - 1);
    if (!taken && m_tries.value(name) < kTries)
        m_due << name; // asked again once the channel has room
    if (m_due.isEmpty() && m_out == 0)
        m_held = false;
}

void ChannelCanary::noteName() {
    if (++m_namesSince >= kEveryNames)
        beginRound();
}

void ChannelCanary::tick() {
    if (++m_ticksSince >= kEveryTicks)
        beginRound();
}

void ChannelCanary::beginRound() {
    m_namesSince = 0;
    m_ticksSince = 0;
    // The counters are reset even when the round goes on, so a late round waits for the next full
    // count before it starts.
    if (!m_due.isEmpty() || m_out > 0)
        return; // the last round is not over
    m_due = m_names;
    m_tries.clear();
}
