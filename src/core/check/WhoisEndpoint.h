#pragma once

#include <QString>

// Where WHOIS queries go: the WhoisHost setting, "host" or "host:port"
// (port 43 when none is given; "[::1]:4343" for an IPv6 address).
struct WhoisEndpoint {
    static constexpr quint16 kDefaultPort = 43;
    QString host;
    quint16 port = kDefaultPort;

    static WhoisEndpoint parse(const QString &text);
    bool isValid() const { return !host.isEmpty() && port != 0; }
    QString toString() const;
};
