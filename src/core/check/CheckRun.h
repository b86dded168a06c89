#pragma once

#include "core/check/ChannelPacing.h"
#include "core/check/CheckJob.h"
#include "core/check/CheckTotals.h"
#include "core/check/NoVerdictReason.h"
#include "core/check/RunChannels.h"
#include "core/check/RunOptions.h"
#include "core/check/RunPosition.h"
#include "core/check/ServerReachability.h"
#include "core/check/WhoisAnswer.h"
#include "core/check/WhoisEndpoint.h"
#include "core/lists/CandidateList.h"
#include "core/lists/UncheckedFile.h"

#include <QObject>
#include <QStringList>
#include <QVector>
#include <deque>

class DnsFeed;
class QTimer;
class ResultLists;
class SettingsStore;

// A check run: takes the entries of a candidate list in order and has each
// checked over WHOIS (or RDAP, or both), through query slots on one channel
// per server.
//
// Continuous scheduling (the default): each slot takes the next entry as soon
// as it has reported; one query of a name may take kNameLimitTicks ticks.
// Waves: a wave reads the next entries, opens one slot for each and ends when
// every slot it opened has reported, or at the kNameLimitTicks-th tick of the
// wave; the next wave opens at once.
//
// Each server's pacing (ChannelPacing) decides how many slots may be open on
// it and when the next query may go. A name left without a verdict is asked
// again, ahead of new entries and after its channel's pause (on the other
// channel first when there are two), up to `attempts` queries in all; only
// then does it go to the unchecked file. Stop sends every name in flight or
// waiting to the unchecked file.
//
// With the DNS pre-filter on (the default), every entry read is first looked
// up in DNS (NS records): a delegated name is filed as taken at once, without
// a registry query; the others wait for a registry slot. DNS never holds the
// registry back: a slot that may query now takes a name DNS has sent on, and
// when there is none, the oldest name whose lookup is still under way (its
// lookup is withdrawn). Entries are read ahead for DNS only while few names
// wait for the registry, so a slow registry does not make the run read far.
//
// The position written to the settings store (the list's position key if it
// has one, and "wordNumber") is the first entry not yet finished: it never
// passes an entry in flight or waiting to be asked again, so a run resumed
// from it after a crash skips no entry.
class CheckRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kNameLimitTicks = 30;
    // A WHOIS slot connects again after this many silent ticks.
    static constexpr int kReconnectTicks = RunChannels::kReconnectTicks;
    // Failed connections in a row, with no answer ever, that make a server
    // unreachable.
    static constexpr int kUnreachableGrace = ServerReachability::kGrace;

    CheckRun(ResultLists *results, SettingsStore *settings, QObject *parent = nullptr);
    ~CheckRun() override;

    void setEndpoint(const WhoisEndpoint &endpoint);
    void setTickInterval(int ms);
    void setListPath(const QString &path);
    QString listPath() const { return m_list.path(); }
    // The settings key under which this list's position is kept ("" for none).
    void setPositionKey(const QString &key) { m_position.setKey(key); }
    // Where entries that end without a verdict are appended ("" for nowhere).
    // A run never appends to the list it reads: start() then picks a fresh
    // file beside it (UncheckedFile::keepApartFrom()); uncheckedPath() tells.
    void setUncheckedPath(const QString &path) { m_uncheckedFile.setPath(path); }
    QString uncheckedPath() const { return m_uncheckedFile.path(); }
    // How to ask. Without a call, each start() reads them from the settings.
    void setOptions(const RunOptions &options);

    // Starts checking at entry `firstEntry` (1-based); `entryCount` is used for
    // the status texts only. Returns false when a run is already going.
    bool start(qint64 firstEntry, qint64 entryCount);
    // Stops the run: every slot is closed, late answers change nothing.
    void stop();

    bool isRunning() const { return m_running; }
    // The next entry to be handed out.
    qint64 nextEntry() const { return m_wordNum; }
    // The first entry not yet finished (what the position keys hold).
    qint64 safePosition() const;
    // The pacing of each server asked, slowed down or not.
    QVector<ChannelPacing::State> pacing() const;

    using Totals = CheckTotals;
    Totals totals() const { return m_totals; }
    // The run stopped by itself because no server could be reached; the
    // texts of serverUnreachable() say why.
    bool stoppedUnreachable() const { return m_stoppedUnreachable; }
    QStringList unreachableTexts() const { return m_unreachableTexts; }
    // A server was dropped for answering as no registry does (it called a
    // canary free, or never gave a verdict); serverUnreachable() told why.
    bool droppedNoRegistry() const { return m_droppedNoRegistry; }

signals:
    void entryStatusChanged(const QString &text);      // status panel 1
    void openConnectionsChanged(const QString &text);  // status panel 2
    void connectionStatusChanged(const QString &text); // status panel 3
    // A verdict was filed in the result lists.
    void verdict(const QString &name, bool free);
    // An entry was handed out and ended without a verdict (attempts used up,
    // stop, a name that cannot be sent). `entry` is the list entry as read.
    void unchecked(const QString &entry, const QString &reason);
    // Appending to the unchecked file `path` failed; the entries are kept and
    // go out with the next append.
    void writeFailed(const QString &path);
    // A wave is about to open (waves only).
    void waveStarted(qint64 firstEntry);
    // A server's pacing changed (slowed down, paused, widened again).
    void pacingChanged(const ChannelPacing::State &state);
    // A server cannot be reached: "cannot reach whois.example.com:43: host
    // not found — set WhoisHost or --whois-host", or is no registry
    // ("whois.example.test calls verisign.com free: it is not a .com
    // registry server — check WhoisHost", "whois.example.test answers, but
    // never as a registry does"). The run asks it no more; stopped() follows
    // when no server is left.
    void serverUnreachable(const QString &text);
    // The run has stopped: by stop(), or by itself at the end of the list
    // (`endOfList` true).
    void stopped(bool endOfList);

private:
    using Job = CheckJob;
    using Worker = RunChannels::Worker;
    using Channel = RunChannels::Channel;

    void schedulePump();
    void pump();
    void pumpContinuous();
    void openWave();
    bool nextJob(Job *job);
    bool nextSendableJob(Job *job);
    bool takeForRegistry(Job *job);
    void feedDns();
    void onDelegated(const QString &name);
    void fileVerdict(const QString &name, bool free);
    void launch(int worker, Job job);
    void onAnswered(int worker, bool free);
    void onNoVerdict(int worker, const QString &cause, int retryAfter,
                     const NoVerdictReason &reason);
    void onQueryStarted(int worker, const QString &query);
    void onTick();
    void endAttempt(int worker);
    void attemptFailed(const Job &job);
    void endWave();
    void maybeFinish();
    void noteConnection(int channel, const NoVerdictReason &reason);
    void launchCanaries();
    void onCanaryEnded(int channel, const QString &canary, Verdict verdict);
    void dropChannel(int channel, const QString &text, const NoVerdictReason &reason);
    void finish(bool endOfList);
    void writePosition();
    void syncPosition(bool force);
    void reportUnchecked(QStringList entries, const QVector<NoVerdictReason> &reasons);
    void showOpenConnections();
    void showPacing(const ChannelPacing::State &state);

    ResultLists *m_results;
    SettingsStore *m_settings;
    CandidateList m_list;
    WhoisEndpoint m_endpoint;
    RunOptions m_options;
    bool m_optionsSet = false;
    int m_tickMs = 1000;
    RunChannels m_servers;
    std::deque<Job> m_retries;
    DnsFeed *m_dns = nullptr; // while a run uses the DNS pre-filter
    QStringList m_readAhead;  // entries read from m_wordNum on, not yet handed out
    QTimer *m_tickTimer;
    QTimer *m_pumpTimer;

    bool m_running = false;
    qint64 m_wordNum = 1;
    qint64 m_wordMax = 0;
    bool m_endOfList = false;
    bool m_waveOpen = false;
    int m_waveOpened = 0;
    int m_waveDone = 0;
    int m_waveTicks = 0;
    RunPosition m_position;
    UncheckedFile m_uncheckedFile;
    Totals m_totals;
    bool m_stoppedUnreachable = false;
    QStringList m_unreachableTexts;
    bool m_droppedNoRegistry = false;
    NoVerdictReason m_leftoverReason; // of the names left when the run stops
};
