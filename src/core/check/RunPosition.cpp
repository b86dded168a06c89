#include "core/check/RunPosition.h"

#include "core/util/SettingsStore.h"

void RunPosition::reset() {
    m_written = -1;
    m_dirty = false;
    m_sinceSync.start();
}

void RunPosition::write(qint64 position) {
    if (position == m_written)
        return;
    m_written = position;
    const QString next = QString::number(position);
    if (!m_key.isEmpty())
        m_settings->write(m_key, next);
    m_settings->write(QStringLiteral("wordNumber"), next);
    m_dirty = true;
    sync(false);
}

void RunPosition::sync(bool force) {
    // Putting the settings on disk costs milliseconds (an fsync): not for
    // every entry.
    if (!m_dirty || (!force && m_sinceSync.elapsed() < kSyncEveryMs))
        return;
    m_settings->sync();
    m_dirty = false;
    m_sinceSync.restart();
}
