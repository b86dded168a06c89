#pragma once

#include "core/check/WhoisAnswer.h"

#include <QByteArray>
#include <QString>

// The verdict of an RDAP answer to "domain/NAME": HTTP 404 means free; HTTP
// 200 with a domain object (objectClassName "domain") whose ldhName is the
// name (any letter case) means taken; anything else (another status, a
// redirect, a body that is no such object) is no verdict.
Verdict rdapVerdict(int httpStatus, const QByteArray &body, const QString &name);

// The query address of `name`: `server` with "{tld}" replaced by the name's
// ending (com or net), followed by "domain/" and the name.
QString rdapQueryUrl(const QString &server, const QString &name);

// Seconds of a Retry-After header (a number of seconds or an HTTP date);
// -1 when there is none or it cannot be read.
int retryAfterSeconds(const QByteArray &header);
