#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QIODevice;

// Writes gzip to a device like GzipWriter, but deflates on a thread of its
// own: write() hands the bytes over a queue of at most kDepth pieces and
// returns, so deflating runs beside the caller's work. The device is written
// on the pipe's thread only, until finish() returns or the pipe is destroyed.
// With isa-l (when the build found it) igzip deflates, several times as fast
// as zlib at its fastest level; else GzipWriter (zlib) does.
class GzipPipe {
public:
    static constexpr int kDepth = 4;

    // `level` 1 (fast) to 9 (small); isa-l's levels go to 3, and the higher
    // ones are its 3.
    GzipPipe(QIODevice *device, int level);
    ~GzipPipe(); // ends the thread; what was not finished is left unfinished
    GzipPipe(const GzipPipe &) = delete;
    GzipPipe &operator=(const GzipPipe &) = delete;

    // False once the device refused bytes.
    bool write(QByteArray bytes);
    // Deflates what is queued, ends the gzip stream; false when the device
    // refused bytes.
    bool finish();

private:
    class Deflater;

    void run();

    std::unique_ptr<Deflater> m_deflater;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    bool m_closing = false; // no more pieces come
    bool m_abandon = false; // stop without finishing the stream
    bool m_done = false;    // the thread has ended
    bool m_ok = true;
};
