#include "core/check/CheckRun.h"

#include "core/names/NameCleaning.h"
#include "core/check/WhoisSlot.h"
#include "core/results/ResultLists.h"
#include "core/util/SettingsStore.h"

#include <QTimer>

CheckRun::CheckRun(ResultLists *results, SettingsStore *settings, QObject *parent)
    : QObject(parent), m_results(results), m_settings(settings), m_waveTimer(new QTimer(this)),
      m_nextWave(new QTimer(this)) {
    m_waveTimer->setInterval(1000);
    connect(m_waveTimer, &QTimer::timeout, this, &CheckRun::onWaveTick);
    m_nextWave->setSingleShot(true);
    m_nextWave->setInterval(0);
    connect(m_nextWave, &QTimer::timeout, this, &CheckRun::startWave);
    for (int i = 0; i < kWaveWidth; ++i) {
        auto *slot = new WhoisSlot(i, this);
        connect(slot, &WhoisSlot::answered, this, &CheckRun::onSlotAnswered);
        connect(slot, &WhoisSlot::queryStarted, this, [this](int index, const QString &query) {
            if (!m_running)
                return;
            emit connectionStatusChanged(
                QStringLiteral("connecting(%1): - Search String: %2").arg(index).arg(query));
            // Once every query of the wave is out, the wave only waits for
            // answers: a good moment to put the position on disk.
            if (++m_queriesSent == m_slotsOpened - m_slotsDone)
                syncPosition();
        });
        m_slots.append(slot);
    }
    m_slotEntries.resize(kWaveWidth);
}

CheckRun::~CheckRun() {
    m_running = false;
    for (WhoisSlot *slot : std::as_const(m_slots))
        slot->close();
}

void CheckRun::setEndpoint(const WhoisEndpoint &endpoint) {
    m_endpoint = endpoint;
    for (WhoisSlot *slot : std::as_const(m_slots))
        slot->setEndpoint(endpoint);
}

void CheckRun::setTickInterval(int ms) {
    m_waveTimer->setInterval(ms);
    for (WhoisSlot *slot : std::as_const(m_slots))
        slot->setTickInterval(ms);
}

void CheckRun::setListPath(const QString &path) {
    m_list.setPath(path);
}

bool CheckRun::start(qint64 firstEntry, qint64 entryCount) {
    if (m_running)
        return false;
    m_running = true;
    m_totals = Totals();
    m_results->zeroCounters();
    m_wordNum = firstEntry;
    m_wordMax = entryCount;
    startWave();
    return true;
}

void CheckRun::startWave() {
    if (!m_running)
        return;
    m_endOfList = false;
    m_slotsOpened = 0;
    m_slotsDone = 0;
    m_queriesSent = 0;
    m_waveTicks = 0;
    m_waveTimer->start();
    emit waveStarted(m_wordNum);
    // The wave's entries in one read of the list.
    const QStringList entries = m_list.readEntries(m_wordNum, kWaveWidth);
    for (int i = 0; i < kWaveWidth && m_running; ++i) {
        const QString entry = entries.value(i, CandidateList::kEndMarker);
        ++m_wordNum;
        if (m_wordNum <= m_wordMax)
            emit entryStatusChanged(QStringLiteral("%1 of %2").arg(m_wordNum).arg(m_wordMax));
        emit openConnectionsChanged(m_wordNum > m_wordMax
                                        ? QStringLiteral("Open: Closing connections...")
                                        : QStringLiteral("Open: %1").arg(kWaveWidth - m_slotsDone));
        if (entry == CandidateList::kEndMarker) {
            m_endOfList = true;
            --m_wordNum; // the marker is not an entry: a later run resumes here
            break;
        }
        writePosition();
        m_positionSynced = false;
        ++m_totals.read;
        ++m_slotsOpened;
        // An over-long entry is refused before any cleaning work.
        const QString name = isOverlongEntry(entry) ? QString() : prepareQueryName(entry);
        if (name.isNull() || !isSendableName(name)) {
            ++m_slotsDone;
            reportUnchecked({entry});
            continue;
        }
        m_slotEntries[i] = entry;
        m_slots[i]->open(name);
    }
    if (m_running && m_slotsDone >= m_slotsOpened)
        endWave();
}

void CheckRun::syncPosition() {
    // Putting the settings on disk costs milliseconds (an fsync): once a wave.
    if (m_positionSynced)
        return;
    m_settings->sync();
    m_positionSynced = true;
}

void CheckRun::reportUnchecked(const QStringList &entries) {
    if (entries.isEmpty())
        return;
    m_totals.unchecked += entries.size();
    m_uncheckedFile.append(entries);
    for (const QString &entry : entries)
        emit unchecked(entry);
}

void CheckRun::writePosition() {
    const QString next = QString::number(m_wordNum);
    if (!m_positionKey.isEmpty())
        m_settings->write(m_positionKey, next);
    m_settings->write(QStringLiteral("wordNumber"), next);
}

void CheckRun::onSlotAnswered(int index, const QString &name, bool free) {
    if (!m_running)
        return;
    if (free) {
        m_results->addFreeName(name);
        ++m_totals.free;
    } else {
        m_results->addTakenName(name);
        ++m_totals.taken;
    }
    // A free-name list at its limit is saved to the overflow files and the
    // lists start again empty (ResultLists signals overflowed()).
    m_results->applyOverflowRule();
    m_slotEntries[index].clear();
    emit verdict(name, free);
    if (!m_running)
        return; // a handler of `verdict` stopped the run
    if (++m_slotsDone >= m_slotsOpened)
        endWave();
}

void CheckRun::onWaveTick() {
    if (!m_running) {
        m_waveTimer->stop();
        return;
    }
    if (++m_waveTicks < kWaveLimitTicks)
        return;
    endWave();
}

void CheckRun::closeSlots() {
    QStringList unanswered;
    for (WhoisSlot *slot : std::as_const(m_slots)) {
        if (slot->isBusy())
            unanswered << m_slotEntries[slot->index()];
        slot->close();
        m_slotEntries[slot->index()].clear();
    }
    reportUnchecked(unanswered);
}

void CheckRun::endWave() {
    m_waveTimer->stop();
    m_waveTicks = 0;
    closeSlots();
    syncPosition();
    if (m_endOfList) {
        finish(true);
        return;
    }
    // The next wave opens from the event loop, not from inside the socket or
    // timer handler that ended this one, so calls never nest.
    if (m_running)
        m_nextWave->start();
}

void CheckRun::stop() {
    finish(false);
}

void CheckRun::finish(bool endOfList) {
    if (!m_running)
        return;
    m_running = false;
    m_waveTimer->stop();
    m_nextWave->stop();
    m_waveTicks = 0;
    closeSlots();
    syncPosition();
    emit entryStatusChanged(QStringLiteral("Entry Status"));
    emit openConnectionsChanged(QStringLiteral("Open Connections"));
    emit connectionStatusChanged(QStringLiteral("Connection Status"));
    emit stopped(endOfList);
}
