#include "core/zone/GzipPipe.h"

GzipPipe::GzipPipe(QIODevice *device, int level)
    : m_writer(device, level) {
    m_thread = std::thread([this] { run(); });
}

GzipPipe::~GzipPipe() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_done)
            m_abandon = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool GzipPipe::write(QByteArray bytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return int(m_pieces.size()) < kDepth || !m_ok; });
    if (!m_ok)
        return false;
    m_pieces.push_back(std::move(bytes));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool GzipPipe::finish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_closing = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_done; });
    return m_ok;
}

void GzipPipe::run() {
    for (;;) {
        QByteArray piece;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock,
                           [this] { return !m_pieces.empty() || m_closing || m_abandon; });
            if (m_abandon)
                break;
            if (m_pieces.empty()) { // closing, and everything is deflated
                const bool ok = m_writer.finish();
                m_ok = m_ok && ok;
                break;
            }
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        m_changed.notify_all();
        const bool ok = m_writer.write(piece);
        if (!ok) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ok = false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}
