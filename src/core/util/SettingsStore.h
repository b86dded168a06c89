#pragma once

#include "core/util/SettingsTable.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QSettings;

// The per-user settings store: text values addressed by application name,
// section and key. Every key of the program lives in section "Settings"; the
// application is "Tarvello" except for showHelp (see versionProductName()).
//
// One store object keeps its QSettings open, so writing a position after every
// list entry costs a hash update, not a file write; sync() flushes to disk.
class SettingsStore {
public:
    static const QString kApplication; // "Tarvello"

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // A key of the settings table: its value, or its default when the file
    // has none.
    QString value(Setting key) const;
    void setValue(Setting key, const QString &value);
    bool contains(Setting key) const;

    QString read(const QString &key, const QString &defaultValue = QString()) const;
    void write(const QString &key, const QString &value);
    bool contains(const QString &key) const;

    QString readFor(const QString &application, const QString &key,
                    const QString &defaultValue = QString()) const;
    void writeFor(const QString &application, const QString &key, const QString &value);

    // Puts every change on disk; false when a settings file could not be
    // written.
    bool sync();
    QString fileName() const;

    // The WHOIS endpoint: the value WhoisHost, "host" or "host:port".
    QString whoisHost() const { return value(Setting::WhoisHost); }

private:
    QSettings &settingsFor(const QString &application) const;
    mutable QHash<QString, std::shared_ptr<QSettings>> m_settings;
};
