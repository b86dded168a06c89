#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVector>

class SettingsStore;

// Keeps a check run's position in the settings store: under the list's
// position key if it has one, and under "wordNumber". A position is written
// when it moves; the store goes to disk at most every kSyncEveryMs, or when
// asked to.
//
// The position is the next entry not yet handed out. Entries before it that
// are handed out but not finished (being asked, waiting to be asked again,
// at DNS) are kept beside it ("OpenEntries": the position, then their
// numbers; "OpenEntriesList": the list): a run started at that position of
// that list asks them first. So a run killed without warning is resumed
// asking again only the names open then and those finished since the last
// sync, however long one slow name stays open.
class RunPosition {
public:
    static constexpr qint64 kSyncEveryMs = 250;
    static const QString kOpenEntriesKey;     // "OpenEntries"
    static const QString kOpenEntriesListKey; // "OpenEntriesList"

    explicit RunPosition(SettingsStore *settings) : m_settings(settings) {}

    // The settings key under which this list's position is kept ("" for none).
    void setKey(const QString &key) { m_key = key; }
    // The list the position is in (for the open entries).
    void setList(const QString &path);
    // The open entries saved with `position` of this list; none when the
    // saved ones belong to another position or list.
    QVector<qint64> savedOpenEntries(qint64 position) const;
    // Forgets what was written: a new run starts.
    void reset();
    // A position has been written since reset().
    bool hasWritten() const { return m_written >= 0; }
    qint64 written() const { return m_written; }
    void write(qint64 position, const QVector<qint64> &open = {});
    // Puts a written position on disk; unless `force`, not more often than
    // every kSyncEveryMs. False when the settings could not be written.
    bool sync(bool force);
    // The last time the store went to disk, it could not be written.
    bool syncFailed() const { return m_syncFailed; }

private:
    SettingsStore *m_settings;
    QString m_key;
    QString m_list;
    qint64 m_written = -1;
    QVector<qint64> m_open;
    bool m_dirty = false;
    bool m_syncFailed = false;
    QElapsedTimer m_sinceSync;
};
