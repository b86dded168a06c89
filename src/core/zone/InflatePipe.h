#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class QIODevice;

// Inflates gzip data (one member or several in a row) read from a device on a
// thread of its own, into a bounded queue of text blocks that the reading
// thread takes in order: inflating then runs beside the parsing, on the
// second core. Memory: at most kDepth blocks of kBlock bytes waiting, plus one
// piece of input and one block being filled.
//
// The device is read on the pipe's thread only, from start() until the pipe
// ends or is destroyed.
class InflatePipe {
public:
    static constexpr qsizetype kBlock = 1 << 20;
    static constexpr int kDepth = 4;

    enum class End { None, Done, Truncated, Corrupt };

    InflatePipe() = default;
    ~InflatePipe(); // stops the thread (it may be waiting on a full queue)
    InflatePipe(const InflatePipe &) = delete;
    InflatePipe &operator=(const InflatePipe &) = delete;

    // Starts inflating `first` (already read from `device`), then the rest of
    // `device`, reading pieces of `chunk` bytes.
    void start(QIODevice *device, QByteArray first, qsizetype chunk);

    // The next block of text; false at the end, with end() telling how the
    // data ended (and corruptText() why, for Corrupt).
    bool take(QByteArray *block);
    End end() const { return m_end; }
    QString corruptText() const { return m_corrupt; }
    // Bytes taken from the device so far, the first piece included.
    qint64 bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

private:
    void run(QByteArray raw, qsizetype chunk);
    bool put(QByteArray block); // false when the pipe is being destroyed
    void finish(End end, const QString &corrupt = QString());

    QIODevice *m_device = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_blocks;
    bool m_finished = false; // guarded by m_mutex; m_end set before
    bool m_stopping = false;
    End m_end = End::None;
    QString m_corrupt;
    std::atomic<qint64> m_bytesRead{0};
};
