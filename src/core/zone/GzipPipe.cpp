/*
 * Gzips on a second thread: the constructor builds a Deflater, then a PiecePipe whose work
 * function passes each queued piece to that deflater, so the deflating and the device writes
 * happen on the pipe's thread. With TARVELLO_HAVE_ISAL the deflater is igzip's streaming deflate;
 * otherwise it is a GzipWriter under the Deflater name. finish() first drains and joins the pipe,
 * then ends the gzip stream on the calling thread, which owns the device again once the join is
 * done.
 */
#include "core/zone/GzipPipe.h"

#ifdef TARVELLO_HAVE_ISAL
#include <QIODevice>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <vector>
#else
#include "core/zone/GzipWriter.h"
#endif

#ifdef TARVELLO_HAVE_ISAL

// igzip's streaming deflate, writing to the device a buffer at a time.
class GzipPipe::Deflater {
public:
    // The level is clamped to 1..ISAL_DEF_MAX_LEVEL, so 9 becomes the highest igzip level, and
    // levels 3 and up get the LVL3 buffer size; m_levelBuffer may read m_level only because
    // m_level is declared before it.
    Deflater(QIODevice *device, int level)
        : m_device(device), m_level(std::min(std::max(level, 1), ISAL_DEF_MAX_LEVEL)),
          m_levelBuffer(m_level == 1   ? ISAL_DEF_LVL1_DEFAULT
                        : m_level == 2 ? ISAL_DEF_LVL2_DEFAULT
                                       : ISAL_DEF_LVL3_DEFAULT) {
        isal_deflate_init(&m_stream);
        m_stream.level = uint32_t(m_level);
        m_stream.level_buf = m_levelBuffer.data();
        m_stream.level_buf_size = uint32_t(m_levelBuffer.size());
        m_stream.gzip_flag = IGZIP_GZIP;
    }
    bool write(const QByteArray &bytes) { return deflate(bytes.constData(), bytes.size(), false); }
    bool finish() { return deflate(nullptr, 0, true); }

private:
    // The loop goes on while input remains, while a full 64 KiB of output came out (more may be
    // pending), or, on the last call, until the stream state reaches ZSTATE_END with the trailer
    // written.
    bool deflate(const char *data, qsizetype size, bool last) {
        m_stream.next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(data));
        m_stream.avail_in = uint32_t(size);
        m_stream.end_of_stream = last;
        m_stream.flush = NO_FLUSH;
        uint8_t out[1 << 16];
        do {
            m_stream.next_out = out;
            m_stream.avail_out = sizeof out;
            if (isal_deflate(&m_stream) != COMP_OK)
                return false;
            const qint64 produced = qint64(sizeof out - m_stream.avail_out);
            if (produced > 0 &&
                m_device->write(reinterpret_cast<const char *>(out), produced) != produced)
                return false;
        } while (m_stream.avail_in > 0 || m_stream.avail_out == 0 ||
                 (last && m_stream.internal_state.state != ZSTATE_END));
        return true;
    }

    QIODevice *m_device;
    int m_level;
    std::vector<uint8_t> m_levelBuffer;
    isal_zstream m_stream{};
};

#else

class GzipPipe::Deflater : public GzipWriter {
public:
    using GzipWriter::GzipWriter;
};

#endif

// m_deflater is declared before m_pipe, so it exists before the pipe's thread starts calling it
// and is destroyed only after that thread has ended.
GzipPipe::GzipPipe(QIODevice *device, int level)
    : m_deflater(std::make_unique<Deflater>(device, level)),
      m_pipe([this](const QByteArray &piece) { return m_deflater->write(piece); }) {}

GzipPipe::~GzipPipe() = default;

// Short-circuits: if the pipe's work failed, the gzip trailer is not written.
bool GzipPipe::finish() {
    return m_pipe.finish() && m_deflater->finish();
}
