#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Every settings key the program reads or writes, with its default: the one
// place a key is spelled. The keys stay those of earlier versions, so a
// settings file written by hand or by an older program reads the same.
enum class Setting {
    // Where each list stopped (the next entry), and the entries still open
    // there.
    FullWordNum,
    TwoWordNum,
    ThreeWordNum,
    FourWordNum,
    CustWordNum,
    YahooWordNum,
    GoogleWordNum,
    WordNumber,
    OpenEntries,
    OpenEntriesList,
    // How names are asked.
    WhoisHost,
    CheckVia,
    RdapServer,
    Connections,
    Attempts,
    Scheduling,
    WhoisMaxRate,
    RdapMaxRate,
    DnsPrefilter,
    DnsServer,
    DnsInFlight,
    ConfirmFree,
    ReuseTakenDays,
    UseZone,
    ZoneMaxAgeDays,
    CanaryNames,
    // Files and windows.
    Backup,
    YahooSearchHost,
    GoogleSearchHost,
    SearchExcludedHosts,
    WatcherHomePage,
    WatcherSearchGoogle,
    WatcherSearchBing,
    WatcherSearchDuckDuckGo,
    WatcherSearchYahoo,
    WatcherSearchBrave,
    AskBeforeClear,
    ShowHelp,
};

// What a value is, for the settings dialog and its checks.
enum class SettingKind {
    Kept,        // written by the program itself, not shown for editing
    Switch,      // 1 or 0
    Number,      // a whole number from `lowest` to `highest`
    Choice,      // one of `choices`
    WhoisServer, // "host" or "host:port"
    HostPort,    // "host" or "host:port" of a web server
    Address,     // an http or https address
    Pattern,     // an address pattern holding "{query}"
    DnsServers,  // resolver addresses, comma-separated; empty: the system's
    Words,       // words separated by blanks (or commas)
};

struct SettingInfo {
    Setting key = Setting::ShowHelp;
    QString name;         // the key in the settings file
    QString defaultValue; // the value when the file has none
    SettingKind kind = SettingKind::Kept;
    int lowest = 0;
    int highest = 0;
    QStringList choices;
    QString caption; // the settings dialog's label; empty for kept values
    QString help;    // one line on what the value does
    QString group;   // the dialog's page
    // Stored under the program's version name instead of kApplication (a key
    // whose home cannot change: earlier versions read it there).
    bool underVersionName = false;
};

// The table, in the order of the enum.
const QVector<SettingInfo> &settingsTable();
const SettingInfo &settingInfo(Setting key);
inline QString settingName(Setting key) {
    return settingInfo(key).name;
}
