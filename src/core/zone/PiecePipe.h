#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Hands pieces of bytes to a function that runs on a thread of its own, in
// order: put() queues a piece (waiting while kDepth pieces wait) and returns,
// so the function's work runs beside the caller's. The function returns false
// to refuse the pieces that follow (it failed). What the function touches
// belongs to the pipe's thread from construction until finish() returns or
// the pipe is destroyed.
class PiecePipe {
public:
    static constexpr int kDepth = 4;

    explicit PiecePipe(std::function<bool(const QByteArray &)> work);
    ~PiecePipe(); // ends the thread; the pieces still waiting are dropped
    PiecePipe(const PiecePipe &) = delete;
    PiecePipe &operator=(const PiecePipe &) = delete;

    // False once the function refused a piece.
    bool put(QByteArray piece);
    // Waits until every piece is done and ends the thread; false when the
    // function refused one.
    bool finish();

private:
    void run();

    std::function<bool(const QByteArray &)> m_work;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    bool m_closing = false; // no more pieces come
    bool m_abandon = false; // stop without doing the pieces waiting
    bool m_ok = true;
};
