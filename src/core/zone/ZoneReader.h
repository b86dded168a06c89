#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>

class InflatePipe;
class QIODevice;

// Reads a zone file as the registry delivers it (a master file, gzipped or
// plain) and yields the delegated second-level names of its top-level domain,
// one at a time, in lower case with the domain ("example.com").
//
// A name is yielded at its first NS record; the records that follow for the
// same owner (further NS lines, glue, DS) yield nothing. Glue A/AAAA, DS and
// every other record type are skipped, and so are NS records of the domain
// itself and of deeper names. Understands $ORIGIN, $TTL, relative names and
// "@", blank-owner continuation lines, TTL and class in either order or
// absent, comments, and records spread over lines in parentheses.
//
// The zone's domain is the owner of its SOA record, else the $ORIGIN in force
// at the first record. Only .com and .net zones are read.
//
// It reads in pieces of kChunk bytes and splits lines in place; only a line
// that straddles two pieces is copied: time is linear in the file's size and
// memory bounded by the longest line (lines longer than kMaxLine are an
// error). The usual record lines (no comment, quote, escape or parenthesis)
// are read in one pass over their bytes, without a copy; the others go
// through the full reading of a master file. Gzip data is inflated on a
// second thread (InflatePipe), which then reads the device, a few blocks
// ahead of the lines.
class ZoneReader {
public:
    static constexpr int kChunk = 1 << 18;
    static constexpr int kMaxLine = 1 << 16;

    enum class Step { Name, End, Error };

    ZoneReader();
    ~ZoneReader();
    ZoneReader(const ZoneReader &) = delete;
    ZoneReader &operator=(const ZoneReader &) = delete;

    // Reads from `device` (open for reading, not owned); gzip is recognised by
    // its first two bytes.
    void setDevice(QIODevice *device);

    // The next name in `*name`; End when the file is read, Error (see
    // errorText()) when it is not a zone file, is truncated or corrupt.
    Step next(QByteArray *name);
    // The same, with `*name` valid until the next call.
    Step next(QByteArrayView *name);

    QString errorText() const { return m_error; }
    qint64 lineNumber() const { return m_line; }
    // Bytes taken from the device so far (compressed bytes for gzip).
    qint64 bytesRead() const;
    // Bytes of zone text read so far (uncompressed).
    qint64 textBytes() const { return m_textBytes; }
    // "com" or "net" once known, else empty.
    QByteArray tld() const { return m_tld; }
    // The SOA record's serial, as written, once read.
    QByteArray serial() const { return m_serial; }

private:
    bool nextBlock();
    bool nextLine(const char **line, qsizetype *length);
    Step record(const char *line, qsizetype length, QByteArrayView *name);
    bool quickRecord(const char *line, qsizetype length, Step *step, QByteArrayView *name);
    void setOwner(const char *token, qsizetype length);
    Step delegated(QByteArrayView *name);
    Step fail(const QString &text);
    bool setTld(const QByteArray &domain);

    QIODevice *m_device = nullptr;
    std::unique_ptr<InflatePipe> m_pipe; // gzip: inflates on a thread of its own
    bool m_gzipChecked = false;
    bool m_deviceDone = false;
    QByteArray m_raw;   // read from the device, not yet known to be gzip or not
    QByteArray m_block; // zone text, split into lines from m_pos on
    qsizetype m_pos = 0;
    QByteArray m_carry; // the line that straddles two blocks
    QString m_error;
    qint64 m_line = 0;
    qint64 m_bytesRead = 0;
    qint64 m_textBytes = 0;

    QByteArray m_origin; // lower case, with the final dot
    QByteArray m_owner;  // of the last record, absolute, lower case
    QByteArray m_tld;
    QByteArray m_serial;
    std::string m_lastName; // the last name yielded
    QByteArray m_pending;  // a record spread over lines in parentheses
    qint64 m_pendingLine = 0;
    int m_pendingDepth = 0;
    bool m_soaSeen = false;
};
