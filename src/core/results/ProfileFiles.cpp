/*
 * Mirrors each free-name list into its own file, remembering per list the path written, how many
 * entries it holds and the last of them. writeOne uses that memory to append only the new tail
 * when a list merely grew, and rewrites the file otherwise. invalidate forces a rewrite, and
 * markInSync records a file read at start-up as already written.
 */
#include "core/results/ProfileFiles.h"

#include "core/util/FileHelpers.h"

#include <utility>

ProfileFiles::ProfileFiles(const QString &folder) : m_folder(folder) {}

QString ProfileFiles::pathFor(ResultList list, const QString &stamp) const {
    return m_folder + QLatin1Char('/') + profileFileStem(list) + stamp + QStringLiteral(".txt");
}

ProfileFiles::FileState &ProfileFiles::state(ResultList list) {
    // Any value other than Low or Mid maps to the High state.
    return list == ResultList::Low ? m_low : list == ResultList::Mid ? m_mid : m_high;
}

void ProfileFiles::invalidate(ResultList list) {
    state(list).written = -1;
}

void ProfileFiles::invalidateAll() {
    invalidate(ResultList::Low);
    invalidate(ResultList::Mid);
    invalidate(ResultList::High);
}

void ProfileFiles::markInSync(ResultList list, const QStringList &entries, const QString &stamp) {
    FileState &s = state(list);
    s.path = pathFor(list, stamp);
    s.written = entries.size();
    s.lastEntry = entries.isEmpty() ? QString() : entries.constLast();
}

QVector<WriteFailure> ProfileFiles::write(const QStringList &low, const QStringList &mid,
                                const QStringList &high, const QString &stamp) {
    const std::pair<ResultList, const QStringList *> lists[] = {
        {ResultList::Low, &low}, {ResultList::Mid, &mid}, {ResultList::High, &high}};
    QVector<WriteFailure> failed;
    // Every list is tried even after an earlier one fails.
    for (const auto &[list, entries] : lists) {
        QString error;
        if (!writeOne(list, *entries, stamp, &error))
            failed.append({pathFor(list, stamp), error});
    }
    return failed;
}

bool ProfileFiles::writeOne(ResultList list, const QStringList &entries, const QString &stamp,
                            QString *error) {
    FileState &s = state(list);
    const QString path = pathFor(list, stamp);
    // Example: after writing [a, b] the state holds written=2 and lastEntry=b. For [a, b, c],
    // entries.at(1) is b, so only c is appended; for [x, y, z] it is not, and the file is
    // rewritten. A new stamp changes the path, which also forces a rewrite.
    const bool grewOnly = s.path == path && s.written >= 0 && s.written <= entries.size() &&
                          (s.written == 0 || entries.at(s.written - 1) == s.lastEntry);
    if (grewOnly && s.written == entries.size())
        return true;
    bool ok;
    if (grewOnly) {
        ok = appendToFile(path, joinCrLf(entries.mid(s.written)), error);
    } else {
        ok = writeWholeFile(path, joinCrLf(entries), error);
    }
    if (ok) {
        s.path = path;
        s.written = entries.size();
        s.lastEntry = entries.isEmpty() ? QString() : entries.constLast();
    } else {
        // After a failed write the file's content is unknown, so the next call rewrites it whole.
        s.written = -1;
    }
    return ok;
}
