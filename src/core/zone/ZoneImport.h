#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Imports a zone file into the zones folder of the working folder:
//  - TLD.index, the zone index (see ZoneIndex), built in bounded memory (see
//    ZoneIndexWriter);
//  - TLD.names.gz, the zone's names, so the next import can tell which names
//    left the zone;
//  - when an older zone of the same domain was imported before:
//    TLD-dropped-YYYYMMDD.txt (names in the old zone, not in the new) and
//    TLD-added-YYYYMMDD.txt (new delegations), one name a line, dated by
//    the new zone's SOA serial (YYYYMMDDnn or Unix time), else the import day.
//
// Everything is written to temporary files first and moved into place only
// once the whole zone has been read: a truncated or corrupt file, or an
// import that is interrupted, leaves the previous index in use.
class ZoneImport {
public:
    struct Progress {
        qint64 bytesRead = 0; // of the file (compressed bytes for gzip)
        qint64 fileSize = 0;
        qint64 textBytes = 0; // zone text read (uncompressed)
        qint64 names = 0;
    };
    struct Result {
        bool ok = false;
        QString error; // "com.zone.gz: line 12: not a record: ..."
        QByteArray tld;
        QByteArray serial;
        quint64 names = 0; // distinct names in the index
        qint64 textBytes = 0;
        QString indexPath;
        QString droppedPath, addedPath; // "" when not written
        quint64 dropped = 0, added = 0;
        QString note; // why no dropped list was written, when an index existed
    };

    explicit ZoneImport(const QString &zonesFolder);

    // Hashes held in memory before a sorted run goes to disk (8 bytes each).
    void setRunLimit(qsizetype hashes) { m_runLimit = hashes; }
    // Called every few thousand names and at the end.
    void setProgress(std::function<void(const Progress &)> progress) { m_progress = progress; }
    // Asked between names: true gives up the import (the old index stays).
    void setCancel(std::function<bool()> cancel) { m_cancel = cancel; }

    Result run(const QString &zoneFile);

    // The zones folder of a working folder.
    static QString folderOf(const QString &workDir);
    // YYYYMMDD for a serial, else the UTC date of today.
    static QString dateStamp(const QByteArray &serial);

private:
    QString m_folder;
    qsizetype m_runLimit;
    std::function<void(const Progress &)> m_progress;
    std::function<bool()> m_cancel;
};
