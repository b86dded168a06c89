/*
 * Checks a typed setting value by the kind its entry in the settings table gives, using the
 * parsers the program reads it with. It returns a short reason when the text is refused and an
 * empty string when it is accepted.
 */
#include "core/check/SettingChecks.h"

#include "core/check/RunOptions.h"
#include "core/check/WhoisEndpoint.h"

#include <QUrl>

namespace {

bool holdsBlank(const QString &text) {
    for (const QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

// Valid means a non-empty host and a port from 1 to 65535; a host holding a blank or a slash, as a
// pasted URL would, is refused as well.
bool isHostAndPort(const QString &text) {
    const WhoisEndpoint e = WhoisEndpoint::parse(text);
    return e.isValid() && !holdsBlank(e.host) && !e.host.contains(QLatin1Char('/'));
}

} // namespace

QString settingRefusal(Setting key, const QString &text) {
    const SettingInfo &info = settingInfo(key);
    switch (info.kind) {
    // Kept and free-word settings take any text.
    case SettingKind::Kept:
    case SettingKind::Words:
        return QString();
    case SettingKind::Switch:
        return RunOptions::switchFromText(text) ? QString() : QStringLiteral("needs 1 or 0");
    case SettingKind::Number: {
        bool ok = false;
        // Surrounding blanks are allowed and the bounds are inclusive: with lowest 1 and highest
        // 10, both "1" and " 10 " pass.
        const int n = text.trimmed().toInt(&ok);
        if (ok && n >= info.lowest && n <= info.highest)
            return QString();
        return QStringLiteral("needs a whole number from %1 to %2")
            .arg(info.lowest)
            .arg(info.highest);
    }
    case SettingKind::Choice:
        // The typed text is trimmed and lowercased before the lookup, so it must then equal one
        // listed choice exactly.
        if (info.choices.contains(text.trimmed().toLower()))
            return QString();
        return QStringLiteral("needs one of: %1").arg(info.choices.join(QStringLiteral(", ")));
    case SettingKind::WhoisServer:
    case SettingKind::HostPort:
        if (isHostAndPort(text))
            return QString();
        return QStringLiteral("needs a host name or address, with an optional :port (1 to 65535)");
    case SettingKind::Address:
        if (RunOptions::rdapServerFromText(text))
            return QString();
        return QStringLiteral("needs an http:// or https:// address");
    case SettingKind::Pattern: {
        const QString t = text.trimmed();
        if (!t.contains(QLatin1String("{query}")))
            return QStringLiteral("needs {query} where the search text goes");
        // "x" stands in for {query} only so the pattern parses as a URL; it must then have a host
        // and an http or https scheme.
        const QUrl url(QString(t).replace(QLatin1String("{query}"), QLatin1String("x")));
        if (url.isValid() && !url.host().isEmpty() &&
            (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            return QString();
        return QStringLiteral("needs an http:// or https:// address");
    }
    case SettingKind::DnsServers:
        if (RunOptions::dnsServerFromText(text))
            return QString();
        return QStringLiteral("needs IP addresses, comma-separated, each with an optional :port");
    }
    // Reached only for a kind value outside the cases above; such a value is accepted.
    return QString();
}
