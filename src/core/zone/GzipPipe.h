#pragma once

#include "core/zone/PiecePipe.h"

#include <QByteArray>

#include <memory>

class QIODevice;

// Writes gzip to a device like GzipWriter, but deflates on a thread of its
// own (PiecePipe): write() hands the bytes over a queue of at most
// PiecePipe::kDepth pieces and returns, so deflating runs beside the caller's
// work. The device is written on the pipe's thread only, until finish() or
// the pipe's end. With isa-l (when the build found it) igzip deflates,
// several times as fast as zlib at its fastest level; else GzipWriter (zlib)
// does.
class GzipPipe {
public:
    // `level` 1 (fast) to 9 (small); isa-l's levels go to 3, and the higher
    // ones are its 3.
    GzipPipe(QIODevice *device, int level);
    ~GzipPipe(); // ends the thread; what was not finished is left unfinished
    GzipPipe(const GzipPipe &) = delete;
    GzipPipe &operator=(const GzipPipe &) = delete;

    // False once the device refused bytes.
    bool write(QByteArray bytes) { return m_pipe.put(std::move(bytes)); }
    // Deflates what is queued, ends the gzip stream; false when the device
    // refused bytes.
    bool finish();

private:
    class Deflater;

    std::unique_ptr<Deflater> m_deflater;
    PiecePipe m_pipe; // ends before the deflater
};
