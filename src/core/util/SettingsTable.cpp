/*
 * Builds, once, the table describing every setting the store knows: its stored key name, its
 * default, its kind, and, for settings shown to the user, a caption, help text, group and the
 * allowed range or choices. Rows come from two helpers: kept for values the program saves for
 * itself, and shown for those the user edits. Names, defaults and texts are ASCII literals read as
 * Latin-1. settingInfo looks a row up by the enum value of its key.
 */
#include "core/util/SettingsTable.h"

namespace {

using K = SettingKind;

// A kept row carries only key, name and default. Range, choices, caption, help and group stay at
// SettingInfo's defaults, and the default text is empty unless given.
SettingInfo kept(Setting key, const char *name, const char *defaultValue = "") {
    SettingInfo info;
    info.key = key;
    info.name = QString::fromLatin1(name);
    info.defaultValue = QString::fromLatin1(defaultValue);
    info.kind = K::Kept;
    return info;
}

// The defaults of 0 and 0 serve rows without a numeric range. Choice rows pass their allowed
// values in choices.
SettingInfo shown(Setting key, const char *name, const char *defaultValue, SettingKind kind,
                  const char *group, const char *caption, const char *help, int lowest = 0,
                  int highest = 0, QStringList choices = {}) {
    // The braces fill SettingInfo's members in declaration order, so this list must follow it:
    // key, name, default, kind, lowest, highest, choices, caption, help, group. Members not listed
    // keep their defaults.
    return {key,
            QString::fromLatin1(name),
            QString::fromLatin1(defaultValue),
            kind,
            lowest,
            highest,
            std::move(choices),
            QString::fromLatin1(caption),
            QString::fromLatin1(help),
            QString::fromLatin1(group)};
}

} // namespace

const QVector<SettingInfo> &settingsTable() {
    using S = Setting;
    // The group labels the shown rows are sorted under; each shown row names one of these three.
    static const char *const kAsking = "Asking";
    static const char *const kFiles = "Files and windows";
    static const char *const kSearch = "Search engines";
    // The table is a function-local static, so the lambda runs on the first call only and every
    // later call returns the same table.
    static const QVector<SettingInfo> table = [] {
        // Rows must stand in the order of the Setting enum, one per value. settingInfo(key)
        // returns row int(key), so a row out of place hands out another key's name and default.
        // The name is the exact key written to the settings file, letter case included;
        // wordNumber, backup and showHelp start in lower case. Number rows give their lowest and
        // highest value: Connections allows 1 to 100, with 25 by default.
        QVector<SettingInfo> t = {
            kept(S::FullWordNum, "FullWordNum", "1"),
            kept(S::TwoWordNum, "TwoWordNum", "1"),
            kept(S::ThreeWordNum, "ThreeWordNum", "1"),
            kept(S::FourWordNum, "FourWordNum", "1"),
            kept(S::CustWordNum, "CustWordNum", "1"),
            kept(S::YahooWordNum, "YahooWordNum"),
            kept(S::GoogleWordNum, "GoogleWordNum"),
            kept(S::WordNumber, "wordNumber"),
            kept(S::OpenEntries, "OpenEntries"),
            kept(S::OpenEntriesList, "OpenEntriesList"),
            shown(S::WhoisHost, "WhoisHost", "whois.verisign-grs.com", K::WhoisServer, kAsking,
                  "WHOIS server", "the WHOIS server, host or host:port"),
            shown(S::CheckVia, "CheckVia", "whois", K::Choice, kAsking, "Ask over",
                  "whois, rdap (the registry's HTTP service) or both", 0, 0,
                  {QStringLiteral("whois"), QStringLiteral("rdap"), QStringLiteral("both")}),
            shown(S::RdapServer, "RdapServer", "https://rdap.verisign.com/{tld}/v1/", K::Address,
                  kAsking, "RDAP service", "the RDAP service; {tld} becomes com or net"),
            shown(S::Connections, "Connections", "25", K::Number, kAsking, "Connections",
                  "open connections per server at most", 1, 100),
            shown(S::Attempts, "Attempts", "3", K::Number, kAsking, "Attempts",
                  "queries per name at most before it goes to Unchecked.txt", 1, 100),
            shown(S::Scheduling, "Scheduling", "continuous", K::Choice, kAsking, "Scheduling",
                  "waves: open the connections in waves that end together", 0, 0,
                  {QStringLiteral("continuous"), QStringLiteral("waves")}),
            shown(S::WhoisMaxRate, "WhoisMaxRate", "0", K::Number, kAsking, "WHOIS queries/s",
                  "queries per second at most to the WHOIS server; 0: learn its allowance", 0,
                  100000),
            shown(S::RdapMaxRate, "RdapMaxRate", "0", K::Number, kAsking, "RDAP queries/s",
                  "queries per second at most to the RDAP service; 0: learn its allowance", 0,
                  100000),
            shown(S::DnsPrefilter, "DnsPrefilter", "1", K::Switch, kAsking, "DNS pre-filter",
                  "a name with NS records in DNS is filed as taken without a registry query"),
            shown(S::DnsServer, "DnsServer", "", K::DnsServers, kAsking, "DNS resolvers",
                  "IP addresses, comma-separated, each with an optional port; empty: the "
                  "system's resolvers"),
            shown(S::DnsInFlight, "DnsInFlight", "100", K::Number, kAsking, "DNS lookups",
                  "DNS lookups in flight at most", 1, 1000),
            shown(S::ConfirmFree, "ConfirmFree", "1", K::Switch, kAsking, "Confirm free names",
                  "a name is filed free only when a second answer agrees"),
            shown(S::ReuseTakenDays, "ReuseTakenDays", "30", K::Number, kAsking,
                  "Reuse taken (days)",
                  "a name found taken within this many days is filed taken from the history "
                  "without a query; 0: off",
                  0, 3650),
            shown(S::UseZone, "UseZone", "1", K::Switch, kAsking, "Use zone indexes",
                  "a name in an imported zone index is filed as taken with nothing asked"),
            shown(S::ZoneMaxAgeDays, "ZoneMaxAgeDays", "7", K::Number, kAsking,
                  "Zone index age (days)",
                  "a run warns when a zone index was imported more days ago than this", 1, 3650),
            shown(S::CanaryNames, "CanaryNames", "verisign.com verisign.net", K::Words, kAsking,
                  "Canary names",
                  "names certainly registered, asked on every server now and then; empty: none"),
            shown(S::Backup, "backup", "1", K::Switch, kFiles, "Full backups",
                  "at each 20,000-entry overflow, also write full backups of the lists"),
            shown(S::YahooSearchHost, "YahooSearchHost", "search.yahoo.com", K::HostPort, kSearch,
                  "Yahoo host", "the list builder's Yahoo server, host or host:port"),
            shown(S::GoogleSearchHost, "GoogleSearchHost", "www.google.com", K::HostPort, kSearch,
                  "Google host", "the list builder's Google server, host or host:port"),
            shown(S::SearchExcludedHosts, "SearchExcludedHosts", "yahoo.com google.com yimg.com",
                  K::Words, kSearch, "Never harvested",
                  "host fragments the list builder never harvests, separated by blanks"),
            shown(S::WatcherHomePage, "WatcherHomePage", "http://www.yahoo.com/", K::Address,
                  kFiles, "Watcher home page", "the page watcher's home page"),
            shown(S::WatcherSearchGoogle, "WatcherSearchGoogle",
                  "https://www.google.com/search?q={query}", K::Pattern, kSearch, "Watcher: Google",
                  "{query} stands for the text in the address box"),
            shown(S::WatcherSearchBing, "WatcherSearchBing",
                  "https://www.bing.com/search?q={query}", K::Pattern, kSearch, "Watcher: Bing",
                  "{query} stands for the text in the address box"),
            shown(S::WatcherSearchDuckDuckGo, "WatcherSearchDuckDuckGo",
                  "https://duckduckgo.com/?q={query}", K::Pattern, kSearch, "Watcher: DuckDuckGo",
                  "{query} stands for the text in the address box"),
            shown(S::WatcherSearchYahoo, "WatcherSearchYahoo",
                  "https://search.yahoo.com/search?p={query}", K::Pattern, kSearch,
                  "Watcher: Yahoo", "{query} stands for the text in the address box"),
            shown(S::WatcherSearchBrave, "WatcherSearchBrave",
                  "https://search.brave.com/search?q={query}", K::Pattern, kSearch,
                  "Watcher: Brave", "{query} stands for the text in the address box"),
            shown(S::AskBeforeClear, "AskBeforeClear", "1", K::Switch, kFiles,
                  "Ask before clearing", "clearing a column asks first"),
            kept(S::ShowHelp, "showHelp", "1"),
        };
        // Only the showHelp row is stored under the version product name instead of the common
        // application name, and this line requires it to stay last.
        t.last().underVersionName = true;
        return t;
    }();
    return table;
}

// int(key) is used directly as the index, so key must have a row in the table.
const SettingInfo &settingInfo(Setting key) {
    return settingsTable().at(int(key));
}
