// List reading: the entries of a list file are exactly its non-empty lines
// (ends at CR LF, a lone CR or a lone LF) by a plain split, read in one pass, one by one
// or counted; also across the reader's first buffer boundary. A line longer
// than the reader keeps reads as its kept part.
#include "FuzzSupport.h"
#include "core/lists/CandidateList.h"
#include "core/lists/ListText.h"
#include "core/lists/LineScanner.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList plainEntries(const QByteArray &bytes) {
    QStringList out;
    QByteArray line;
    const bool marked = bytes.startsWith(kUtf8ByteOrderMark);
    bool first = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        if (!line.isEmpty())
            out << listLineText(line.left(LineScanner::kKeptLineBytes), marked, first);
        line.clear();
        first = false;
    }
    if (!line.isEmpty())
        out << listLineText(line.left(LineScanner::kKeptLineBytes), marked, first);
    return out;
}

void checkFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();

    const QStringList expected = plainEntries(bytes);
    const int n = int(expected.size());
    CandidateList list(path);
    FUZZ_CHECK(list.countListEntries() == n);
    FUZZ_CHECK(list.readEntries(1, n + 1) == expected);
    // One by one, forwards (the reader goes on from where it stopped), then
    // a step back (it starts again from the top).
    for (int k = 1; k <= n; k += 1 + k / 3)
        FUZZ_CHECK(list.readListLine(k) == expected.at(k - 1));
    if (n > 0)
        FUZZ_CHECK(list.readListLine(1) == expected.constFirst());
    FUZZ_CHECK(list.readListLine(n + 1).isNull());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    const QByteArray bytes = fuzzBytes(data, size);
    checkFile(path, bytes);
    // The same lines behind a long first line, so they straddle the reader's
    // first 4 KiB read.
    const qsizetype filler = 4088 + (size ? data[0] % 12 : 0);
    checkFile(path, QByteArray(filler, 'a') + "\r\n" + bytes);
    return 0;
}
