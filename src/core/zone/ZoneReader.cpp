#include "core/zone/ZoneReader.h"

#include "core/names/NameRules.h"
#include "core/zone/InflatePipe.h"

#include <QIODevice>

#include <cstring>
#include <utility>

namespace {

struct Token {
    const char *p = nullptr;
    int n = 0;
    // `word` in capitals, any letter case in the token.
    template <size_t N> bool is(const char (&word)[N]) const {
        return n == int(N - 1) && equals(word);
    }
    bool isWord(const char *word) const { return n == int(std::strlen(word)) && equals(word); }
    bool equals(const char *word) const {
        for (int i = 0; i < n; ++i) {
            char c = p[i];
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
            if (c != word[i])
                return false;
        }
        return true;
    }
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// 3600, 1h, 1h30m, 2D: a TTL as a master file may write it.
bool isTtl(const Token &t) {
    if (t.n == 0 || !isDigit(t.p[0]))
        return false;
    for (int i = 0; i < t.n; ++i) {
        const char c = char(t.p[i] | 0x20);
        if (!isDigit(t.p[i]) && c != 's' && c != 'm' && c != 'h' && c != 'd' && c != 'w')
            return false;
    }
    return true;
}

bool isClass(const Token &t) {
    return t.is("IN") || t.is("CH") || t.is("HS") || t.is("CS");
}

// A record type of a master file: a known mnemonic, or TYPEnnn.
bool isType(const Token &t) {
    static const char *const kTypes[] = {
        "A",      "AAAA",  "NS",    "DS",         "SOA",    "CNAME",  "MX",      "TXT",
        "RRSIG",  "NSEC",  "NSEC3", "NSEC3PARAM", "DNSKEY", "CDS",    "CDNSKEY", "PTR",
        "SRV",    "CAA",   "HINFO", "SPF",        "TLSA",   "SSHFP",  "NAPTR",   "DNAME",
        "LOC",    "RP",    "AFSDB", "CERT",       "KX",     "SMIMEA", "HTTPS",   "SVCB",
        "ZONEMD", "CSYNC", "URI",   "OPENPGPKEY", "KEY",    "SIG",    "NXT",     "WKS"};
    if (t.n >= 5 && Token{t.p, 4}.is("TYPE")) {
        for (int i = 4; i < t.n; ++i) {
            if (!isDigit(t.p[i]))
                return false;
        }
        return true;
    }
    for (const char *type : kTypes) {
        if (t.isWord(type))
            return true;
    }
    return false;
}

QByteArray lower(const Token &t) {
    QByteArray out(t.p, t.n);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return out;
}

QByteArray tokenText(const Token &t) {
    return QByteArray(t.p, qMin(t.n, 80));
}

// One label of a registrable name: letters, digits and inner hyphens.
bool isRegistrableLabel(const char *p, qsizetype n) {
    if (n < 1 || n > kLongestLabel || p[0] == '-' || p[n - 1] == '-')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (!((c >= 'a' && c <= 'z') || isDigit(c) || c == '-'))
            return false;
    }
    return true;
}

// How the quick reading of a line sees a byte: part of a token, a blank
// between tokens, or one that only record() reads (comment, quote, escape,
// parenthesis).
enum ByteClass : quint8 { Plain, Gap, Special };

struct ByteClasses {
    ByteClass of[256];
    constexpr ByteClasses() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = Plain;
        of[int(' ')] = of[int('\t')] = of[int('\r')] = Gap;
        of[int(';')] = of[int('"')] = of[int('\\')] = of[int('(')] = of[int(')')] = Special;
    }
};
constexpr ByteClasses kBytes;

} // namespace

ZoneReader::ZoneReader() = default;
ZoneReader::~ZoneReader() = default;

void ZoneReader::setDevice(QIODevice *device) {
    m_device = device;
}

ZoneReader::Step ZoneReader::fail(const QString &text) {
    if (m_error.isEmpty())
        m_error = QStringLiteral("line %1: %2").arg(m_line).arg(text);
    return Step::Error;
}

// The next block of zone text in m_block; false when nothing more can come
// (end or error).
bool ZoneReader::nextBlock() {
    if (m_pipe) {
        if (m_pipe->take(&m_block)) {
            m_pos = 0;
            m_textBytes += m_block.size();
            return true;
        }
        m_block.clear();
        m_pos = 0;
        if (m_error.isEmpty() && m_pipe->end() == InflatePipe::End::Truncated)
            m_error = QStringLiteral("line %1: the gzip data ends early: the file is truncated")
                          .arg(m_line + 1);
        else if (m_error.isEmpty() && m_pipe->end() == InflatePipe::End::Corrupt)
            m_error = QStringLiteral("line %1: the gzip data is corrupt (%2)")
                          .arg(m_line + 1)
                          .arg(m_pipe->corruptText());
        return false;
    }
    for (;;) {
        if (m_deviceDone)
            return false;
        const QByteArray piece = m_device ? m_device->read(kChunk) : QByteArray();
        if (piece.isEmpty())
            m_deviceDone = true;
        m_bytesRead += piece.size();
        m_raw += piece;
        if (!m_gzipChecked) {
            if (m_raw.size() < 2 && !m_deviceDone)
                continue;
            m_gzipChecked = true;
            if (m_raw.size() >= 2 && quint8(m_raw.at(0)) == 0x1f && quint8(m_raw.at(1)) == 0x8b) {
                // From here on the pipe's thread reads the device.
                m_pipe = std::make_unique<InflatePipe>();
                m_pipe->start(m_device, std::exchange(m_raw, QByteArray()), kChunk);
                return nextBlock();
            }
        }
        if (m_raw.isEmpty())
            continue;
        m_block = std::exchange(m_raw, QByteArray());
        m_pos = 0;
        m_textBytes += m_block.size();
        return true;
    }
}

qint64 ZoneReader::bytesRead() const {
    return m_pipe ? m_pipe->bytesRead() : m_bytesRead;
}

// The next line (without its line end), valid until the next call. A line
// lies in its block, unless it straddles two: then it is put together in
// m_carry.
bool ZoneReader::nextLine(const char **line, qsizetype *length) {
    if (!m_carry.isEmpty())
        m_carry.resize(0);
    const auto tooLong = [this] {
        ++m_line;
        m_error = QStringLiteral("line %1: longer than %2 bytes: not a zone file")
                      .arg(m_line)
                      .arg(kMaxLine);
        return false;
    };
    for (;;) {
        const char *begin = m_block.constData() + m_pos;
        const qsizetype left = m_block.size() - m_pos;
        const char *newline =
            left > 0 ? static_cast<const char *>(std::memchr(begin, '\n', size_t(left))) : nullptr;
        if (newline) {
            qsizetype n = newline - begin;
            m_pos += n + 1;
            if (!m_carry.isEmpty()) {
                m_carry.append(begin, n);
                begin = m_carry.constData();
                n = m_carry.size();
            }
            if (n > kMaxLine)
                return tooLong();
            if (n > 0 && begin[n - 1] == '\r')
                --n;
            *line = begin;
            *length = n;
            ++m_line;
            return true;
        }
        m_carry.append(begin, left);
        m_pos = m_block.size();
        if (m_carry.size() > kMaxLine)
            return tooLong();
        if (!nextBlock()) {
            if (!m_error.isEmpty() || m_carry.isEmpty())
                return false;
            // The last line, without a line end.
            qsizetype n = m_carry.size();
            if (m_carry.endsWith('\r'))
                --n;
            *line = m_carry.constData();
            *length = n;
            ++m_line;
            return true;
        }
    }
}

ZoneReader::Step ZoneReader::next(QByteArray *name) {
    QByteArrayView view;
    const Step step = next(&view);
    if (step == Step::Name)
        *name = view.toByteArray();
    return step;
}

ZoneReader::Step ZoneReader::next(QByteArrayView *name) {
    if (!m_error.isEmpty())
        return Step::Error;
    const char *line = nullptr;
    qsizetype length = 0;
    while (nextLine(&line, &length)) {
        const Step step = record(line, length, name);
        if (step != Step::End)
            return step;
    }
    if (!m_error.isEmpty())
        return Step::Error;
    if (!m_pending.isEmpty()) {
        m_line = m_pendingLine;
        return fail(QStringLiteral("a \"(\" is never closed"));
    }
    if (m_tld.isEmpty())
        return fail(QStringLiteral("no record: not a zone file"));
    return Step::End;
}

bool ZoneReader::setTld(const QByteArray &domain) {
    if (!m_tld.isEmpty())
        return true;
    QByteArray d = domain;
    if (d.endsWith('.'))
        d.chop(1);
    if (d != "com" && d != "net") {
        fail(QStringLiteral("the zone is for \"%1\": only .com and .net zones can be read")
                 .arg(QString::fromLatin1(d.left(80))));
        return false;
    }
    m_tld = d;
    return true;
}

// The owner of a line from its first token (not "@"), made absolute with the
// origin when relative, and lower case.
void ZoneReader::setOwner(const char *token, qsizetype length) {
    const bool relative = token[length - 1] != '.';
    const bool root = m_origin.size() == 1 && m_origin.at(0) == '.';
    const qsizetype extra = relative && !root ? 1 + m_origin.size() : relative;
    m_owner.resize(length + extra);
    char *o = m_owner.data();
    for (qsizetype i = 0; i < length; ++i) {
        const char c = token[i];
        o[i] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    if (relative) {
        o[length] = '.';
        if (extra > 1)
            std::memcpy(o + length + 1, m_origin.constData(), size_t(m_origin.size()));
    }
}

// The owner of an NS record, once the zone's domain is known: Name when it is
// a registrable name of the domain other than the one yielded last.
ZoneReader::Step ZoneReader::delegated(QByteArrayView *name) {
    const QByteArray &owner = m_owner;
    // label "." tld "."
    const qsizetype labelLength = owner.size() - m_tld.size() - 2;
    if (labelLength < 1 || !owner.endsWith('.') || owner.at(labelLength) != '.' ||
        std::memcmp(owner.constData() + labelLength + 1, m_tld.constData(), size_t(m_tld.size())) !=
            0 ||
        !isRegistrableLabel(owner.constData(), labelLength))
        return Step::End;
    const qsizetype nameLength = owner.size() - 1; // without the final dot
    if (qsizetype(m_lastName.size()) == nameLength &&
        std::memcmp(m_lastName.data(), owner.constData(), size_t(nameLength)) == 0)
        return Step::End;
    m_lastName.assign(owner.constData(), size_t(nameLength));
    *name = QByteArrayView(owner.constData(), nameLength);
    return Step::Name;
}

// The usual lines of a zone in one pass: a record with an owner (or a blank
// for the one before), TTL and class, NS, A, AAAA or DS, and its data. True
// with `*step` set when the line was read so; false, and nothing changed
// that record() would not set alike, for every other line (directives, "@",
// comments, quotes, parentheses, other types, errors).
bool ZoneReader::quickRecord(const char *text, qsizetype length, Step *step, QByteArrayView *name) {
    constexpr int kWanted = 5; // owner, TTL, class, type, the first of the data
    Token tokens[kWanted];
    int count = 0;
    const char *p = text;
    const char *const end = text + length;
    while (p < end) {
        ByteClass c = kBytes.of[quint8(*p)];
        while (c == Gap && ++p < end)
            c = kBytes.of[quint8(*p)];
        if (c == Special)
            return false;
        if (p == end)
            break;
        const char *start = p;
        while (++p < end && (c = kBytes.of[quint8(*p)]) == Plain) {
        }
        if (count < kWanted)
            tokens[count++] = Token{start, int(p - start)};
    }
    if (count == 0) {
        *step = Step::End;
        return true;
    }
    int k = 0;
    if (isBlank(text[0])) {
        if (m_owner.isEmpty())
            return false;
    } else {
        const Token &t = tokens[k++];
        if (t.p[0] == '$' || (t.n == 1 && t.p[0] == '@') ||
            (t.p[t.n - 1] != '.' && m_origin.isEmpty()))
            return false;
        setOwner(t.p, t.n);
    }
    for (int i = 0; i < 2 && k < count && (isTtl(tokens[k]) || isClass(tokens[k])); ++i)
        ++k;
    if (k >= count - 1) // no type, or no data after it
        return false;
    const Token &type = tokens[k];
    if (type.is("NS")) {
        if (m_tld.isEmpty())
            return false;
        *step = delegated(name);
        return true;
    }
    if (type.is("A") || type.is("AAAA") || type.is("DS")) {
        *step = Step::End;
        return true;
    }
    return false;
}

// One line of zone text: End when it yields no name (blank, comment,
// directive, another record), Name with `*name` set, or Error.
ZoneReader::Step ZoneReader::record(const char *text, qsizetype length, QByteArrayView *name) {
    if (m_pending.isEmpty()) {
        Step step;
        if (quickRecord(text, length, &step, name))
            return step;
    }
    // Cut the comment (a ";" outside quotes) and note parentheses, which the
    // tokens below skip like blanks.
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            length = i;
            break;
        } else if (!quoted && (c == '(' || c == ')')) {
            depth += c == '(' ? 1 : -1;
        }
    }
    if (!m_pending.isEmpty()) {
        m_pending += ' ';
        m_pending.append(text, length);
        m_pendingDepth += depth;
        if (m_pendingDepth > 0) {
            if (m_pending.size() > kMaxLine)
                return fail(QStringLiteral("a \"(\" is never closed"));
            return Step::End;
        }
        const QByteArray joined = m_pending;
        m_pending.clear();
        std::swap(m_line, m_pendingLine); // errors name the record's first line
        const Step step = record(joined.constData(), joined.size(), name);
        std::swap(m_line, m_pendingLine);
        return step;
    }
    if (depth > 0) {
        m_pending = length == 0 ? QByteArray(" ") : QByteArray(text, length);
        m_pendingDepth = depth;
        m_pendingLine = m_line;
        return Step::End;
    }
    if (depth < 0)
        return fail(QStringLiteral("a \")\" without its \"(\""));

    const auto skip = [](char c) { return isBlank(c) || c == '\r' || c == '(' || c == ')'; };
    Token tokens[8];
    int count = 0;
    int total = 0;
    const char *p = text;
    const char *const end = p + length;
    const bool continuation = p < end && isBlank(*p);
    while (p < end) {
        while (p < end && skip(*p))
            ++p;
        if (p >= end)
            break;
        const char *start = p;
        while (p < end && !skip(*p))
            ++p;
        if (count < 8)
            tokens[count++] = Token{start, int(p - start)};
        ++total;
    }
    if (count == 0)
        return Step::End;
    const auto lineText = [&] {
        return QString::fromLatin1(QByteArray(text, length).trimmed().left(80));
    };

    int k = 0;
    if (tokens[0].n > 0 && tokens[0].p[0] == '$' && !continuation) {
        if (tokens[0].is("$ORIGIN")) {
            if (count < 2)
                return fail(QStringLiteral("$ORIGIN without a name"));
            const QByteArray o = lower(tokens[1]);
            if (o.endsWith('.'))
                m_origin = o;
            else if (!m_origin.isEmpty())
                m_origin = o + '.' + m_origin;
            else
                return fail(QStringLiteral("$ORIGIN %1 is relative, with no origin before it")
                                .arg(QString::fromLatin1(tokenText(tokens[1]))));
            return Step::End;
        }
        if (tokens[0].is("$TTL")) {
            if (count < 2 || !isTtl(tokens[1]))
                return fail(QStringLiteral("$TTL without a time"));
            return Step::End;
        }
        return fail(QStringLiteral("the directive %1 is not supported")
                        .arg(QString::fromLatin1(tokenText(tokens[0]))));
    }

    // The owner, absolute and in lower case, built in m_owner's buffer.
    if (continuation) {
        if (m_owner.isEmpty())
            return fail(QStringLiteral("a record without an owner name"));
    } else {
        const Token &t = tokens[k++];
        if (t.n == 1 && t.p[0] == '@') {
            if (m_origin.isEmpty())
                return fail(QStringLiteral("\"@\" with no $ORIGIN before it"));
            m_owner = m_origin;
        } else {
            if (t.p[t.n - 1] != '.' && m_origin.isEmpty())
                return fail(QStringLiteral("the relative name %1 with no $ORIGIN before it")
                                .arg(QString::fromLatin1(tokenText(t))));
            setOwner(t.p, t.n);
        }
    }
    const QByteArray &owner = m_owner;
    for (int i = 0; i < 2 && k < count && (isTtl(tokens[k]) || isClass(tokens[k])); ++i)
        ++k;
    if (k >= count || !isType(tokens[k]))
        return fail(QStringLiteral("not a record: %1").arg(lineText()));
    const Token type = tokens[k++];
    if (total <= k)
        return fail(QStringLiteral("a %1 record without data")
                        .arg(QString::fromLatin1(tokenText(type).toUpper())));
    if (type.is("SOA")) {
        if (!m_soaSeen) {
            m_soaSeen = true;
            if (!setTld(owner))
                return Step::Error;
            if (k + 2 < count && isDigit(tokens[k + 2].p[0]))
                m_serial = QByteArray(tokens[k + 2].p, qMin(tokens[k + 2].n, 20));
        }
        return Step::End;
    }
    if (!type.is("NS"))
        return Step::End;
    if (m_tld.isEmpty()) {
        if (m_origin.isEmpty())
            return fail(QStringLiteral("no $ORIGIN or SOA record before the first record"));
        if (!setTld(m_origin))
            return Step::Error;
    }
    return delegated(name);
}
