#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// When a channel of a check run asks its canaries: names certainly
// registered (RunOptions::canaryNames). A round asks each of them once: at
// the start of the run, then every kEveryTicks ticks or kEveryNames names
// asked on the channel, whichever comes first. Until the first round is over
// the channel is held: it gets no names, so a server that is no registry
// files no name before its canary shows it. A canary without a verdict is
// asked again, up to kTries times in a round; then the round goes on without
// it (the next round asks it again), so a canary never holds the run.
//
// What a canary's verdict means is the run's business (ChannelCanary only
// keeps count).
class ChannelCanary {
public:
    static constexpr int kEveryTicks = 600;     // ten minutes of one-second ticks
    static constexpr qint64 kEveryNames = 5000; // names asked on the channel
    static constexpr int kTries = 3;

    // Starts the first round; no names: no canaries, never held.
    void start(const QStringList &names);
    bool holdsNames() const { return m_held; }
    // A canary waits to be asked.
    bool hasDue() const { return !m_due.isEmpty(); }
    QString takeDue();
    // A canary's query ended: with a verdict of taken, or without one.
    void ended(const QString &name, bool taken);
    // A name went out on the channel; a tick of the run's clock.
    void noteName();
    void tick();

private:
    void beginRound();

    QStringList m_names;
    QStringList m_due;
    QHash<QString, int> m_tries; // in this round
    int m_out = 0;               // asked and not ended
    bool m_held = false;
    int m_ticksSince = 0;
    qint64 m_namesSince = 0;
};
