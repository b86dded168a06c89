/*
 * Reads two index files as sorted streams of hashes and merges them. A hash found in both is
 * skipped, one only in the old goes to m_onlyOld, and one only in the new goes to m_onlyNew. Each
 * side is capped at kLimit and marked incomplete past it. Each side then builds a bitmap of the
 * hashes' top bits, so contains() turns away most absent hashes with one probe before a binary
 * search.
 */
#include "core/zone/ZoneDiff.h"

#include "core/zone/ZoneIndex.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// The hashes of an index file in order, a block at a time.
class HashStream {
public:
    bool open(const QString &path, QString *error) {
        m_file.setFileName(path);
        ZoneIndex::Meta meta;
        if (!m_file.open(QIODevice::ReadOnly) ||
            !ZoneIndex::readHeader(m_file.read(ZoneIndex::kHeaderSize), &meta)) {
            *error = QStringLiteral("%1: not a zone index").arg(path);
            return false;
        }
        // m_left counts the hashes not yet read from the file; refill() loads min(m_left, 65536)
        // at 8 bytes each, so 70000 hashes come in blocks of 65536 then 4464.
        m_left = meta.count;
        return true;
    }
    bool atEnd() const { return m_pos == m_size && m_left == 0; }
    quint64 peek() const { return m_block[m_pos]; }
    // Moves to the next hash; false when the file ends early.
    bool advance() {
        ++m_pos;
        return refill();
    }
    bool refill() {
        if (m_pos < m_size || m_left == 0)
            return true;
        const qint64 want = qint64(qMin<quint64>(m_left, kBlock)) * 8;
        if (m_file.read(reinterpret_cast<char *>(m_block.data()), want) != want)
            return false;
        m_size = size_t(want / 8);
        m_pos = 0;
        m_left -= m_size;
        return true;
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    QFile m_file;
    std::vector<quint64> m_block = std::vector<quint64>(kBlock);
    size_t m_pos = 0, m_size = 0;
    quint64 m_left = 0;
};

} // namespace

bool ZoneDiff::compute(const QString &oldIndex, const QString &newIndex, QString *error) {
    m_onlyOld = Side();
    m_onlyNew = Side();
    m_oldComplete = m_newComplete = true;
    HashStream a, b;
    if (!a.open(oldIndex, error) || !b.open(newIndex, error))
        return false;
    const auto keep = [](Side &side, bool &complete, quint64 h) {
        if (side.sorted.size() < kLimit)
            side.sorted.push_back(h);
        else
            complete = false;
    };
    bool ok = a.refill() && b.refill();
    while (ok && (!a.atEnd() || !b.atEnd())) {
        // Relies on both files being in ascending order; once one side has ended, every hash left
        // on the other side is its own, and equal hashes advance both sides.
        if (b.atEnd() || (!a.atEnd() && a.peek() < b.peek())) {
            keep(m_onlyOld, m_oldComplete, a.peek());
            ok = a.advance();
        } else if (a.atEnd() || b.peek() < a.peek()) {
            keep(m_onlyNew, m_newComplete, b.peek());
            ok = b.advance();
        } else {
            ok = a.advance() && b.advance();
        }
    }
    if (!ok) {
        *error = QStringLiteral("%1 or %2: the index is incomplete").arg(oldIndex, newIndex);
        return false;
    }
    m_onlyOld.index();
    m_onlyNew.index();
    return true;
}

void ZoneDiff::Side::index() {
    int log2 = 6; // 64 bits at least
    // log2 grows until 2^log2 ≥ 8 × count, capped at 27: for 1000 hashes, 8000 gives log2 13, so
    // 8192 bits in 128 words with shift 51.
    while (log2 < 27 && (size_t(1) << log2) < 8 * sorted.size())
        ++log2;
    shift = 64 - log2;
    bits.assign(size_t(1) << (log2 - 6), 0);
    for (const quint64 h : sorted) {
        const quint64 slot = h >> shift;
        bits[slot >> 6] |= quint64(1) << (slot & 63);
    }
}

bool ZoneDiff::Side::contains(quint64 h) const {
    const quint64 slot = h >> shift;
    if (((bits[slot >> 6] >> (slot & 63)) & 1) == 0)
        return false;
    // A set bit only means maybe, since different hashes share a slot; an empty side has one
    // all-zero word, so contains() always returns false for it.
    return std::binary_search(sorted.begin(), sorted.end(), h);
}
