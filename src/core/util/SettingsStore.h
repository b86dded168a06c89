#pragma once

#include "core/util/SettingsTable.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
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
    // Runs `hook` each time before the settings go to disk: by sync(), or by
    // QSettings itself from the event loop. What must reach its own files
    // before a saved position does (a crash then resumes after it) goes there.
    void setBeforeSync(std::function<void()> hook);

    // The WHOIS endpoint: the value WhoisHost, "host" or "host:port".
    QString whoisHost() const { return value(Setting::WhoisHost); }

private:
    QSettings &settingsFor(const QString &application) const;
    mutable QHash<QString, std::shared_ptr<QSettings>> m_settings;
    std::function<void()> m_beforeSync;
    std::unique_ptr<QObject> m_syncWatch; // sees QSettings' own syncs
};
