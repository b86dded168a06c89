/*
 * Turns names into 64-bit hashes, packs and unpacks the fixed 128-byte header, and looks hashes up
 * in an index file. open() checks the header and that the file holds exactly one 8-byte hash per
 * counted name, then maps the hash area; contains() searches that mapping. m_file, m_hashes and
 * m_meta stay in step: close() clears all three, and open() calls close() before it starts.
 */
#include "core/zone/ZoneIndex.h"

#include <QtEndian>
#include <cstring>

namespace {

// A 128-bit product lets (h - a0) * (hi - lo) be formed without wrapping before the division.
__extension__ typedef unsigned __int128 Wide;

const char kMagic[8] = {'T', 'V', 'Z', 'O', 'N', 'E', '1', '\n'};

// Header layout (little-endian): magic[8], count u64, imported ms u64,
// tld[8], serial[24], the rest zero.
constexpr int kCountAt = 8;
constexpr int kImportedAt = 16;
constexpr int kTldAt = 24;
constexpr int kSerialAt = 32;
constexpr int kSerialSize = 24;

// Stops at the first zero byte within `size`; the header writes at most 7 tld bytes and 23 serial
// bytes, so each field keeps a zero after its text.
QByteArray field(const char *p, int size) {
    return QByteArray(p, qsizetype(strnlen(p, size_t(size))));
}

} // namespace

quint64 ZoneIndex::hash(const char *name, qsizetype length) {
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0; i < length; ++i) {
        h ^= quint8(name[i]);
        h *= 1099511628211ull;
    }
    // FNV's low bits are the well mixed ones: spread them over the word, so
    // the sorted hashes are uniform for the interpolation search.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

QByteArray ZoneIndex::header(const Meta &meta) {
    // Starting from zeros leaves every unwritten byte zero and terminates the short fields.
    QByteArray h(kHeaderSize, '\0');
    std::memcpy(h.data(), kMagic, 8);
    qToLittleEndian<quint64>(meta.count, h.data() + kCountAt);
    qToLittleEndian<quint64>(quint64(meta.imported.toMSecsSinceEpoch()), h.data() + kImportedAt);
    std::memcpy(h.data() + kTldAt, meta.tld.constData(),
                size_t(qMin<qsizetype>(meta.tld.size(), 7)));
    std::memcpy(h.data() + kSerialAt, meta.serial.constData(),
                size_t(qMin<qsizetype>(meta.serial.size(), kSerialSize - 1)));
    return h;
}

bool ZoneIndex::readHeader(const QByteArray &bytes, Meta *meta) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, 8) != 0)
        return false;
    meta->count = qFromLittleEndian<quint64>(bytes.constData() + kCountAt);
    meta->imported = QDateTime::fromMSecsSinceEpoch(
        qint64(qFromLittleEndian<quint64>(bytes.constData() + kImportedAt)), Qt::UTC);
    meta->tld = field(bytes.constData() + kTldAt, 8);
    meta->serial = field(bytes.constData() + kSerialAt, kSerialSize);
    return true;
}

bool ZoneIndex::open(const QString &path, QString *error) {
    close();
    m_file.setFileName(path);
    const auto failed = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        close();
        return false;
    };
    if (!m_file.open(QIODevice::ReadOnly))
        return failed(m_file.errorString());
    if (!readHeader(m_file.read(kHeaderSize), &m_meta))
        return failed(QStringLiteral("not a zone index"));
    // For 1000 names the file must be exactly 128 + 8000 = 8128 bytes.
    if (quint64(m_file.size()) != kHeaderSize + m_meta.count * 8)
        return failed(QStringLiteral("the index is incomplete"));
    m_open = true;
    // An empty index has nothing to map; isOpen() relies on m_open for this case.
    if (m_meta.count == 0)
        return true;
    uchar *map = m_file.map(kHeaderSize, qint64(m_meta.count * 8));
    if (!map)
        return failed(m_file.errorString());
    m_hashes = reinterpret_cast<const quint64 *>(map);
    return true;
}

void ZoneIndex::close() {
    // Cleared first because the pointer leads into the mapping that the file's close releases.
    m_hashes = nullptr; // QFile::close() unmaps
    m_open = false;
    m_file.close();
    m_meta = Meta();
}

bool ZoneIndex::contains(quint64 h) const {
    if (!m_hashes)
        return false;
    const quint64 *a = m_hashes;
    qsizetype lo = 0;
    qsizetype hi = qsizetype(m_meta.count) - 1;
    // Interpolation while the range is wide (a few probes: the hashes are
    // uniform), plain halving should it ever crawl; then a short scan.
    for (int round = 0; hi - lo > 8; ++round) {
        const quint64 a0 = a[lo], a1 = a[hi];
        if (h < a0 || h > a1)
            return false;
        qsizetype pos = lo + (hi - lo) / 2;
        // Example: lo=0, hi=99, a0=0, a1=1000, h=250 gives pos = 250*99/1000 = 24. After six
        // rounds, or when a0 equals a1, the midpoint is used instead.
        if (round < 6 && a1 > a0)
            pos = lo + qsizetype((static_cast<Wide>(h - a0) * quint64(hi - lo)) / (a1 - a0));
        const quint64 v = a[pos];
        if (v == h)
            return true;
        if (v < h)
            lo = pos + 1;
        else
            hi = pos - 1;
    }
    // At most nine entries are left here.
    for (qsizetype i = lo; i <= hi; ++i) {
        if (a[i] == h)
            return true;
    }
    return false;
}
