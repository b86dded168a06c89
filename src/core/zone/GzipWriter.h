#pragma once

#include <QByteArray>
#include <memory>

class QIODevice;

// Writes gzip to a device through zlib's streaming deflate, a buffer at a
// time (memory bounded whatever is written).
class GzipWriter {
public:
    // `level` 1 (fast) to 9 (small).
    explicit GzipWriter(QIODevice *device, int level = 6);
    ~GzipWriter();
    GzipWriter(const GzipWriter &) = delete;
    GzipWriter &operator=(const GzipWriter &) = delete;

    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Ends the gzip stream; false when the device refused bytes.
    bool finish();
    bool ok() const { return m_ok; }

    // `bytes` gzipped in one go.
    static QByteArray compress(const QByteArray &bytes, int level = 6);

private:
    bool deflateSome(int flush);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QIODevice *m_device;
    QByteArray m_buffer; // bytes waiting for deflate
    bool m_ok = true;
    bool m_finished = false;
};
