#include "core/check/RdapAnswer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

bool isRdapMediaType(const QByteArray &contentType) {
    // Parameters after ';' and case are ignored: "Application/RDAP+JSON; charset=utf-8" matches.
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/rdap+json";
}

bool isRdapErrorObject(const QByteArray &body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    // Either a numeric errorCode or an rdapConformance array is taken as an RDAP error object.
    return object.value(QLatin1String("errorCode")).isDouble() ||
           object.value(QLatin1String("rdapConformance")).isArray();
}

} // namespace

// A 404 is free only when the media type or the body shows an RDAP service. A 200 is taken only
// for a domain object whose ldhName equals `name`, ignoring case. Any other status gives
// HttpStatus. `why` may be null and is left untouched on a verdict.
Verdict rdapVerdict(int httpStatus, const QByteArray &contentType, const QByteArray &body,
                    const QString &name, NoVerdictReason::Kind *why) {
    using Kind = NoVerdictReason::Kind;
    Kind kind = Kind::HttpStatus;
    if (httpStatus == 404) {
        if (isRdapMediaType(contentType) || isRdapErrorObject(body))
            return Verdict::Free;
        kind = Kind::NotRdapAnswer;
    } else if (httpStatus == 200) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        const QJsonObject object = doc.object();
        kind = Kind::AnswerWithoutVerdict;
        if (doc.isObject() &&
            object.value(QLatin1String("objectClassName")).toString() == QLatin1String("domain")) {
            if (object.value(QLatin1String("ldhName"))
                    .toString()
                    .compare(name, Qt::CaseInsensitive) == 0)
                return Verdict::Taken;
            kind = Kind::AnswerOfOtherName;
        }
    }
    if (why)
        *why = kind;
    return Verdict::None;
}

QString rdapQueryUrl(const QString &server, const QString &name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The part after the last dot fills {tld}, and a name without a dot uses "com": "base/{tld}"
    // with "a.net" gives "base/net/domain/a.net".
    const QString tld = dot < 0 ? QStringLiteral("com") : name.mid(dot + 1).toLower();
    QString base = server;
    base.replace(QLatin1String("{tld}"), tld);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QLatin1String("domain/") + name;
}

// Reads either delay seconds or an HTTP date ending in " GMT". It returns -1 when empty, negative
// or unreadable, and 0 for a date already past.
int retryAfterSeconds(const QByteArray &header) {
    const QByteArray text = header.trimmed();
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (ok)
        return seconds >= 0 ? seconds : -1;
    // chopped(4) strips " GMT" before parsing, and endsWith below confirms those four characters
    // were really " GMT".
    const QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(text).chopped(4),
                                                   QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!when.isValid() || !text.endsWith(" GMT"))
        return -1;
    QDateTime utc = when;
    utc.setTimeSpec(Qt::UTC);
    return int(qMax<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(utc)));
}
