#pragma once

#include <QString>

#include <vector>

// What changed between two zone indexes: the hashes only the old one holds
// (names that left the zone) and those only the new one holds (new
// delegations), found by one merge of the two sorted files, each read in
// order a block at a time. Time is linear in the indexes' size and memory
// bounded: at most kLimit hashes are kept per side (a day's changes are a
// fraction of that); past it the side is incomplete and its names are to be
// looked up in the other index instead.
class ZoneDiff {
public:
    static constexpr size_t kLimit = size_t(1) << 24; // 16 Mi hashes, 128 MiB

    // False (and why in `error`) when an index cannot be read.
    bool compute(const QString &oldIndex, const QString &newIndex, QString *error);

    // Only meaningful when the side is complete.
    bool onlyInOld(quint64 h) const { return m_onlyOld.contains(h); }
    bool onlyInNew(quint64 h) const { return m_onlyNew.contains(h); }
    bool oldComplete() const { return m_oldComplete; }
    bool newComplete() const { return m_newComplete; }

private:
    // The hashes of one side, sorted, behind a bitmap of their top bits (8
    // bits per hash, at most 16 MiB): nearly every name of a zone is asked
    // about and is not there, and the bitmap answers that in one probe.
    struct Side {
        std::vector<quint64> sorted;
        std::vector<quint64> bits;
        int shift = 63;
        void index();
        bool contains(quint64 h) const;
    };

    Side m_onlyOld, m_onlyNew;
    bool m_oldComplete = false, m_newComplete = false;
};
