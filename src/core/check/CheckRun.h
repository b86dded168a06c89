#pragma once

#include "core/check/ChannelCanary.h"
#include "core/check/ChannelPacing.h"
#include "core/check/CheckJob.h"
#include "core/check/CheckOutcome.h"
#include "core/check/CheckTotals.h"
#include "core/check/NoVerdictReason.h"
#include "core/check/PacingBook.h"
#include "core/check/RunChannels.h"
#include "core/check/RunOptions.h"
#include "core/check/RunPosition.h"
#include "core/check/RunProgress.h"
#include "core/check/ServerReachability.h"
#include "core/check/WhoisAnswer.h"
#include "core/check/WhoisEndpoint.h"
#include "core/lists/CandidateList.h"
#include "core/lists/UncheckedFile.h"
#include "core/zone/ZoneSet.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>

class DnsFeed;
class QTimer;
class ResultLists;
class SettingsStore;

// A check run: takes the entries of its entry source in order and has each
// checked over WHOIS (or RDAP, or both), through query slots on one channel
// per server.
//
// Entry sources: a list file (setListPath(): entries by number, the position
// kept, the run ends at the list's end) or a growing queue (setQueuePath():
// a file that another part of the program appends names to, the page
// watcher's BrowserSearch.txt). A queue's names are taken in the order
// queued and no position is kept; at the queue's end the run does not end
// but waits until entriesQueued() tells of more. Stopping a queue's run
// sends what is still queued to the unchecked file.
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
// A "free" answer is not filed at once (unless confirmation is off): the name
// waits for a second answer, from the other channel when there are two, else
// from the same channel on a new connection at least one tick later. Two
// "free" answers file it free; a "taken" second answer files it taken and
// counts the answers as disagreeing. A confirmation without a verdict is
// asked again like any query, up to `attempts` queries; then the name goes
// to the unchecked file as "free not confirmed". Confirmations go out before
// retries and new entries.
//
// A name found in an imported zone index is filed as taken before DNS or
// the registry hear of it.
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
// passes an entry in flight, waiting to be asked again or awaiting its
// confirmation, so a run resumed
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
    // Reads the growing queue at `path` instead of a list file; it holds no
    // entries until entriesQueued() says so.
    void setQueuePath(const QString &path);
    // The queue holds `count` entries now (all of them written): the run
    // takes the new ones.
    void entriesQueued(qint64 count);
    bool readsQueue() const { return m_readsQueue; }
    // Names decided so far are asked again when they come again (the page
    // watcher's lists were cleared); names under way are not.
    void forgetDecidedNames();
    // The settings key under which this list's position is kept ("" for none).
    void setPositionKey(const QString &key) { m_position.setKey(key); }
    // Where entries that end without a verdict are appended ("" for nowhere).
    // A run never appends to the list it reads: start() then picks a fresh
    // file beside it (UncheckedFile::keepApartFrom()); uncheckedPath() tells.
    void setUncheckedPath(const QString &path) { m_uncheckedFile.setPath(path); }
    QString uncheckedPath() const { return m_uncheckedFile.path(); }
    // Stop keeps the names being asked (or waiting to be) as open entries
    // beside the saved position instead of sending them to the unchecked file:
    // a run started again at that position of the list asks them first. Off by
    // default (the command line's stop lists them in the unchecked file).
    void setKeepOpenOnStop(bool on) { m_keepOpenOnStop = on; }
    // How many names the last stop kept open that way.
    qint64 keptOpen() const { return m_keptOpen; }
    // How to ask. Without a call, each start() reads them from the settings.
    void setOptions(const RunOptions &options);
    // The zones folder whose indexes a run with `useZone` consults first.
    void setZoneFolder(const QString &folder) { m_zoneFolder = folder; }
    // Tells whether a name was found taken recently: such a name is filed
    // taken (DecidedBy::History) with nothing asked. Empty: every name is asked.
    void setTakenRecently(std::function<bool(const QString &name)> lookup) {
        m_takenRecently = std::move(lookup);
    }
    // The pacing of each server: runs given the same book share it (the
    // main window's run and the page watcher's); by default a run has its
    // own. Taken at start().
    void setPacingBook(std::shared_ptr<PacingBook> book) { m_pacingBook = std::move(book); }
    std::shared_ptr<PacingBook> pacingBook() const { return m_pacingBook; }

    // Starts checking at entry `firstEntry` (1-based); `entryCount` is used for
    // the status texts only. Returns false when a run is already going.
    bool start(qint64 firstEntry, qint64 entryCount);
    // Stops the run: every slot is closed, late answers change nothing.
    void stop();

    bool isRunning() const { return m_running; }
    // The next entry to be handed out.
    qint64 nextEntry() const { return m_wordNum; }
    // The first entry not yet finished.
    qint64 safePosition() const;
    // What the position keys hold: the next entry not handed out (the
    // entries before it still open are saved beside it, see RunPosition).
    qint64 savedPosition() const;
    // The pacing of each server asked, slowed down or not.
    QVector<ChannelPacing::State> pacing() const;
    // Where the run is now (what progressChanged() tells).
    RunProgress progress() const;

    using Totals = CheckTotals;
    Totals totals() const { return m_totals; }
    // The run stopped by itself because no server could be reached; the
    // texts of serverUnreachable() say why.
    bool stoppedUnreachable() const { return m_stoppedUnreachable; }
    QStringList unreachableTexts() const { return m_unreachableTexts; }
    // The run stopped by itself because of a file: one it could not write
    // ("cannot write FILE: No space left on device"), or its list changed
    // while it was read, or is a file the run writes. Empty otherwise. The
    // position then stays at the first entry whose outcome is in no file.
    QString fileProblem() const { return m_fileProblem; }
    // A server was dropped for answering as no registry does (it called a
    // canary free, or never gave a verdict); serverUnreachable() told why.
    bool droppedNoRegistry() const { return m_droppedNoRegistry; }

signals:
    // Where the run is: an entry handed out, a query opened or ended, a name
    // taken by DNS, the end of the list reached.
    void progressChanged(const RunProgress &progress);
    // A query went out: `slot` numbers the run's query slots, `query` is what
    // was sent; `paced` when its server's pacing has slowed the run down.
    void queryStarted(int slot, const QString &query, bool paced);
    // A name went out to a registry (canaries not included).
    void queryLaunched(const QString &name);
    // A verdict was filed in the result lists.
    void verdict(const QString &name, bool free);
    // The next verdict, "taken" for `name`, comes from two answers that
    // disagreed: the first said free, the confirming one taken.
    void answersDisagreed(const QString &name);
    // An entry was handed out and ended without a verdict (attempts used up,
    // stop, a name that cannot be sent). `entry` is the list entry as read.
    void unchecked(const QString &entry, const QString &reason);
    // Every entry's end, with a verdict or without: after verdict() or
    // unchecked(), with what decided it.
    void decided(const CheckOutcome &outcome);
    // Appending to the unchecked file `path` failed (`cause`: the system's
    // reason); the run stops (fileProblem()).
    void writeFailed(const QString &path, const QString &cause);
    // The run stops because of a file: the text of fileProblem().
    void fileProblemFound(const QString &text);
    // A wave is about to open (waves only).
    void waveStarted(qint64 firstEntry);
    // A server's pacing changed (slowed down, paused, widened again), or is
    // known at the start (a fixed rate, or one learnt before).
    void pacingChanged(const ChannelPacing::State &state);
    // A server cannot be reached: "cannot reach whois.example.com:43: host
    // not found — set WhoisHost or --whois-host", or is no registry
    // ("whois.example.test calls verisign.com free: it is not a .com
    // registry server — check WhoisHost", "whois.example.test answers, but
    // never as a registry does"). The run asks it no more; stopped() follows
    // when no server is left.
    void serverUnreachable(const QString &text);
    // The zone index used is older than the options' zoneMaxAgeDays (told
    // at the start of the run).
    void zoneOutdated(const QString &text);
    // The run has stopped: by stop(), or by itself at the end of the list
    // (`endOfList` true).
    void stopped(bool endOfList);

private:
    using Job = CheckJob;
    // What the run has found out about a channel's server.
    struct ChannelWatch {
        ServerReachability reachability;
        ChannelCanary canary;
    };

    void schedulePump();
    void pump();
    void pumpContinuous();
    void openWave();
    bool nextJob(Job *job);
    bool nextSendableJob(Job *job);
    bool takeForRegistry(Job *job);
    void feedDns();
    void onDelegated(const QString &name);
    bool takenByZone(const Job &job);
    bool takenByHistory(const Job &job);
    void fileVerdict(const CheckOutcome &outcome);
    bool launchConfirmation();
    int confirmingChannel(const Job &job) const;
    bool confirmationDue() const;
    int freeSlot(int preferredChannel) const;
    void launch(int slot, Job job);
    void onAnswered(int slot, bool free);
    void onNoVerdict(int slot, const NoVerdictReason &reason, int retryAfter);
    void onQueryStarted(int slot, const QString &query);
    void onTick();
    void endAttempt(int slot);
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
    void addQueuedLeft(QVector<Job> *left);
    void reportUnchecked(QStringList entries, const QVector<NoVerdictReason> &reasons,
                         qint64 firstNumber);
    void onWriteFailed(const QString &path, const QString &cause);
    void stopForFile(const QString &text);
    bool isOutputFile(const QString &path) const;
    void showProgress();
    void showPacing(const ChannelPacing::State &state);

    ResultLists *m_results;
    SettingsStore *m_settings;
    CandidateList m_list;
    bool m_readsQueue = false; // the entry source is a growing queue
    qint64 m_queued = 0;       // entries in the queue
    WhoisEndpoint m_endpoint;
    RunOptions m_options;
    bool m_optionsSet = false;
    int m_tickMs = 1000;
    RunChannels m_servers;
    QVector<ChannelWatch> m_watch; // by channel
    std::shared_ptr<PacingBook> m_pacingBook = std::make_shared<PacingBook>();
    std::deque<Job> m_retries;
    std::deque<Job> m_confirms; // answered free once, awaiting the second answer
    qint64 m_ticks = 0;         // ticks since the run started
    DnsFeed *m_dns = nullptr; // while a run uses the DNS pre-filter
    QStringList m_readAhead;  // entries read from m_wordNum on, not yet handed out
    QString m_zoneFolder;
    std::function<bool(const QString &)> m_takenRecently;
    ZoneSet m_zones;      // open while a run uses them
    int m_zoneBatch = 0;  // names the zones decided since the event loop last ran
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
    // The names handed out in this run: a repeat is not asked again.
    QSet<QString> m_askedNames;
    bool m_stoppedUnreachable = false;
    QStringList m_unreachableTexts;
    bool m_droppedNoRegistry = false;
    NoVerdictReason m_leftoverReason; // of the names left when the run stops
    bool m_keepOpenOnStop = false;
    bool m_stopping = false; // stop() is finishing the run
    qint64 m_keptOpen = 0;
    QString m_fileProblem;
    qint64 m_firstUnsaved = -1; // the first entry whose outcome no file holds
    qint64 m_filingEntry = -1;  // the entry whose verdict is being filed
};
