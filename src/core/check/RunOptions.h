#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class SettingsStore;

// How a check run asks: the engine's settings (keys Scheduling, Attempts,
// Connections, CheckVia, RdapServer, WhoisMaxRate, RdapMaxRate, DnsPrefilter,
// DnsServer, DnsInFlight, ConfirmFree, UseZone, ZoneMaxAgeDays, CanaryNames),
// which tarvello-check can override.
struct RunOptions {
    enum class Scheduling {
        Continuous, // each slot takes the next entry as soon as it has reported
        Waves,      // slots open in waves that end together
    };
    enum class Via { Whois, Rdap, Both };

    // The defaults of the settings table (SettingsTable), as numbers.
    static constexpr int kDefaultAttempts = 3;
    static constexpr int kDefaultConnections = 25;
    static constexpr int kDefaultDnsInFlight = 100;
    static constexpr int kMaxDnsInFlight = 1000;
    static const QString kDefaultRdapServer; // https://rdap.verisign.com/{tld}/v1/
    static const QString kDefaultCanaryNames; // verisign.com verisign.net

    Scheduling scheduling = Scheduling::Continuous;
    int attempts = kDefaultAttempts;       // queries per name at most, in all
    int connections = kDefaultConnections; // open connections per server at most
    Via via = Via::Whois;
    QString rdapServer = kDefaultRdapServer; // "{tld}" becomes com or net
    // Queries per second at most on each channel; 0 learns the server's
    // allowance from its refusals.
    int whoisMaxRate = 0;
    int rdapMaxRate = 0;
    // Delegated names (NS records in DNS) are filed as taken without asking
    // the registry; the others go on to it.
    bool dnsPrefilter = true;
    // The resolvers asked, "ADDRESS[:PORT],..." (IPv6 with a port in
    // brackets); empty: the system's resolvers.
    QString dnsServer;
    int dnsInFlight = kDefaultDnsInFlight; // lookups in flight at most
    int dnsTimeoutMs = 2000; // a lookup not answered in this time goes to the registry
    // A name is filed free only when a second answer agrees: from the other
    // channel with CheckVia=both, else from the same one on a new connection
    // at least a tick later. Off: the first "free" is filed.
    bool confirmFree = true;
    // Names in an imported zone index are filed as taken before anything is
    // asked (when an index exists); an index older than zoneMaxAgeDays days
    // gets a warning.
    bool useZone = true;
    int zoneMaxAgeDays = 7;
    // Names certainly registered, asked on every channel at the start of a run
    // and now and then during it: a channel that calls one free is no
    // registry and is not used. The setting's default is kDefaultCanaryNames;
    // options made in code ask none unless told.
    QStringList canaryNames;

    // The settings' values; a missing or unreadable value keeps its default.
    static RunOptions fromSettings(const SettingsStore &settings);

    static std::optional<Scheduling> schedulingFromText(const QString &text); // continuous, waves
    static std::optional<Via> viaFromText(const QString &text);               // whois, rdap, both
    static constexpr int kMaxRate = 100000; // the table's highest WhoisMaxRate, RdapMaxRate
    // A whole number from 0 (learn) to kMaxRate.
    static std::optional<int> rateFromText(const QString &text);
    // A whole number from 1 to `highest`.
    static std::optional<int> countFromText(const QString &text, int highest);
    // An http or https address; a missing final slash is added.
    static std::optional<QString> rdapServerFromText(const QString &text);
    // 1 or 0 (also on/off, yes/no, true/false).
    static std::optional<bool> switchFromText(const QString &text);
    // One or more resolvers, comma-separated, each an IPv4 or IPv6 address
    // with an optional port ("192.0.2.1", "192.0.2.1:5353", "[2001:db8::1]:53",
    // "2001:db8::1"); returned in c-ares' form. Empty text is the system's
    // resolvers (an empty result).
    static std::optional<QString> dnsServerFromText(const QString &text);
    // Names separated by blanks or commas, in small letters; a name without
    // a dot gets ".com".
    static QStringList canaryNamesFromText(const QString &text);
};
