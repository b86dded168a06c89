/*
 * Reads a run's options from the settings store. Each value goes through its parser, and one that
 * is missing, out of range or unreadable leaves the struct's default, so a bad setting only loses
 * that one value. Counts are checked against the lowest and highest of the settings table. The
 * canary names are the one value without a fallback: whatever the setting holds is taken, and an
 * empty value gives no canaries.
 */
#include "core/check/RunOptions.h"

#include "core/util/SettingsStore.h"

#include <QHostAddress>
#include <QStringList>
#include <QRegularExpression>
#include <QUrl>

// Taken from the settings table so the struct's defaults and the table's cannot differ.
const QString RunOptions::kDefaultRdapServer = settingInfo(Setting::RdapServer).defaultValue;
const QString RunOptions::kDefaultCanaryNames = settingInfo(Setting::CanaryNames).defaultValue;

namespace {
// A count setting within its range of the settings table.
std::optional<int> countSetting(const SettingsStore &settings, Setting key) {
    const SettingInfo &info = settingInfo(key);
    bool ok = false;
    // Leading and trailing blanks are ignored; a value outside the table's range gives nullopt, so
    // the caller keeps its default.
    const int n = settings.value(key).trimmed().toInt(&ok);
    if (!ok || n < info.lowest || n > info.highest)
        return std::nullopt;
    return n;
}
} // namespace

RunOptions RunOptions::fromSettings(const SettingsStore &settings) {
    using S = Setting;
    RunOptions o;
    o.scheduling = schedulingFromText(settings.value(S::Scheduling)).value_or(o.scheduling);
    o.attempts = countSetting(settings, S::Attempts).value_or(o.attempts);
    o.connections = countSetting(settings, S::Connections).value_or(o.connections);
    o.via = viaFromText(settings.value(S::CheckVia)).value_or(o.via);
    o.rdapServer = rdapServerFromText(settings.value(S::RdapServer)).value_or(o.rdapServer);
    o.whoisMaxRate = countSetting(settings, S::WhoisMaxRate).value_or(o.whoisMaxRate);
    o.rdapMaxRate = countSetting(settings, S::RdapMaxRate).value_or(o.rdapMaxRate);
    o.dnsPrefilter = switchFromText(settings.value(S::DnsPrefilter)).value_or(o.dnsPrefilter);
    o.dnsServer = dnsServerFromText(settings.value(S::DnsServer)).value_or(o.dnsServer);
    o.dnsInFlight = countSetting(settings, S::DnsInFlight).value_or(o.dnsInFlight);
    o.confirmFree = switchFromText(settings.value(S::ConfirmFree)).value_or(o.confirmFree);
    o.useZone = switchFromText(settings.value(S::UseZone)).value_or(o.useZone);
    o.zoneMaxAgeDays = countSetting(settings, S::ZoneMaxAgeDays).value_or(o.zoneMaxAgeDays);
    o.canaryNames = canaryNamesFromText(settings.value(S::CanaryNames));
    return o;
}

std::optional<RunOptions::Scheduling> RunOptions::schedulingFromText(const QString &text) {
    // Case and surrounding blanks do not matter: " Waves " gives Waves.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("continuous"))
        return Scheduling::Continuous;
    if (t == QLatin1String("waves"))
        return Scheduling::Waves;
    return std::nullopt;
}

std::optional<RunOptions::Via> RunOptions::viaFromText(const QString &text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("whois"))
        return Via::Whois;
    if (t == QLatin1String("rdap"))
        return Via::Rdap;
    if (t == QLatin1String("both"))
        return Via::Both;
    return std::nullopt;
}

std::optional<int> RunOptions::rateFromText(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > kMaxRate)
        return std::nullopt;
    return n;
}

std::optional<int> RunOptions::countFromText(const QString &text, int highest) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > highest)
        return std::nullopt;
    return n;
}

std::optional<QString> RunOptions::rdapServerFromText(const QString &text) {
    QString t = text.trimmed();
    // The placeholder is replaced with "com" only for this check, so the address is checked as a
    // real query would use it; the returned text keeps "{tld}".
    const QUrl url(QString(t).replace(QLatin1String("{tld}"), QLatin1String("com")));
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    if (!t.endsWith(QLatin1Char('/')))
        t += QLatin1Char('/');
    return t;
}

std::optional<bool> RunOptions::switchFromText(const QString &text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("on") || t == QLatin1String("yes") ||
        t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("off") || t == QLatin1String("no") ||
        t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> RunOptions::dnsServerFromText(const QString &text) {
    QStringList servers;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        // Blank text splits into one empty part and gives an empty result, meaning the system's
        // resolvers; an empty item in other text, as in "a,,b" or a trailing comma, makes the
        // whole value unreadable.
        if (t.isEmpty()) {
            if (text.trimmed().isEmpty())
                break;
            return std::nullopt;
        }
        QString host = t;
        QString port;
        // The port after the bracket is optional; "[::1]" has none.
        if (t.startsWith(QLatin1Char('['))) { // [IPv6]:port
            const int close = t.indexOf(QLatin1Char(']'));
            if (close < 0)
                return std::nullopt;
            host = t.mid(1, close - 1);
            const QString rest = t.mid(close + 1);
            if (!rest.isEmpty()) {
                if (!rest.startsWith(QLatin1Char(':')))
                    return std::nullopt;
                port = rest.mid(1);
            }
        } else if (t.count(QLatin1Char(':')) == 1) { // IPv4:port
            host = t.section(QLatin1Char(':'), 0, 0);
            port = t.section(QLatin1Char(':'), 1);
        }
        QHostAddress address;
        if (!address.setAddress(host) || host.contains(QLatin1Char('%')))
            return std::nullopt;
        int portNumber = 53;
        // isNull() tells a missing port from an empty one, so "[::1]:" leaves an empty port that
        // fails toInt() and is refused.
        if (!port.isNull()) {
            bool ok = false;
            portNumber = port.toInt(&ok);
            if (!ok || portNumber < 1 || portNumber > 65535)
                return std::nullopt;
        }
        const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        const QString shown = address.toString();
        servers << (v6 ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2"))
                       .arg(shown)
                       .arg(portNumber);
    }
    return servers.join(QLatin1Char(','));
}

QStringList RunOptions::canaryNamesFromText(const QString &text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList names;
    for (QString name : text.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (!name.contains(QLatin1Char('.')))
            name += QLatin1String(".com");
        // Duplicates are dropped and the first order is kept: "Verisign, verisign.com" gives the
        // single name "verisign.com".
        if (!names.contains(name))
            names << name;
    }
    return names;
}
