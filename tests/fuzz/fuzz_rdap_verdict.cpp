// The RDAP answer verdict: a 404 is free only from an RDAP service (media type
// application/rdap+json, or a body that is an RDAP error object), never an
// HTML or empty page; any status but 200 and 404 is no verdict; a 200 is never
// free, and taken only when the body is a domain object naming exactly the
// asked name. Retry-After never reads as a negative wait other than "none"
// (-1).
#include "FuzzSupport.h"
#include "core/check/RdapAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    static const int statuses[] = {200, 404, 429, 301, 500, 0};
    const int status = statuses[data[0] % 6];
    const QString name =
        (data[1] % 2) ? QStringLiteral("example.com") : QStringLiteral("Example.NET");
    static const char *const types[] = {"application/rdap+json", "application/json",
                                        "text/html; charset=utf-8", ""};
    const QByteArray contentType(types[data[2] % 4]);
    const QByteArray body = fuzzBytes(data + 3, size - 3);
    const Verdict verdict = rdapVerdict(status, contentType, body, name);
    if (status == 404) {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        const bool rdapBody = object.contains(QLatin1String("errorCode")) ||
                              object.contains(QLatin1String("rdapConformance"));
        FUZZ_CHECK(verdict != Verdict::Taken);
        if (contentType == "application/rdap+json")
            FUZZ_CHECK(verdict == Verdict::Free);
        if (!rdapBody && contentType != "application/rdap+json")
            FUZZ_CHECK(verdict == Verdict::None);
        if (body.isEmpty() && contentType != "application/rdap+json")
            FUZZ_CHECK(verdict == Verdict::None);
    } else if (status != 200) {
        FUZZ_CHECK(verdict == Verdict::None);
    } else {
        FUZZ_CHECK(verdict != Verdict::Free);
    }
    if (verdict == Verdict::Taken) {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        FUZZ_CHECK(
            object.value(QLatin1String("ldhName")).toString().compare(name, Qt::CaseInsensitive) ==
            0);
    }
    FUZZ_CHECK(retryAfterSeconds(body) >= -1);
    return 0;
}
