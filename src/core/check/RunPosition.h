#pragma once

#include <QElapsedTimer>
#include <QString>

class SettingsStore;

// Keeps a check run's position in the settings store: under the list's
// position key if it has one, and under "wordNumber". A position is written
// when it moves; the store goes to disk at most every kSyncEveryMs, or when
// asked to.
class RunPosition {
public:
    static constexpr qint64 kSyncEveryMs = 250;

    explicit RunPosition(SettingsStore *settings) : m_settings(settings) {}

    // The settings key under which this list's position is kept ("" for none).
    void setKey(const QString &key) { m_key = key; }
    // Forgets what was written: a new run starts.
    void reset();
    // A position has been written since reset().
    bool hasWritten() const { return m_written >= 0; }
    void write(qint64 position);
    // Puts a written position on disk; unless `force`, not more often than
    // every kSyncEveryMs.
    void sync(bool force);

private:
    SettingsStore *m_settings;
    QString m_key;
    qint64 m_written = -1;
    bool m_dirty = false;
    QElapsedTimer m_sinceSync;
};
