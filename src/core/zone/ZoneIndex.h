#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// The index of one zone (zones/com.index, zones/net.index): the 64-bit hashes
// of its delegated names ("example.com", lower case), sorted and unique,
// behind a 128-byte header with the metadata (top-level domain, the SOA
// serial, the name count, the import time). 8 bytes per name.
//
// A name is "in the zone" when its hash is. Two names share a hash with
// probability 2^-64, so a name absent from a zone of n names is found in it
// with probability about n / 2^64 (8.7e-12 for the 160 million names of
// .com): such a false find only makes a free name look taken; a name of the
// zone is always found.
//
// The file is mapped, not read; lookups are an interpolation search (the
// hashes are uniform), a handful of probes each.
class ZoneIndex {
public:
    static constexpr int kHeaderSize = 128;

    struct Meta {
        QByteArray tld;     // "com" or "net"
        QByteArray serial;  // the zone's SOA serial, as written ("" when none)
        quint64 count = 0;  // names
        QDateTime imported; // UTC
    };

    ZoneIndex() = default;
    ZoneIndex(const ZoneIndex &) = delete;
    ZoneIndex &operator=(const ZoneIndex &) = delete;

    // The hash of a name: FNV-1a 64 of its bytes, then a mixing step.
    static quint64 hash(const char *name, qsizetype length);
    static quint64 hash(const QByteArray &name) { return hash(name.constData(), name.size()); }

    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_hashes != nullptr || (m_open && m_meta.count == 0); }
    const Meta &meta() const { return m_meta; }

    bool contains(quint64 h) const;
    // `name` in lower case, "example.com".
    bool containsName(const QByteArray &name) const { return contains(hash(name)); }

    // Writes the header for `meta` into the first kHeaderSize bytes of `out`.
    static QByteArray header(const Meta &meta);
    // Reads a header; false when `bytes` is none.
    static bool readHeader(const QByteArray &bytes, Meta *meta);

private:
    QFile m_file;
    const quint64 *m_hashes = nullptr;
    bool m_open = false;
    Meta m_meta;
};
