#include "core/zone/InflatePipe.h"

#include <QIODevice>
#include <zlib.h>

InflatePipe::~InflatePipe() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void InflatePipe::start(QIODevice *device, QByteArray first, qsizetype chunk) {
    m_device = device;
    m_bytesRead = first.size();
    m_thread = std::thread([this, first, chunk] { run(first, chunk); });
}

bool InflatePipe::take(QByteArray *block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_blocks.empty() || m_finished; });
    if (m_blocks.empty())
        return false;
    *block = std::move(m_blocks.front());
    m_blocks.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool InflatePipe::put(QByteArray block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return int(m_blocks.size()) < kDepth || m_stopping; });
    if (m_stopping)
        return false;
    m_blocks.push_back(std::move(block));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void InflatePipe::finish(End end, const QString &corrupt) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = end;
        m_corrupt = corrupt;
        m_finished = true;
    }
    m_changed.notify_all();
}

void InflatePipe::run(QByteArray raw, qsizetype chunk) {
    z_stream s{};
    inflateInit2(&s, 15 + 16);
    bool ended = false; // the last member read to its end
    qsizetype used = 0;
    QByteArray out(kBlock, Qt::Uninitialized);
    qsizetype produced = 0;
    const auto flush = [&] {
        if (produced == 0)
            return true;
        out.resize(produced);
        const bool kept = put(std::move(out));
        out = QByteArray(kBlock, Qt::Uninitialized);
        produced = 0;
        return kept;
    };
    for (;;) {
        if (used == raw.size()) {
            raw = m_device->read(chunk);
            used = 0;
            m_bytesRead.fetch_add(raw.size(), std::memory_order_relaxed);
            if (raw.isEmpty()) {
                if (flush())
                    finish(ended ? End::Done : End::Truncated);
                break;
            }
        }
        if (ended) { // another gzip member follows
            inflateReset(&s);
            ended = false;
        }
        s.next_in = reinterpret_cast<Bytef *>(raw.data() + used);
        s.avail_in = uInt(raw.size() - used);
        s.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        s.avail_out = uInt(kBlock - produced);
        const qsizetype before = produced;
        const int rc = inflate(&s, Z_NO_FLUSH);
        used = raw.size() - s.avail_in;
        produced = kBlock - s.avail_out;
        if (rc == Z_STREAM_END) {
            ended = true;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            const QString why = QString::fromLatin1(s.msg ? s.msg : "inflate error");
            // The text of the corrupt stretch is not zone text; what came
            // before it is read first, so the error names the line it is on.
            produced = before;
            if (flush())
                finish(End::Corrupt, why);
            break;
        }
        if (produced == kBlock && !flush())
            break;
    }
    inflateEnd(&s);
}
