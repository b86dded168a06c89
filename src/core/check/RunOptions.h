#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

class SettingsStore;

// How a check run asks: the engine's settings (keys Scheduling, Attempts,
// Connections, CheckVia, RdapServer, DnsPrefilter, DnsServer, CanaryNames),
// which tarvello-check can override.
struct RunOptions {
    enum class Scheduling {
        Continuous, // each slot takes the next entry as soon as it has reported
        Waves,      // slots open in waves that end together
    };
    enum class Via { Whois, Rdap, Both };

    static constexpr int kDefaultAttempts = 3;
    static constexpr int kDefaultConnections = 25;
    static const QString kDefaultRdapServer; // https://rdap.verisign.com/{tld}/v1/
    static const QString kDefaultCanaryNames; // verisign.com verisign.net

    Scheduling scheduling = Scheduling::Continuous;
    int attempts = kDefaultAttempts;       // queries per name at most, in all
    int connections = kDefaultConnections; // open connections per server at most
    Via via = Via::Whois;
    QString rdapServer = kDefaultRdapServer; // "{tld}" becomes com or net
    // Delegated names (NS records in DNS) are filed as taken without asking
    // the registry; the others go on to it.
    bool dnsPrefilter = true;
    QHostAddress dnsServer;  // null: the system's resolver
    int dnsTimeoutMs = 2000; // a lookup not answered in this time goes to the registry
    // Names certainly registered, asked on every channel at the start of a run
    // and now and then during it: a channel that calls one free is no
    // registry and is not used. The setting's default is kDefaultCanaryNames;
    // options made in code ask none unless told.
    QStringList canaryNames;

    // The settings' values; a missing or unreadable value keeps its default.
    static RunOptions fromSettings(const SettingsStore &settings);

    static std::optional<Scheduling> schedulingFromText(const QString &text); // continuous, waves
    static std::optional<Via> viaFromText(const QString &text);               // whois, rdap, both
    // A whole number from 1 to `highest`.
    static std::optional<int> countFromText(const QString &text, int highest);
    // An http or https address; a missing final slash is added.
    static std::optional<QString> rdapServerFromText(const QString &text);
    // 1 or 0 (also on/off, yes/no, true/false).
    static std::optional<bool> switchFromText(const QString &text);
    // An IPv4 or IPv6 address; empty text is the system's resolver (a null address).
    static std::optional<QHostAddress> dnsServerFromText(const QString &text);
    // Names separated by blanks or commas, in small letters; a name without
    // a dot gets ".com".
    static QStringList canaryNamesFromText(const QString &text);
};
