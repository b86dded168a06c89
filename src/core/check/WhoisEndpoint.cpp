/*
 * Reads and writes the WhoisHost text; any malformed or out-of-range port becomes port 0, which
 * isValid() refuses.
 */
#include "core/check/WhoisEndpoint.h"

WhoisEndpoint WhoisEndpoint::parse(const QString &text) {
    WhoisEndpoint e;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0)
            return WhoisEndpoint{QString(), 0};
        e.host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':'))) {
            bool ok = false;
            const uint port = rest.mid(1).toUInt(&ok);
            e.port = ok && port > 0 && port <= 65535 ? quint16(port) : 0;
        } else if (!rest.isEmpty()) {
            // Text after the bracket other than ":port" makes the endpoint invalid.
            e.port = 0;
        }
        return e;
    }
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    // Only a single colon splits off a port. A bare IPv6 address such as "::1" has several, so it
    // stays whole as the host, with port 43.
    if (colon >= 0 && t.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const uint port = t.mid(colon + 1).toUInt(&ok);
        e.host = t.left(colon);
        e.port = ok && port > 0 && port <= 65535 ? quint16(port) : 0;
    } else {
        e.host = t;
    }
    return e;
}

QString WhoisEndpoint::toString() const {
    const QString h =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    // Port 43 is left out, so "whois.example.com" comes back from parse() and toString()
    // unchanged.
    return port == kDefaultPort ? h : h + QLatin1Char(':') + QString::number(port);
}
