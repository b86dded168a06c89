#pragma once

#include "core/lists/CandidateList.h"
#include "core/lists/UncheckedFile.h"
#include "core/check/WhoisEndpoint.h"

#include <QObject>
#include <QVector>

class QTimer;
class ResultLists;
class SettingsStore;
class WhoisSlot;

// A check run: takes the entries of a candidate list in order and has each
// checked over WHOIS, in waves of `waveWidth` connection slots.
//
// A wave reads the next entries, opens one slot for each and ends when every
// slot it opened has reported, or at the `waveLimitTicks`-th tick of the wave
// timer; slots still waiting then are closed without a verdict. The next wave
// opens at once. The run stops itself at the end of the wave that found the end
// of the list.
//
// After each entry handed to a slot, the number of the next entry is written
// to the settings store under the list's position key (if it has one) and
// under "wordNumber".
class CheckRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaveWidth = 25;
    static constexpr int kWaveLimitTicks = 30;

    CheckRun(ResultLists *results, SettingsStore *settings, QObject *parent = nullptr);
    ~CheckRun() override;

    void setEndpoint(const WhoisEndpoint &endpoint);
    void setTickInterval(int ms);
    void setListPath(const QString &path);
    QString listPath() const { return m_list.path(); }
    // The settings key under which this list's position is kept ("" for none).
    void setPositionKey(const QString &key) { m_positionKey = key; }
    // Where entries that end without a verdict are appended ("" for nowhere).
    // A run never appends to the list it reads: start() then picks a fresh
    // file beside it (UncheckedFile::keepApartFrom()); uncheckedPath() tells.
    void setUncheckedPath(const QString &path) { m_uncheckedFile.setPath(path); }
    QString uncheckedPath() const { return m_uncheckedFile.path(); }

    // Starts checking at entry `firstEntry` (1-based); `entryCount` is used for
    // the status texts only. Returns false when a run is already going.
    bool start(qint64 firstEntry, qint64 entryCount);
    // Stops the run: every slot is closed, late answers change nothing.
    void stop();

    bool isRunning() const { return m_running; }
    qint64 nextEntry() const { return m_wordNum; }

    struct Totals {
        qint64 read = 0;      // entries handed out
        qint64 free = 0;      // verdicts "free"
        qint64 taken = 0;     // verdicts "taken"
        qint64 unchecked = 0; // handed out, ended without a verdict
    };
    Totals totals() const { return m_totals; }

signals:
    void entryStatusChanged(const QString &text);      // status panel 1
    void openConnectionsChanged(const QString &text);  // status panel 2
    void connectionStatusChanged(const QString &text); // status panel 3
    // A verdict was filed in the result lists.
    void verdict(const QString &name, bool free);
    // An entry was handed out and ended without a verdict (wave limit, stop, a
    // name that cannot be sent). `entry` is the list entry as read.
    void unchecked(const QString &entry);
    // Appending to the unchecked file `path` failed; the entries are kept and
    // go out with the next append.
    void writeFailed(const QString &path);
    // A wave is about to open (for progress displays).
    void waveStarted(qint64 firstEntry);
    // The run has stopped: by stop(), or by itself at the end of the list
    // (`endOfList` true).
    void stopped(bool endOfList);

private:
    void startWave();
    void endWave();
    void onSlotAnswered(int index, const QString &name, bool free);
    void onWaveTick();
    void closeSlots();
    void finish(bool endOfList);
    void writePosition();
    void syncPosition();
    void reportUnchecked(const QStringList &entries);

    ResultLists *m_results;
    SettingsStore *m_settings;
    CandidateList m_list;
    WhoisEndpoint m_endpoint;
    QString m_positionKey;
    QVector<WhoisSlot *> m_slots;
    QVector<QString> m_slotEntries; // the list entry each busy slot is checking
    QTimer *m_waveTimer;
    QTimer *m_nextWave;

    bool m_running = false;
    qint64 m_wordNum = 1;
    qint64 m_wordMax = 0;
    int m_slotsOpened = 0;
    int m_slotsDone = 0;
    int m_waveTicks = 0;
    bool m_endOfList = false;
    int m_queriesSent = 0;
    bool m_positionSynced = true;
    UncheckedFile m_uncheckedFile;
    Totals m_totals;
};
