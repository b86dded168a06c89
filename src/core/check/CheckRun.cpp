#include "core/check/CheckRun.h"

#include "core/check/DnsFeed.h"
#include "core/check/QuerySlot.h"
#include "core/names/ListEntry.h"
#include "core/lists/LineScanner.h"
#include "core/names/NameCleaning.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"

#include <QDir>
#include <QMetaMethod>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {

constexpr int kReadAhead = 25; // entries read from the list at a time
// Names the zone index decides before the run lets the event loop in again.
constexpr int kZoneBatch = 2000;
// A list line cut by the reader must still be refused as over-long.
static_assert(LineScanner::kKeptLineBytes > kMaxEntryLength);

} // namespace

CheckRun::CheckRun(ResultLists *results, SettingsStore *settings, QObject *parent)
    : QObject(parent), m_results(results), m_settings(settings), m_tickTimer(new QTimer(this)),
      m_pumpTimer(new QTimer(this)), m_position(settings) {
    m_tickTimer->setInterval(m_tickMs);
    connect(m_tickTimer, &QTimer::timeout, this, &CheckRun::onTick);
    // New queries start from the event loop, never inside the socket or timer
    // handler that freed their slot, so calls never nest.
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(0);
    connect(m_pumpTimer, &QTimer::timeout, this, &CheckRun::pump);
    connect(&m_servers, &RunChannels::answered, this, &CheckRun::onAnswered);
    connect(&m_servers, &RunChannels::noVerdict, this, &CheckRun::onNoVerdict);
    connect(&m_servers, &RunChannels::queryStarted, this, &CheckRun::onQueryStarted);
    connect(&m_servers, &RunChannels::resumed, this, &CheckRun::schedulePump);
    connect(&m_servers, &RunChannels::pacingChanged, this, &CheckRun::showPacing);
    connect(m_results, &ResultLists::writeFailed, this, &CheckRun::onWriteFailed);
}

CheckRun::~CheckRun() {
    m_running = false;
    m_servers.clear();
}

void CheckRun::setEndpoint(const WhoisEndpoint &endpoint) {
    m_endpoint = endpoint;
}

void CheckRun::setTickInterval(int ms) {
    m_tickMs = qMax(1, ms);
    m_tickTimer->setInterval(m_tickMs);
    m_servers.setTickInterval(m_tickMs);
}

void CheckRun::setListPath(const QString &path) {
    m_list.setPath(path);
    m_readsQueue = false;
}

void CheckRun::setQueuePath(const QString &path) {
    m_list.setPath(path);
    m_readsQueue = true;
    m_queued = 0;
}

void CheckRun::entriesQueued(qint64 count) {
    m_queued = qMax(m_queued, count);
    schedulePump();
}

void CheckRun::forgetDecidedNames() {
    m_askedNames.clear();
    for (const Job &job : m_servers.busyJobs()) {
        if (!job.canary)
            m_askedNames.insert(job.name);
    }
    for (const std::deque<Job> *queue : {&m_retries, &m_confirms}) {
        for (const Job &job : *queue)
            m_askedNames.insert(job.name);
    }
}

void CheckRun::setOptions(const RunOptions &options) {
    m_options = options;
    m_optionsSet = true;
}

bool CheckRun::start(qint64 firstEntry, qint64 entryCount) {
    if (m_running)
        return false;
    if (!m_optionsSet)
        m_options = RunOptions::fromSettings(*m_settings);
    m_servers.build(m_options, m_endpoint, m_tickMs, *m_pacingBook);
    m_watch = QVector<ChannelWatch>(m_servers.channelCount());
    for (ChannelWatch &watch : m_watch)
        watch.canary.start(m_options.canaryNames);
    if (m_dns) {
        m_dns->clear();
        m_dns->disconnect(this);
        m_dns->deleteLater();
        m_dns = nullptr;
    }
    if (m_options.dnsPrefilter) {
        m_dns = new DnsFeed(m_options, m_tickMs, this);
        connect(m_dns, &DnsFeed::delegated, this, &CheckRun::onDelegated);
        connect(m_dns, &DnsFeed::sentOn, this, &CheckRun::schedulePump);
    }
    m_zones.close();
    if (m_options.useZone && !m_zoneFolder.isEmpty() && m_zones.open(m_zoneFolder)) {
        const QString warning = m_zones.ageWarning(m_options.zoneMaxAgeDays);
        if (!warning.isEmpty())
            emit zoneOutdated(warning);
    }
    m_running = true;
    m_totals = Totals();
    m_stoppedUnreachable = false;
    m_unreachableTexts.clear();
    m_droppedNoRegistry = false;
    m_leftoverReason = NoVerdictReason();
    m_leftoverReason.kind = NoVerdictReason::Kind::Stopped;
    m_fileProblem.clear();
    m_firstUnsaved = -1;
    m_filingEntry = -1;
    if (!m_readsQueue) // the queue's names join the lists' counts
        m_results->zeroCounters();
    m_wordNum = firstEntry;
    m_wordMax = entryCount;
    m_uncheckedFile.keepApartFrom(m_list.path());
    m_readAhead.clear();
    m_askedNames.clear();
    m_retries.clear();
    m_confirms.clear();
    m_ticks = 0;
    m_endOfList = false;
    m_waveOpen = false;
    m_position.reset();
    m_position.setList(m_list.path());
    // A run killed while these were open resumes by asking them first.
    const QVector<qint64> open =
        m_readsQueue ? QVector<qint64>() : m_position.savedOpenEntries(firstEntry);
    for (const qint64 n : open) {
        Job job;
        job.number = n;
        job.entry = m_list.readListLine(n);
        if (job.entry.isNull())
            continue;
        const ListEntryName read = readListEntry(job.entry);
        if (read.blank || read.name.isEmpty() || m_askedNames.contains(read.name))
            continue;
        job.name = read.name;
        m_askedNames.insert(job.name);
        ++m_totals.read;
        m_retries.push_back(job);
    }
    if (!m_readsQueue) // a queue grows while it is read
        m_list.watchForChanges();
    m_tickTimer->start();
    if (isOutputFile(m_list.path())) {
        stopForFile(QStringLiteral("the list %1 is a file this run writes its results to: copy it "
                                   "elsewhere to check it")
                        .arg(QDir::toNativeSeparators(m_list.path())));
        return true;
    }
    // Free names a full disk left in the lists only go out first; when they
    // still cannot, the run stops at once (onWriteFailed()).
    m_results->writeHeldNames();
    for (const ChannelPacing::State &state : m_servers.pacing()) {
        if (!state.rateText().isEmpty()) // a fixed rate, or one learnt before
            showPacing(state);
    }
    if (m_fileProblem.isEmpty())
        pump();
    return true;
}

void CheckRun::schedulePump() {
    if (m_running && !m_pumpTimer->isActive())
        m_pumpTimer->start();
}

void CheckRun::pump() {
    if (!m_running)
        return;
    m_zoneBatch = 0;
    if (m_stoppedUnreachable || !m_fileProblem.isEmpty()) {
        finish(false);
        return;
    }
    feedDns(); // DNS looks ahead even while every slot is busy
    launchCanaries();
    if (m_options.scheduling == RunOptions::Scheduling::Waves)
        openWave();
    else
        pumpContinuous();
    maybeFinish();
}

// Reads the next list entry into `job`; false at the end of the list.
bool CheckRun::nextJob(Job *job) {
    QString entry;
    ListEntryName read;
    qint64 number = 0;
    do { // a blank line is no entry at all: neither asked nor written anywhere
        if (m_endOfList)
            return false;
        if (m_readsQueue && m_readAhead.isEmpty()) {
            // One entry at a time, when its turn comes: the queue waits at
            // its end, and an entry counted but gone from the file (deleted
            // meanwhile) is no entry.
            if (m_wordNum > m_queued)
                return false;
            m_readAhead = m_list.readEntries(m_wordNum, 1);
            if (m_readAhead.isEmpty()) {
                ++m_wordNum;
                read.blank = true;
                continue;
            }
        }
        if (m_readAhead.isEmpty())
            m_readAhead = m_list.readEntries(m_wordNum, kReadAhead);
        if (m_readAhead.isEmpty() && m_list.changed()) {
            stopForFile(QStringLiteral("the list %1 changed while it was read")
                            .arg(QDir::toNativeSeparators(m_list.path())));
            return false;
        }
        if (m_readAhead.isEmpty()) { // past the last entry: a later run resumes here
            m_endOfList = true;
            showProgress();
            return false;
        }
        entry = m_readAhead.takeFirst();
        number = m_wordNum++;
        read = readListEntry(entry);
    } while (read.blank);
    job->number = number;
    job->entry = entry;
    job->name = read.name;
    if (read.name.isEmpty())
        job->reason = NoVerdictReason::neverSent(read.fault);
    ++m_totals.read;
    return true;
}

void CheckRun::pumpContinuous() {
    while (m_running) {
        if (launchConfirmation())
            continue;
        if (!m_retries.empty()) {
            // Retries go first: new entries wait behind them.
            const Job &job = m_retries.front();
            const int w = freeSlot(m_servers.otherChannel(job.lastChannel));
            if (w < 0)
                return;
            Job retry = m_retries.front();
            m_retries.pop_front();
            ++m_totals.retries;
            launch(w, retry);
            continue;
        }
        const int w = freeSlot(-1);
        if (w < 0)
            return;
        Job job;
        if (!takeForRegistry(&job))
            return;
        launch(w, job);
    }
}

// Reads the next entry that can go out as a query; the others go to the
// unchecked file on the way. False at the end of the list.
bool CheckRun::nextSendableJob(Job *job) {
    while (m_running && nextJob(job)) {
        if (job->name.isEmpty()) {
            reportUnchecked({job->entry}, {job->reason}, job->number);
        } else if (m_askedNames.contains(job->name)) {
            ++m_totals.repeats; // decided or being asked already
        } else {
            m_askedNames.insert(job->name);
            if (!takenByZone(*job) && !takenByHistory(*job))
                return true;
            if (++m_zoneBatch >= kZoneBatch) { // the rest from the event loop
                schedulePump();
                return false;
            }
            continue;
        }
        writePosition();
    }
    return false;
}

// Reads entries ahead into the DNS pre-filter while few names wait for the
// registry and the lookups have room.
void CheckRun::feedDns() {
    if (m_dns)
        m_dns->feed([this](Job *job) { return nextSendableJob(job); });
}

// The next name for a registry slot that may query now: without DNS the next
// entry; with it, a name DNS has sent on, else the oldest one still being
// looked up.
bool CheckRun::takeForRegistry(Job *job) {
    if (!m_dns)
        return nextSendableJob(job);
    feedDns();
    return m_dns->take(job);
}

void CheckRun::onDelegated(const QString &name) {
    if (!m_running)
        return;
    ++m_totals.dns;
    CheckOutcome outcome;
    outcome.name = name;
    outcome.result = CheckOutcome::Result::Taken;
    outcome.decidedBy = DecidedBy::Dns;
    fileVerdict(outcome);
    if (!m_running)
        return; // a handler of `verdict` stopped the run
    writePosition();
    showProgress();
    schedulePump();
}

namespace {

// The outcome of an entry found taken before anything is asked about it.
CheckOutcome takenUnasked(const CheckJob &job, DecidedBy decidedBy) {
    CheckOutcome outcome;
    outcome.entry = job.entry;
    outcome.name = job.name;
    outcome.result = CheckOutcome::Result::Taken;
    outcome.decidedBy = decidedBy;
    return outcome;
}

} // namespace

// A name of the zone is delegated: taken, with nothing asked.
bool CheckRun::takenByZone(const Job &job) {
    if (m_zones.isEmpty() || !m_zones.contains(job.name))
        return false;
    ++m_totals.zone;
    fileVerdict(takenUnasked(job, DecidedBy::Zone));
    if (m_running)
        writePosition();
    return true;
}

void CheckRun::openWave() {
    if (m_waveOpen)
        return;
    // Nothing to ask but confirmations not yet due: the wave opens at a
    // later tick instead of opening empty ones one after the other.
    if (m_endOfList && m_retries.empty() && (!m_dns || m_dns->isEmpty()) && !confirmationDue())
        return;
    if (freeSlot(-1) < 0)
        return; // every channel paused: the wave opens when one resumes
    m_waveOpen = true;
    m_waveOpened = 0;
    m_waveDone = 0;
    m_waveTicks = 0;
    emit waveStarted(m_wordNum);
    // Confirmations first, then retries, then new entries, while the channels
    // have room.
    while (m_running && launchConfirmation())
        ++m_waveOpened;
    while (m_running && !m_retries.empty()) {
        const Job &job = m_retries.front();
        const int w = freeSlot(m_servers.otherChannel(job.lastChannel));
        if (w < 0)
            break;
        Job retry = job;
        m_retries.pop_front();
        ++m_totals.retries;
        ++m_waveOpened;
        launch(w, retry);
    }
    while (m_running && m_retries.empty()) {
        const int w = freeSlot(-1);
        if (w < 0)
            break;
        Job job;
        if (!takeForRegistry(&job))
            break;
        ++m_waveOpened;
        launch(w, job);
    }
    feedDns();
    if (m_running && m_waveDone >= m_waveOpened)
        endWave();
}

// A slot on a channel that may take a name now (see RunChannels::freeSlot);
// -1 for none.
int CheckRun::freeSlot(int preferredChannel) const {
    return m_servers.freeSlot(preferredChannel, -1, [this](int channel) {
        const ChannelWatch &watch = m_watch.at(channel);
        return !watch.reachability.isUnreachable() && !watch.canary.holdsNames();
    });
}

void CheckRun::launch(int n, Job job) {
    const int channel = m_servers.channelOf(n);
    if (!job.canary)
        m_watch[channel].canary.noteName();
    ++job.attempts;
    job.lastChannel = channel;
    m_servers.take(n, job);
    writePosition();
    showProgress();
    if (!job.canary)
        emit queryLaunched(job.name);
    // A second answer about a name comes from elsewhere than the first.
    m_servers.send(n, job.confirming && job.freeChannel == channel);
}

void CheckRun::onAnswered(int n, bool free) {
    if (!m_running || !m_servers.isBusy(n))
        return;
    const int channel = m_servers.channelOf(n);
    Job job = m_servers.endWithVerdict(n);
    m_watch[channel].reachability.noteVerdict();
    if (job.canary) {
        onCanaryEnded(channel, job.name, free ? Verdict::Free : Verdict::Taken);
        return;
    }
    if (free && m_options.confirmFree && !job.confirming) {
        // One "free" is not enough: the name waits for a second answer, and
        // the position stays before it.
        job.confirming = true;
        job.attempts = 0;
        job.freeChannel = channel;
        job.freeTick = m_ticks;
        job.reason = NoVerdictReason();
        m_confirms.push_back(job);
    } else {
        m_filingEntry = job.number;
        CheckOutcome outcome;
        outcome.entry = job.entry;
        outcome.name = job.name;
        outcome.result = free ? CheckOutcome::Result::Free : CheckOutcome::Result::Taken;
        outcome.decidedBy = DecidedBy::Channel;
        outcome.channel = &m_servers.kind(channel);
        outcome.server = m_servers.server(channel);
        outcome.disagreed = job.confirming && !free;
        fileVerdict(outcome);
        m_filingEntry = -1;
        if (!m_running)
            return; // a handler of `verdict` stopped the run
    }
    writePosition();
    showProgress();
    if (m_waveOpen && ++m_waveDone >= m_waveOpened)
        endWave();
    schedulePump();
}

// A name found taken not long ago: taken, with nothing asked.
bool CheckRun::takenByHistory(const Job &job) {
    if (!m_takenRecently || !m_takenRecently(job.name))
        return false;
    ++m_totals.history;
    fileVerdict(takenUnasked(job, DecidedBy::History));
    if (m_running)
        writePosition();
    return true;
}

void CheckRun::fileVerdict(const CheckOutcome &outcome) {
    const QString &name = outcome.name;
    const bool free = outcome.isFree();
    if (outcome.disagreed) {
        ++m_totals.disagreed;
        emit answersDisagreed(name);
    }
    if (free) {
        m_results->addFreeName(name);
        ++m_totals.free;
    } else {
        m_results->addTakenName(name);
        ++m_totals.taken;
    }
    // A free-name list at its limit is saved to the overflow files and the
    // lists start again empty (ResultLists signals overflowed()). Names
    // found on pages join the lists without it.
    if (!m_readsQueue)
        m_results->applyOverflowRule();
    // The verdict is told before the position moves past its entry.
    emit verdict(name, free);
    emit decided(outcome);
}

void CheckRun::onNoVerdict(int n, const NoVerdictReason &why, int retryAfter) {
    if (!m_running || !m_servers.isBusy(n))
        return;
    const int channel = m_servers.channelOf(n);
    // The query let out alone after a pause, turned away as those before it:
    // the server still holds the run back, which tells nothing of the name.
    const bool stillHeldBack = m_servers.isProbe(n) && why.isTurnedAway();
    Job job = m_servers.endWithoutVerdict(n, why, retryAfter);
    if (stillHeldBack)
        --job.attempts;
    const NoVerdictReason reason = job.reason;
    if (job.canary) {
        onCanaryEnded(channel, job.name, Verdict::None);
        noteConnection(channel, reason);
        return;
    }
    attemptFailed(job);
    showProgress();
    if (m_waveOpen && ++m_waveDone >= m_waveOpened)
        endWave();
    schedulePump();
    noteConnection(channel, reason);
}

// A server that cannot be reached is asked no more; with none left the run
// stops.
void CheckRun::noteConnection(int channel, const NoVerdictReason &reason) {
    const ChannelKind &kind = m_servers.kind(channel);
    ServerReachability &reachability = m_watch[channel].reachability;
    if (!reachability.noteNoVerdict(reason))
        return;
    if (reachability.isNoRegistry()) {
        const QString server = kind.serverName(m_options, m_endpoint);
        NoVerdictReason never;
        never.kind = NoVerdictReason::Kind::NeverRegistryAnswer;
        dropChannel(channel, ServerReachability::junkText(server), never);
        return;
    }
    dropChannel(channel, kind.unreachableText(m_options, m_endpoint, reason), reason);
}

// Canaries go out first on every channel that has one due and room for it.
void CheckRun::launchCanaries() {
    for (int c = 0; c < m_watch.size(); ++c) {
        while (m_running && m_watch[c].canary.hasDue() &&
               !m_watch[c].reachability.isUnreachable()) {
            const int w = m_servers.freeSlotOn(c);
            if (w < 0)
                break;
            Job job;
            job.canary = true;
            job.name = job.entry = m_watch[c].canary.takeDue();
            launch(w, job);
        }
    }
}

// A canary's query ended. Free: the channel's server is no registry, and it
// is dropped with every name it holds; taken, or no verdict (asked again
// later), changes nothing else. Canaries are never filed nor counted.
void CheckRun::onCanaryEnded(int channel, const QString &canary, Verdict verdict) {
    ChannelWatch &watch = m_watch[channel];
    const ChannelKind &kind = m_servers.kind(channel);
    if (verdict == Verdict::Free) {
        if (!watch.reachability.noteCanaryFree())
            return;
        // Answers still due from this server are not to be believed: its
        // names go back to be asked elsewhere, their attempt not counted.
        for (int n = 0; n < m_servers.slotCount(); ++n) {
            if (m_servers.channelOf(n) != channel || !m_servers.isBusy(n))
                continue;
            Job job = m_servers.abandon(n);
            if (!job.canary) {
                --job.attempts;
                m_retries.push_front(job);
                if (m_waveOpen)
                    ++m_waveDone;
            }
        }
        const QString server = kind.serverName(m_options, m_endpoint);
        NoVerdictReason reason;
        reason.kind = NoVerdictReason::Kind::CallsCanaryFree;
        dropChannel(
            channel,
            ServerReachability::canaryText(server, canary, QLatin1String(kind.serverSetting)),
            reason);
        if (m_waveOpen && m_waveDone >= m_waveOpened)
            endWave();
        showProgress();
    } else {
        watch.canary.ended(canary, verdict == Verdict::Taken);
    }
    schedulePump();
}

// Asks `channel` no more, and tells why; with no channel left the run stops,
// its names left to the unchecked file for `reason`.
void CheckRun::dropChannel(int channel, const QString &text, const NoVerdictReason &reason) {
    m_droppedNoRegistry = m_droppedNoRegistry || m_watch[channel].reachability.isNoRegistry();
    m_unreachableTexts << text;
    bool anyLeft = false;
    for (const ChannelWatch &other : std::as_const(m_watch))
        anyLeft = anyLeft || !other.reachability.isUnreachable();
    if (!anyLeft) {
        m_stoppedUnreachable = true;
        m_leftoverReason = reason;
        schedulePump(); // the run stops from the event loop
    }
    emit serverUnreachable(text);
}

// The attempt of a busy slot is given up (its time is over).
void CheckRun::endAttempt(int n) {
    if (m_servers.isBusy(n)) // an earlier one may have ended the run
        attemptFailed(
            m_servers.endWithoutVerdict(n, NoVerdictReason(NoVerdictReason::Kind::NoAnswerInTime)));
}

void CheckRun::attemptFailed(const Job &job) {
    if (job.canary) {
        if (job.lastChannel >= 0 && job.lastChannel < m_watch.size())
            m_watch[job.lastChannel].canary.ended(job.name, false);
        return;
    }
    if (job.attempts >= m_options.attempts) {
        NoVerdictReason reason = job.reason;
        if (job.confirming) // one "free" alone files nothing
            reason = NoVerdictReason{NoVerdictReason::Kind::FreeNotConfirmed};
        reportUnchecked({job.entry}, {reason}, job.number);
        writePosition();
        return;
    }
    if (job.confirming)
        m_confirms.push_back(job);
    else
        m_retries.push_back(job);
}

// The channel that may give `job` its second answer now: the other channel
// while it can be reached, else the one that answered free, on a new
// connection and at least a whole tick after that answer. -1: not yet.
int CheckRun::confirmingChannel(const Job &job) const {
    for (int c = m_servers.otherChannel(job.freeChannel); c >= 0 && c != job.freeChannel;
         c = m_servers.otherChannel(c)) {
        if (!m_watch[c].reachability.isUnreachable())
            return c;
    }
    return m_ticks >= job.freeTick + 2 ? job.freeChannel : -1;
}

bool CheckRun::confirmationDue() const {
    for (const Job &job : m_confirms) {
        if (confirmingChannel(job) >= 0)
            return true;
    }
    return false;
}

// Sends the first confirmation that is due and whose channel has a free slot
// that may query now; false when none can go.
bool CheckRun::launchConfirmation() {
    for (auto it = m_confirms.begin(); it != m_confirms.end(); ++it) {
        const int channel = confirmingChannel(*it);
        if (channel < 0)
            continue;
        const int w = freeSlot(channel);
        if (w < 0 || m_servers.channelOf(w) != channel)
            continue;
        Job job = *it;
        m_confirms.erase(it);
        ++m_totals.confirmations;
        launch(w, job);
        return true;
    }
    return false;
}

void CheckRun::onQueryStarted(int n, const QString &query) {
    if (!m_running)
        return;
    const int channel = m_servers.channelOf(n);
    if (m_servers.kind(channel).reachedAtQuery)
        m_watch[channel].reachability.noteReached();
    emit queryStarted(m_servers.channelCount() > 1 ? n : m_servers.indexInChannel(n), query,
                      m_servers.isSlowed(channel));
}

void CheckRun::onTick() {
    if (!m_running) {
        m_tickTimer->stop();
        return;
    }
    ++m_ticks;
    if (m_options.scheduling == RunOptions::Scheduling::Waves) {
        if (m_waveOpen && ++m_waveTicks >= kNameLimitTicks)
            endWave();
    } else {
        const QVector<int> overTime = m_servers.tick(kNameLimitTicks);
        for (const int n : overTime)
            endAttempt(n);
        if (!overTime.isEmpty())
            showProgress();
    }
    for (ChannelWatch &watch : m_watch)
        watch.canary.tick();
    syncPosition(false);
    schedulePump(); // another asker may have freed room on a shared server
}

void CheckRun::endWave() {
    m_waveOpen = false;
    m_waveTicks = 0;
    for (int n = 0; n < m_servers.slotCount(); ++n)
        endAttempt(n);
    showProgress();
    syncPosition(true);
    schedulePump();
}

void CheckRun::maybeFinish() {
    if (m_running && m_endOfList && m_retries.empty() && m_confirms.empty() &&
        (!m_dns || m_dns->isEmpty()) && !m_waveOpen && m_servers.busyCount() == 0)
        finish(true);
}

void CheckRun::stop() {
    m_stopping = true;
    finish(false);
    m_stopping = false;
}

void CheckRun::finish(bool endOfList) {
    if (!m_running)
        return;
    // Stopped for a file: the names still open are not sent to the
    // unchecked file (it may be the file that failed) but saved as open with
    // the position, so the next run asks them first.
    // So are they when the user stops a run that keeps them open.
    // A queue keeps no position: what it leaves goes to the unchecked file.
    const bool keepOnStop =
        m_stopping && m_keepOpenOnStop && !m_stoppedUnreachable && !m_readsQueue;
    const bool keepPosition = (!m_fileProblem.isEmpty() && !m_readsQueue) || keepOnStop;
    if (keepPosition && (m_position.hasWritten() || keepOnStop))
        writePosition();
    m_running = false;
    m_tickTimer->stop();
    m_pumpTimer->stop();
    m_waveOpen = false;
    QVector<Job> left;
    for (int n = 0; n < m_servers.slotCount(); ++n) {
        const bool busy = m_servers.isBusy(n);
        const Job job = m_servers.abandon(n);
        if (busy && !job.canary)
            left << job;
    }
    left.append(QVector<Job>(m_retries.begin(), m_retries.end()));
    m_retries.clear();
    left.append(QVector<Job>(m_confirms.begin(), m_confirms.end()));
    m_confirms.clear();
    if (m_dns)
        left.append(m_dns->takeAll());
    addQueuedLeft(&left);
    std::sort(left.begin(), left.end(),
              [](const Job &a, const Job &b) { return a.number < b.number; });
    QStringList entries;
    QVector<NoVerdictReason> reasons;
    for (const Job &job : left) {
        entries << job.entry;
        reasons << (job.name.isEmpty() ? job.reason : m_leftoverReason);
    }
    m_keptOpen = keepPosition ? left.size() : 0;
    if (keepPosition) {
        if (!m_fileProblem.isEmpty())
            m_uncheckedFile.dropPending(); // they are asked again from the kept position
    } else {
        reportUnchecked(entries, reasons, left.isEmpty() ? -1 : left.constFirst().number);
        if (m_position.hasWritten()) // nothing handed out, nothing to write
            writePosition();
    }
    syncPosition(true);
    emit stopped(endOfList);
}

// The queue's entries not yet read: a stop leaves them too.
void CheckRun::addQueuedLeft(QVector<Job> *left) {
    if (!m_readsQueue || m_wordNum > m_queued)
        return;
    const QStringList entries =
        m_list.readEntries(m_wordNum, int(qMin<qint64>(m_queued - m_wordNum + 1, INT_MAX)));
    for (int i = 0; i < entries.size(); ++i) {
        const ListEntryName read = readListEntry(entries.at(i));
        if (read.blank || (!read.name.isEmpty() && m_askedNames.contains(read.name)))
            continue;
        Job job;
        job.number = m_wordNum + i;
        job.entry = entries.at(i);
        job.name = read.name;
        if (read.name.isEmpty())
            job.reason = NoVerdictReason::neverSent(read.fault);
        else
            m_askedNames.insert(read.name);
        ++m_totals.read;
        *left << job;
    }
    m_readAhead.clear();
    m_wordNum = m_queued + 1;
}

qint64 CheckRun::savedPosition() const {
    return m_position.hasWritten() ? m_position.written() : m_wordNum;
}

qint64 CheckRun::safePosition() const {
    qint64 position = m_wordNum;
    for (const Job &job : m_servers.busyJobs()) {
        if (!job.canary)
            position = qMin(position, job.number);
    }
    for (const Job &job : m_retries)
        position = qMin(position, job.number);
    for (const Job &job : m_confirms)
        position = qMin(position, job.number);
    if (m_firstUnsaved > 0)
        position = qMin(position, m_firstUnsaved);
    return m_dns ? m_dns->firstNumber(position) : position;
}

// The position saved while the run goes: the next entry not handed out (or
// the first whose outcome could not be saved), and the entries before it
// still open.
void CheckRun::writePosition() {
    if (m_readsQueue)
        return;
    qint64 position = m_wordNum;
    if (m_firstUnsaved > 0)
        position = qMin(position, m_firstUnsaved);
    QVector<qint64> open;
    for (const Job &job : m_servers.busyJobs()) {
        if (!job.canary && job.number < position)
            open << job.number;
    }
    // Names waiting to be asked again, or for the answer that confirms a
    // "free", are open too.
    for (const std::deque<Job> *queue : {&m_retries, &m_confirms}) {
        for (const Job &job : *queue) {
            if (job.number < position)
                open << job.number;
        }
    }
    if (m_dns) {
        for (const qint64 n : m_dns->numbers()) {
            if (n < position)
                open << n;
        }
    }
    std::sort(open.begin(), open.end());
    m_position.write(position, open);
    if (m_position.syncFailed())
        onWriteFailed(m_settings->fileName(), QStringLiteral("the settings could not be saved"));
}

void CheckRun::syncPosition(bool force) {
    if (m_readsQueue)
        return;
    if (!m_position.sync(force))
        onWriteFailed(m_settings->fileName(), QStringLiteral("the settings could not be saved"));
}

// A file of the run could not be written: the run stops at once, keeping
// what it could not write in memory and its position before it.
void CheckRun::onWriteFailed(const QString &path, const QString &cause) {
    if (!m_running)
        return;
    if (m_filingEntry > 0 && (m_firstUnsaved < 0 || m_filingEntry < m_firstUnsaved))
        m_firstUnsaved = m_filingEntry;
    stopForFile(QStringLiteral("cannot write %1: %2")
                    .arg(QDir::toNativeSeparators(path),
                         cause.isEmpty() ? QStringLiteral("unknown error") : cause));
}

void CheckRun::stopForFile(const QString &text) {
    if (!m_running || !m_fileProblem.isEmpty())
        return;
    m_fileProblem = text;
    emit fileProblemFound(text);
    m_pumpTimer->stop();
    m_pumpTimer->start(); // the run stops from the event loop
}

// The profile list files the run writes into: reading one of them as the
// list would read the run's own results, or lose the list when it is kept.
bool CheckRun::isOutputFile(const QString &path) const {
    for (ResultList list : {ResultList::Low, ResultList::Mid, ResultList::High}) {
        const QString output = m_results->folder() + QLatin1Char('/') + profileFileStem(list) +
                               m_results->backupStamp() + QStringLiteral(".txt");
        if (sameFileOnDisk(path, output))
            return true;
    }
    return false;
}

void CheckRun::reportUnchecked(QStringList entries, const QVector<NoVerdictReason> &reasons,
                               qint64 firstNumber) {
    if (entries.isEmpty())
        return;
    m_totals.unchecked += entries.size();
    if (!m_uncheckedFile.append(entries)) {
        if (firstNumber > 0 && (m_firstUnsaved < 0 || firstNumber < m_firstUnsaved))
            m_firstUnsaved = firstNumber;
        emit writeFailed(m_uncheckedFile.path(), m_uncheckedFile.error());
        stopForFile(QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_uncheckedFile.path()),
                             m_uncheckedFile.error()));
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString reason = reasons.value(i).text();
        ++m_totals.reasons[reason];
        emit unchecked(entries.at(i), reason);
        CheckOutcome outcome;
        outcome.entry = entries.at(i);
        outcome.reason = reasons.value(i);
        emit decided(outcome);
    }
}

void CheckRun::showProgress() {
    // Told on every query: made only when someone listens (the command line
    // reads progress() when it draws its line).
    if (m_running && isSignalConnected(QMetaMethod::fromSignal(&CheckRun::progressChanged)))
        emit progressChanged(progress());
}

RunProgress CheckRun::progress() const {
    RunProgress p;
    p.nextEntry = m_wordNum;
    p.entryCount = m_wordMax;
    p.inFlight = m_servers.busyCount();
    p.listEnded = m_endOfList;
    p.dnsPrefilter = m_dns != nullptr;
    p.takenByDns = m_totals.dns;
    p.zoneIndex = !m_zones.isEmpty();
    p.takenByZone = m_totals.zone;
    p.takenByHistory = m_totals.history;
    p.pacing = m_servers.pacing();
    return p;
}

void CheckRun::showPacing(const ChannelPacing::State &state) {
    if (m_running)
        emit pacingChanged(state);
}

QVector<ChannelPacing::State> CheckRun::pacing() const {
    return m_servers.pacing();
}
