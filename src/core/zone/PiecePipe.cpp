/*
 * One worker thread, started in the constructor, takes pieces from a deque guarded by m_mutex. The
 * single condition variable m_changed wakes both put(), which waits for room, and the worker,
 * which waits for a piece or a flag. finish() sets m_closing, so the worker drains the queue and
 * exits. The destructor sets m_abandon, so the worker exits without doing what still waits.
 */
#include "core/zone/PiecePipe.h"

PiecePipe::PiecePipe(std::function<bool(const QByteArray &)> work) : m_work(std::move(work)) {
    m_thread = std::thread([this] { run(); });
}

PiecePipe::~PiecePipe() {
    // Once finish() has joined the thread, there is nothing left to stop.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abandon = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool PiecePipe::put(QByteArray piece) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return int(m_pieces.size()) < kDepth || !m_ok; });
    if (!m_ok)
        return false;
    m_pieces.push_back(std::move(piece));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool PiecePipe::finish() {
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    return m_ok;
}

void PiecePipe::run() {
    for (;;) {
        QByteArray piece;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_pieces.empty() || m_closing || m_abandon; });
            if (m_abandon || m_pieces.empty()) // stopped, or closing with every piece done
                return;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        m_changed.notify_all();
        // On a failure the queue is emptied and m_ok cleared, so every waiting or later put()
        // returns false, and the worker exits.
        if (!m_work(piece)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ok = false;
            m_pieces.clear();
            m_changed.notify_all();
            return;
        }
    }
}
