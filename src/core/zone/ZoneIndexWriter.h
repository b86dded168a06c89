#pragma once

#include "core/zone/ZoneIndex.h"

#include <QString>
#include <QStringList>
#include <vector>

// Builds a zone index from name hashes given in any order, with repeats, in
// bounded memory: hashes collect in a run of at most `runLimit` (8 bytes
// each); a full run is sorted, its repeats dropped, and written to a
// temporary file beside the index; finish() merges the runs into the index
// file. The default run of 32 Mi hashes holds 256 MiB: the 160 million names
// of .com make five runs, 1.3 GB of temporary files and a merge reading
// them side by side through 1 MiB buffers.
class ZoneIndexWriter {
public:
    static constexpr qsizetype kDefaultRunLimit = qsizetype(32) << 20;

    // Temporary files go into `folder`.
    explicit ZoneIndexWriter(const QString &folder, qsizetype runLimit = kDefaultRunLimit);
    ~ZoneIndexWriter(); // removes what finish() has not used

    bool add(quint64 hash) {
        m_run.push_back(hash);
        return qsizetype(m_run.size()) < m_runLimit || flushRun();
    }
    // Writes the index to `path` (header from `meta`, its count set here).
    // False with `error` set when a file cannot be written.
    bool finish(const QString &path, ZoneIndex::Meta meta, QString *error);
    QString errorText() const { return m_error; }
    // The unique hashes written by finish().
    quint64 count() const { return m_count; }

private:
    bool flushRun();

    QString m_folder;
    qsizetype m_runLimit;
    std::vector<quint64> m_run;
    QStringList m_runFiles;
    QString m_error;
    quint64 m_count = 0;
};
