#include "core/lists/LineScanner.h"

namespace {
// Reads start small (most calls want one short line) and grow for long scans.
constexpr qint64 kFirstChunk = 4 * 1024;
constexpr qint64 kLargestChunk = 256 * 1024;

// Where the next CR or LF lies in the buffer from `from` on; -1 when none.
qsizetype indexOfLineBreak(const QByteArray &buffer, qsizetype from) {
    const char *data = buffer.constData();
    for (qsizetype i = from; i < buffer.size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    }
    return -1;
}
} // namespace

LineScanner::LineScanner(QIODevice *device, qint64 startOffset)
    : m_device(device), m_offset(startOffset), m_chunk(kFirstChunk) {}

bool LineScanner::fill() {
    if (m_eof)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    const qint64 chunk = m_chunk;
    m_chunk = qMin(m_chunk * 2, kLargestChunk);
    m_buffer.resize(old + chunk);
    const qint64 got = m_device->read(m_buffer.data() + old, chunk);
    if (got <= 0) {
        m_buffer.resize(old);
        m_eof = true;
        m_failed = got < 0;
        return false;
    }
    m_buffer.resize(old + got);
    return true;
}

template <typename Sink> bool LineScanner::scan(Sink &&sink) {
    qsizetype searchFrom = m_pos;
    qint64 dropped = 0; // bytes of an over-long line read past its kept part
    for (;;) {
        const qsizetype brk = indexOfLineBreak(m_buffer, searchFrom);
        if (brk >= 0) {
            // A CR at the very end of the buffer may be followed by an LF that
            // is not read yet.
            if (m_buffer.at(brk) == '\r' && brk + 1 >= m_buffer.size() && !m_eof) {
                searchFrom = brk - m_pos;
                fill();
                searchFrom += m_pos;
                continue;
            }
            qsizetype end = brk + 1;
            if (m_buffer.at(brk) == '\r' && end < m_buffer.size() && m_buffer.at(end) == '\n')
                ++end;
            sink(m_buffer.constData() + m_pos,
                 m_longest < 0 ? brk - m_pos : qMin(brk - m_pos, m_longest));
            m_offset += dropped + (end - m_pos);
            m_pos = end;
            return true;
        }
        // No line break yet: of a line this long only the kept part stays.
        if (m_longest >= 0 && m_buffer.size() - m_pos > m_longest) {
            dropped += m_buffer.size() - (m_pos + m_longest);
            m_buffer.resize(m_pos + m_longest);
        }
        const qsizetype scanned = m_buffer.size() - m_pos;
        if (!fill()) {
            if (scanned == 0 && dropped == 0)
                return false;
            sink(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            m_offset += dropped + (m_buffer.size() - m_pos);
            m_pos = m_buffer.size();
            return true;
        }
        searchFrom = m_pos + scanned;
    }
}

bool LineScanner::next(QByteArray &line) {
    return scan([&line](const char *data, qsizetype size) { line = QByteArray(data, size); });
}

bool LineScanner::skip(bool &empty) {
    return scan([&empty](const char *, qsizetype size) { empty = size == 0; });
}
