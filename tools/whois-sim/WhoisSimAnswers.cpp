/*
 * Builds the byte strings the WHOIS simulator sends: a not-found reply, a full registration
 * record, a throttle line, an endless filler chunk and random bytes. All lines end in CRLF. Both
 * verdict replies carry a last-update line stamped with the given time in UTC ISO format, followed
 * by the same closing notice.
 */
#include "WhoisSimAnswers.h"

#include <QRandomGenerator>

namespace {

const char notice[] =
    "NOTICE: The expiration date displayed in this record is the date the\r\n"
    "registrar's sponsorship of the domain name registration in the registry is\r\n"
    "currently set to expire.\r\n"
    "\r\n"
    "TERMS OF USE: This is a simulated registry for testing WHOIS clients. Its\r\n"
    "records are made up and must not be relied on for anything else.\r\n";

QByteArray lastUpdate(const QDateTime &databaseUpdate) {
    return ">>> Last update of whois database: " +
           databaseUpdate.toUTC().toString(Qt::ISODate).toLatin1() + " <<<\r\n";
}

// Returns the part after the last dot, already upper-case; a name with no dot falls back to COM.
QByteArray topLevel(const QByteArray &upperName) {
    const qsizetype dot = upperName.lastIndexOf('.');
    return dot < 0 ? QByteArray("COM") : upperName.mid(dot + 1);
}

} // namespace

namespace WhoisSimAnswers {

QByteArray notFound(const QByteArray &name, const QDateTime &databaseUpdate) {
    return "No match for \"" + name.toUpper() + "\".\r\n" + lastUpdate(databaseUpdate) + "\r\n" +
           notice;
}

QByteArray record(const QByteArray &name, quint32 nameHash, const QDateTime &databaseUpdate) {
    const QByteArray upper = name.toUpper();
    // Both values come from the name's hash, so each name always gets the same ID and creation
    // year. The ID stays within 100000000 to 999999999 and the year within 1995 to 2022. For
    // example, hash 1000000000 gives ID 200000000 and year 1995 + 20 = 2015.
    const QByteArray id = QByteArray::number(100000000 + nameHash % 900000000);
    const QByteArray created = QByteArray::number(1995 + nameHash % 28);
    return "   Domain Name: " + upper + "\r\n" + "   Registry Domain ID: " + id + "_DOMAIN_" +
           topLevel(upper) + "-VRSN\r\n" +
           "   Registrar WHOIS Server: whois.registrar.invalid\r\n"
           "   Registrar URL: http://www.registrar.invalid\r\n"
           "   Updated Date: 2023-08-14T07:01:38Z\r\n"
           "   Creation Date: " +
           created + "-09-15T04:00:00Z\r\n" +
           "   Registry Expiry Date: 2030-09-14T04:00:00Z\r\n"
           "   Registrar: Simulated Registrar, Inc.\r\n"
           "   Registrar IANA ID: 9999\r\n"
           "   Domain Status: clientTransferProhibited "
           "https://icann.org/epp#clientTransferProhibited\r\n"
           "   Name Server: NS1.REGISTRAR.INVALID\r\n"
           "   Name Server: NS2.REGISTRAR.INVALID\r\n"
           "   DNSSEC: unsigned\r\n"
           "   URL of the ICANN Whois Inaccuracy Complaint Form: https://www.icann.org/wicf/\r\n" +
           lastUpdate(databaseUpdate) +
           "\r\n"
           "For more information on Whois status codes, please visit https://icann.org/epp\r\n"
           "\r\n" +
           notice;
}

QByteArray throttleNotice() {
    return "WHOIS LIMIT EXCEEDED - SEE WWW.VERISIGN.COM FOR DETAILS\r\n";
}

QByteArray floodChunk() {
    // Built once, on first call, from as many whole copies of the line as fit in 16 KiB, so every
    // call returns the same chunk.
    static const QByteArray chunk = [] {
        const QByteArray line = "% This answer has no end; a client has to give up on it.\r\n";
        QByteArray bytes;
        while (bytes.size() + line.size() <= 16 * 1024)
            bytes += line;
        return bytes;
    }();
    return chunk;
}

// The generator is seeded, so the same seed always gives the same 256 to 2047 bytes. The phrase a
// not-found reply starts with is altered, so random bytes cannot read as that reply.
QByteArray garbage(quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(256 + random.bounded(1792), Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes.replace("No match for", "No match f0r");
}

} // namespace WhoisSimAnswers
