/*
 * Keeps a run's place in its list in the settings. write() stores the position and the open
 * entries below it, and savedOpenEntries() gives them back only for the same list and the same
 * position. Values go into the settings at once, but the store is put on disk at most once every
 * kSyncEveryMs unless sync() is forced. reset() starts that interval's clock.
 */
#include "core/check/RunPosition.h"

#include "core/util/SettingsStore.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

const QString RunPosition::kOpenEntriesKey = settingName(Setting::OpenEntries);
const QString RunPosition::kOpenEntriesListKey = settingName(Setting::OpenEntriesList);

void RunPosition::setList(const QString &path) {
    // However the list is named the next time (relative, through another
    // folder), it is the same list.
    m_list = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void RunPosition::reset() {
    m_written = -1;
    m_open.clear();
    m_dirty = false;
    m_syncFailed = false;
    m_sinceSync.start();
}

void RunPosition::write(qint64 position, const QVector<qint64> &open) {
    // An unchanged state is not written again and does not mark the settings dirty.
    if (position == m_written && open == m_open)
        return;
    m_written = position;
    m_open = open;
    const QString next = QString::number(position);
    if (!m_key.isEmpty())
        m_settings->write(m_key, next);
    m_settings->setValue(Setting::WordNumber, next);
    QString openText;
    if (!open.isEmpty()) {
        // Stored as the position followed by the open entries, so a reader can check they belong
        // to it: position 120 with {98, 105} gives "120 98 105".
        openText = next;
        for (const qint64 n : open)
            openText += QLatin1Char(' ') + QString::number(n);
    }
    m_settings->write(kOpenEntriesKey, openText);
    m_settings->write(kOpenEntriesListKey, open.isEmpty() ? QString() : m_list);
    m_dirty = true;
    sync(false);
}

bool RunPosition::sync(bool force) {
    // Putting the settings on disk costs milliseconds (an fsync): not for
    // every entry.
    if (!m_dirty || (!force && m_sinceSync.elapsed() < kSyncEveryMs))
        return true;
    const bool ok = m_settings->sync();
    // A failed sync leaves the state dirty, so the next call tries again.
    m_dirty = !ok;
    m_syncFailed = !ok;
    m_sinceSync.restart();
    return ok;
}

QVector<qint64> RunPosition::savedOpenEntries(qint64 position) const {
    QVector<qint64> open;
    if (m_list.isEmpty() || m_settings->read(kOpenEntriesListKey) != m_list)
        return open;
    const QStringList parts =
        m_settings->read(kOpenEntriesKey).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.constFirst().toLongLong() != position)
        return open;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const qint64 n = parts.at(i).toLongLong(&ok);
        // Only entries from 1 to position-1 are kept, sorted and without repeats: "120 105 98 98
        // 130" gives {98, 105}.
        if (ok && n >= 1 && n < position)
            open << n;
    }
    std::sort(open.begin(), open.end());
    open.erase(std::unique(open.begin(), open.end()), open.end());
    return open;
}
