#pragma once

#include "core/check/WhoisAnswer.h"

#include <QByteArray>
#include <QString>

// The verdict of an RDAP answer to "domain/NAME": HTTP 404 from an RDAP
// service means free; HTTP 200 with a domain object (objectClassName
// "domain") whose ldhName is the name (any letter case) means taken; anything
// else (another status, a redirect, a body that is no such object) is no
// verdict, its cause in `why` when given.
//
// A 404 comes from an RDAP service when its media type is
// application/rdap+json, or when its body is a JSON object of RDAP's (an
// error object: errorCode, or rdapConformance). Any web server answers 404
// to an address it does not know: an HTML or empty 404 is NotRdapAnswer, so
// a mistyped RdapServer never files a name free.
Verdict rdapVerdict(int httpStatus, const QByteArray &contentType, const QByteArray &body,
                    const QString &name, NoVerdictReason::Kind *why = nullptr);

// The query address of `name`: `server` with "{tld}" replaced by the name's
// ending (com or net), followed by "domain/" and the name.
QString rdapQueryUrl(const QString &server, const QString &name);

// Seconds of a Retry-After header (a number of seconds or an HTTP date);
// -1 when there is none or it cannot be read.
int retryAfterSeconds(const QByteArray &header);
