/*
 * Gathers input in m_buffer until 64 KiB are there, then deflates all of it with zlib through a 64
 * KiB stack buffer that is written to the device. finish() sends the rest with Z_FINISH, only
 * once. m_ok turns false on a failed init or a short device write, and every later call then
 * returns false.
 */
#include "core/zone/GzipWriter.h"

#include <QBuffer>
#include <QIODevice>
#include <zlib.h>

namespace {
constexpr qsizetype kBuffer = qsizetype(1) << 16;
}

struct GzipWriter::Stream {
    z_stream s{};
};

GzipWriter::GzipWriter(QIODevice *device, int level)
    : m_stream(std::make_unique<Stream>()), m_device(device) {
    // windowBits 15 + 16 makes zlib write a gzip header and trailer rather than a zlib wrapper;
    // the level is clamped to 1..9.
    m_ok = deflateInit2(&m_stream->s, qBound(1, level, 9), Z_DEFLATED, 15 + 16, 8,
                        Z_DEFAULT_STRATEGY) == Z_OK;
    m_buffer.reserve(kBuffer);
}

GzipWriter::~GzipWriter() {
    deflateEnd(&m_stream->s);
}

bool GzipWriter::write(const char *data, qsizetype size) {
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBuffer)
        return deflateSome(Z_NO_FLUSH);
    return m_ok;
}

bool GzipWriter::deflateSome(int flush) {
    if (!m_ok)
        return false;
    z_stream &s = m_stream->s;
    s.next_in = reinterpret_cast<Bytef *>(m_buffer.data());
    s.avail_in = uInt(m_buffer.size());
    char out[kBuffer];
    int rc;
    do {
        s.next_out = reinterpret_cast<Bytef *>(out);
        s.avail_out = uInt(sizeof out);
        rc = deflate(&s, flush);
        const qint64 produced = qint64(sizeof out - s.avail_out);
        if (produced > 0 && m_device->write(out, produced) != produced)
            m_ok = false;
    } while (m_ok && (s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END)));
    m_buffer.clear();
    return m_ok;
}

bool GzipWriter::finish() {
    if (m_finished)
        return m_ok;
    m_finished = true;
    return deflateSome(Z_FINISH);
}

QByteArray GzipWriter::compress(const QByteArray &bytes, int level) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    GzipWriter writer(&buffer, level);
    writer.write(bytes);
    writer.finish();
    return out;
}
