#pragma once

#include <QByteArray>
#include <QIODevice>

// Reads lines from a device in the candidate list format: a line ends at CR LF,
// at a lone CR or at a lone LF. Buffered, so a long list is read in large
// chunks.
//
// Candidate lists ask for keepOnlyStart(): a line longer than
// kKeptLineBytes then gives only its first kKeptLineBytes bytes, the rest
// streaming past unkept, so a list of one huge line costs no more memory
// than a short one. Any line that long is over the entry limit anyway, so it
// still counts (and is refused) as one entry. Other files keep whole lines.
class LineScanner {
public:
    static constexpr qsizetype kKeptLineBytes = 4096;

    explicit LineScanner(QIODevice *device, qint64 startOffset = 0);
    // Keeps at most kKeptLineBytes of each line.
    void keepOnlyStart() { m_longest = kKeptLineBytes; }

    // Reads the next line into `line` (without its line break). Returns false
    // at the end of the device when nothing was left to read.
    bool next(QByteArray &line);
    // Skips the next line without keeping its text; `empty` tells whether it
    // was an empty line. Returns false at the end of the device.
    bool skip(bool &empty);

    // Byte offset just past the last line returned.
    qint64 offset() const { return m_offset; }
    bool failed() const { return m_failed; }

private:
    bool fill();
    template <typename Sink> bool scan(Sink &&sink);

    QIODevice *m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_offset;
    qint64 m_chunk;
    bool m_eof = false;
    bool m_failed = false;
    qsizetype m_longest = -1; // bytes kept of a line; -1: all
};
