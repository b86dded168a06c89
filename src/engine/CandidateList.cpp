/*
 * Returns entry n of a list file, counting from 1 and ignoring blank lines. After each read it
 * keeps a cursor at the end of the entry, so reading entries in rising order continues from there
 * instead of rescanning the file. The cursor counts only while the file's size and modification
 * time are unchanged.
 */
#include "CandidateList.h"

#include "LineScanner.h"

#include <QFile>
#include <QFileInfo>

// Returned when the file cannot be opened or holds fewer than n entries.
const QString CandidateList::kEndMarker = QStringLiteral("endoffileffile");

CandidateList::CandidateList(const QString &path) : m_path(path) {}

void CandidateList::setPath(const QString &path) {
    m_path = path;
    m_cursor = Cursor();
}

QString CandidateList::readListLine(qint64 n) {
    if (n < 1)
        return QString();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return kEndMarker;
    const QFileInfo info(file);
    Cursor start;
    start.size = info.size();
    start.modified = info.lastModified();
    if (m_cursor.size == start.size && m_cursor.modified == start.modified &&
        m_cursor.nextEntry <= n) {
        start = m_cursor;
    }
    if (start.offset > 0 && !file.seek(start.offset))
        start = Cursor{1, 0, start.size, start.modified};

    LineScanner lines(&file, start.offset);
    qint64 k = start.nextEntry;
    bool empty = false;
    // Skip to the line of entry n without copying the lines before it.
    while (k < n) {
        // k counts the entries already passed, so when k reaches n the next non-blank line is
        // entry n.
        if (!lines.skip(empty)) {
            m_cursor = Cursor();
            return kEndMarker;
        }
        if (!empty)
            ++k;
    }
    QByteArray line;
    for (;;) {
        if (!lines.next(line)) {
            m_cursor = Cursor();
            return kEndMarker;
        }
        if (!line.isEmpty())
            break;
    }
    // The offset after entry n lets a following call for n + 1 skip nothing.
    m_cursor = Cursor{n + 1, lines.offset(), start.size, start.modified};
    return QString::fromLatin1(line);
}

qint64 CandidateList::countListEntries() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    LineScanner lines(&file);
    qint64 count = 0;
    bool empty = false;
    while (lines.skip(empty)) {
        if (!empty)
            ++count;
    }
    return count;
}
