/*
 * Parses a raw DNS response. The header gives the response code and the truncation flag, the
 * question section is skipped name by name, and each answer record's owner name is kept when the
 * record is NS of class IN. readName() walks labels and compression pointers with bounds and a
 * pointer limit. read() uses the position readName() reports to step over each record's fixed
 * fields and data. Any malformed step returns the answer read so far, with `complete` still false.
 */
#include "core/check/DnsAnswer.h"

namespace {

constexpr int kHeaderSize = 12;
constexpr int kMaxNameBytes = 255;
constexpr int kMaxPointers = 64; // a name needs far fewer; more means a loop
constexpr quint16 kTypeNs = 2;
constexpr quint16 kClassIn = 1;

quint16 get16(const QByteArray &data, int at) {
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

} // namespace

QByteArray DnsAnswer::readName(const QByteArray &message, int at, int *next) {
    QByteArray name;
    int wireBytes = 0;
    int pointers = 0;
    *next = -1;
    int after = -1; // where the name ends in the record, once a pointer was followed
    while (true) {
        if (at < 0 || at >= message.size())
            return QByteArray();
        const int length = quint8(message[at]);
        if ((length & 0xc0) == 0xc0) {
            if (at + 1 >= message.size() || ++pointers > kMaxPointers)
                return QByteArray();
            // Only the first pointer fixes where the name ends in the record. Later pointers jump
            // within data elsewhere, so a name "www" at 40 followed by a pointer at 44 ends at 46
            // whatever the pointer leads to.
            if (after < 0)
                after = at + 2;
            // The offset is the low six bits of the length byte and the whole next byte, so the
            // bytes 0xc0 0x0c point to offset 12, just past the header.
            at = ((length & 0x3f) << 8) | quint8(message[at + 1]);
            continue;
        }
        if ((length & 0xc0) != 0) // the reserved label kinds
            return QByteArray();
        if (length == 0) {
            *next = after >= 0 ? after : at + 1;
            return name;
        }
        // Each label costs its length byte plus its bytes; the +1 below counts the closing zero
        // byte in the 255-byte limit.
        wireBytes += length + 1;
        if (wireBytes + 1 > kMaxNameBytes || at + 1 + length > message.size())
            return QByteArray();
        const QByteArray label = message.mid(at + 1, length);
        if (label.contains('.')) // one label that would read as two
            return QByteArray();
        if (!name.isEmpty())
            name.append('.');
        name.append(label);
        at += 1 + length;
    }
}

DnsAnswer DnsAnswer::read(const QByteArray &message) {
    DnsAnswer answer;
    if (message.size() < kHeaderSize)
        return answer;
    const quint16 flags = get16(message, 2);
    // The low four flag bits hold the response code, and bit 0x0200 is the TC flag set when the
    // server cut the message short.
    answer.rcode = flags & 0x000f;
    answer.truncated = (flags & 0x0200) != 0;
    const int questions = get16(message, 4);
    const int records = get16(message, 6);
    int at = kHeaderSize;
    for (int i = 0; i < questions; ++i) {
        int next = -1;
        // The question's name is not needed; skipping 4 bytes past it steps over its type and
        // class.
        readName(message, at, &next);
        if (next < 0 || next + 4 > message.size())
            return answer;
        at = next + 4;
    }
    for (int i = 0; i < records; ++i) {
        int next = -1;
        const QByteArray owner = readName(message, at, &next);
        // Ten fixed bytes follow the owner name: type, class, a 4-byte TTL and the 2-byte data
        // length read from next + 8.
        if (next < 0 || next + 10 > message.size())
            return answer;
        const quint16 type = get16(message, next);
        const quint16 klass = get16(message, next + 2);
        const int dataLength = get16(message, next + 8);
        if (next + 10 + dataLength > message.size())
            return answer;
        if (type == kTypeNs && klass == kClassIn)
            answer.nsOwners << QString::fromLatin1(owner).toLower();
        at = next + 10 + dataLength;
    }
    answer.complete = true;
    return answer;
}
