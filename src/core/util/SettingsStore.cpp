/*
 * Keeps one QSettings per application name, opened on first use and held open, so reads and writes
 * go to memory until a flush. Every key sits under the Settings group, and keys of the settings
 * table take their application and default from their table row. A before-sync hook runs ahead of
 * each flush, whether the flush comes from sync() or from QSettings' own UpdateRequest, which an
 * event filter sees.
 */
#include "core/util/SettingsStore.h"

#include "core/util/Branding.h"

#include <QEvent>
#include <QSettings>

const QString SettingsStore::kApplication = QStringLiteral("Tarvello");

namespace {
QString settingsKey(const QString &key) {
    return QStringLiteral("Settings/") + key;
}

// QSettings writes its changes to disk on an UpdateRequest it posts to itself.
class SyncWatch : public QObject {
public:
    explicit SyncWatch(const std::function<void()> *hook) : m_hook(hook) {}
    // Returns the base result, false, so QSettings still handles the event and writes after the
    // hook has run.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::UpdateRequest && *m_hook)
            (*m_hook)();
        return QObject::eventFilter(watched, event);
    }

private:
    // Points at the store's hook member, so a later setBeforeSync is seen without installing the
    // filter again.
    const std::function<void()> *m_hook;
};

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    m_beforeSync = nullptr; // its owner may be gone already
    sync();
}

void SettingsStore::setBeforeSync(std::function<void()> hook) {
    m_beforeSync = std::move(hook);
    // The filter is made once. It is installed here on the QSettings already open, and settingsFor
    // installs it on those opened later.
    if (!m_syncWatch) {
        m_syncWatch = std::make_unique<SyncWatch>(&m_beforeSync);
        for (auto &s : m_settings)
            s->installEventFilter(m_syncWatch.get());
    }
}

QSettings &SettingsStore::settingsFor(const QString &application) const {
    auto &slot = m_settings[application];
    if (!slot) {
        // INI files in the user's scope, with kApplication as organization and one file per
        // application name.
        slot = std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope, kApplication,
                                           application);
        if (m_syncWatch)
            slot->installEventFilter(m_syncWatch.get());
    }
    return *slot;
}

QString SettingsStore::read(const QString &key, const QString &defaultValue) const {
    return readFor(kApplication, key, defaultValue);
}

void SettingsStore::write(const QString &key, const QString &value) {
    writeFor(kApplication, key, value);
}

bool SettingsStore::contains(const QString &key) const {
    return settingsFor(kApplication).contains(settingsKey(key));
}

QString SettingsStore::readFor(const QString &application, const QString &key,
                               const QString &defaultValue) const {
    return settingsFor(application).value(settingsKey(key), defaultValue).toString();
}

void SettingsStore::writeFor(const QString &application, const QString &key, const QString &value) {
    settingsFor(application).setValue(settingsKey(key), value);
}

bool SettingsStore::sync() {
    // The hook runs before any file is flushed. ok turns false if any QSettings reports an error
    // after its sync.
    if (m_beforeSync)
        m_beforeSync();
    bool ok = true;
    for (auto &s : m_settings) {
        s->sync();
        ok = ok && s->status() == QSettings::NoError;
    }
    return ok;
}

QString SettingsStore::fileName() const {
    return settingsFor(kApplication).fileName();
}

namespace {
QString applicationOf(const SettingInfo &info) {
    return info.underVersionName ? versionProductName() : SettingsStore::kApplication;
}
} // namespace

QString SettingsStore::value(Setting key) const {
    const SettingInfo &info = settingInfo(key);
    return readFor(applicationOf(info), info.name, info.defaultValue);
}

void SettingsStore::setValue(Setting key, const QString &value) {
    const SettingInfo &info = settingInfo(key);
    writeFor(applicationOf(info), info.name, value);
}

bool SettingsStore::contains(Setting key) const {
    const SettingInfo &info = settingInfo(key);
    return settingsFor(applicationOf(info)).contains(settingsKey(info.name));
}
