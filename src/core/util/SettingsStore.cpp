#include "core/util/SettingsStore.h"

#include "core/util/Branding.h"

#include <QSettings>

const QString SettingsStore::kApplication = QStringLiteral("Tarvello");

namespace {
QString settingsKey(const QString &key) {
    return QStringLiteral("Settings/") + key;
}
} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    sync();
}

QSettings &SettingsStore::settingsFor(const QString &application) const {
    auto &slot = m_settings[application];
    if (!slot)
        slot = std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope, kApplication,
                                           application);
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
