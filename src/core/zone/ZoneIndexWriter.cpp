#include "core/zone/ZoneIndexWriter.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <queue>
#include <thread>

namespace {

constexpr qsizetype kMergeBuffer = qsizetype(1) << 17; // hashes (1 MiB) per run read
constexpr size_t kTwoThreadsFrom = size_t(1) << 20;       // hashes in a run

// Reads one sorted run back, a buffer at a time.
struct RunReader {
    QFile file;
    std::vector<quint64> buffer;
    size_t pos = 0;
    bool next(quint64 *h) {
        if (pos == buffer.size()) {
            buffer.resize(size_t(kMergeBuffer));
            const qint64 got = file.read(reinterpret_cast<char *>(buffer.data()), kMergeBuffer * 8);
            buffer.resize(got > 0 ? size_t(got / 8) : 0);
            pos = 0;
            if (buffer.empty())
                return false;
        }
        *h = buffer[pos++];
        return true;
    }
};

// Sorts hashes by their bytes from the top one down (an in-place radix sort,
// "American flag"): the hashes are uniform, so each pass splits a stretch
// into 256 nearly equal ones, and after two passes the stretches are small
// enough for a comparison sort in the cache. Twice as fast as std::sort on a
// run of millions. The stretches of the first pass are sorted on two threads
// (the reading waits for the run anyway).
void sortHashes(quint64 *a, size_t n, int shift = 56) {
    if (n <= 64 || shift < 0) {
        std::sort(a, a + n);
        return;
    }
    const auto digit = [shift](quint64 h) { return size_t(h >> shift) & 255; };
    size_t next[256] = {}, end[256];
    for (size_t i = 0; i < n; ++i)
        ++next[digit(a[i])];
    size_t sum = 0;
    for (size_t b = 0; b < 256; ++b) {
        const size_t count = next[b];
        next[b] = sum;
        sum += count;
        end[b] = sum;
    }
    // Each hash goes to the next free place of its stretch, displacing the
    // one there, until a hash of this stretch comes back.
    for (size_t b = 0; b < 256; ++b) {
        while (next[b] < end[b]) {
            quint64 h = a[next[b]];
            for (size_t d = digit(h); d != b; d = digit(h))
                std::swap(h, a[next[d]++]);
            a[next[b]++] = h;
        }
    }
    const auto sortStretches = [&](size_t first, size_t last) {
        for (size_t b = first; b < last; ++b) {
            const size_t from = b > 0 ? end[b - 1] : 0;
            sortHashes(a + from, end[b] - from, shift - 8);
        }
    };
    if (shift == 56 && n >= kTwoThreadsFrom) {
        std::thread upper(sortStretches, 128, 256);
        sortStretches(0, 128);
        upper.join();
    } else {
        sortStretches(0, 256);
    }
}

} // namespace

ZoneIndexWriter::ZoneIndexWriter(const QString &folder, qsizetype runLimit)
    : m_folder(folder), m_runLimit(qMax<qsizetype>(2, runLimit)) {
    // The whole run at once: the pages are only taken as the hashes come,
    // and growing the run never copies it.
    m_run.reserve(size_t(m_runLimit));
}

ZoneIndexWriter::~ZoneIndexWriter() {
    for (const QString &path : std::as_const(m_runFiles))
        QFile::remove(path);
}

bool ZoneIndexWriter::flushRun() {
    sortHashes(m_run.data(), m_run.size());
    m_run.erase(std::unique(m_run.begin(), m_run.end()), m_run.end());
    QTemporaryFile file(m_folder + QStringLiteral("/.zone-run-XXXXXX"));
    file.setAutoRemove(false);
    const qint64 bytes = qint64(m_run.size() * 8);
    if (!file.open() || file.write(reinterpret_cast<const char *>(m_run.data()), bytes) != bytes ||
        !file.flush()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        file.remove();
        return false;
    }
    m_runFiles << file.fileName();
    m_run.clear();
    return true;
}

bool ZoneIndexWriter::finish(const QString &path, ZoneIndex::Meta meta, QString *error) {
    const auto failed = [&](const QString &text) {
        m_error = text;
        if (error)
            *error = text;
        return false;
    };
    if (!m_error.isEmpty())
        return failed(m_error);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    out.write(ZoneIndex::header(meta)); // the count is set at the end

    std::vector<quint64> outBuffer;
    outBuffer.reserve(size_t(kMergeBuffer));
    bool writeOk = true;
    quint64 last = 0;
    m_count = 0;
    const auto emitHash = [&](quint64 h) {
        if (m_count > 0 && h == last)
            return;
        last = h;
        ++m_count;
        outBuffer.push_back(h);
        if (qsizetype(outBuffer.size()) == kMergeBuffer) {
            const qint64 bytes = qint64(outBuffer.size() * 8);
            writeOk = writeOk &&
                      out.write(reinterpret_cast<const char *>(outBuffer.data()), bytes) == bytes;
            outBuffer.clear();
        }
    };

    sortHashes(m_run.data(), m_run.size());
    if (m_runFiles.isEmpty()) {
        for (quint64 h : m_run)
            emitHash(h);
    } else {
        // The run in memory merges with those on disk.
        std::vector<std::unique_ptr<RunReader>> readers;
        for (const QString &runPath : std::as_const(m_runFiles)) {
            auto reader = std::make_unique<RunReader>();
            reader->file.setFileName(runPath);
            if (!reader->file.open(QIODevice::ReadOnly))
                return failed(
                    QStringLiteral("cannot read %1: %2").arg(runPath, reader->file.errorString()));
            readers.push_back(std::move(reader));
        }
        using Item = std::pair<quint64, size_t>; // hash, source (readers.size() = memory)
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        size_t memPos = 0;
        const auto pull = [&](size_t source) {
            quint64 h;
            if (source == readers.size()) {
                if (memPos < m_run.size())
                    heap.push({m_run[memPos++], source});
            } else if (readers[source]->next(&h)) {
                heap.push({h, source});
            }
        };
        for (size_t s = 0; s <= readers.size(); ++s)
            pull(s);
        while (!heap.empty()) {
            const Item top = heap.top();
            heap.pop();
            emitHash(top.first);
            pull(top.second);
        }
    }
    const qint64 bytes = qint64(outBuffer.size() * 8);
    writeOk =
        writeOk && out.write(reinterpret_cast<const char *>(outBuffer.data()), bytes) == bytes;
    meta.count = m_count;
    writeOk =
        writeOk && out.seek(0) && out.write(ZoneIndex::header(meta)) == ZoneIndex::kHeaderSize;
    writeOk = writeOk && out.flush();
    if (!writeOk) {
        const QString text = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        out.remove();
        return failed(text);
    }
    out.close();
    for (const QString &runPath : std::as_const(m_runFiles))
        QFile::remove(runPath);
    m_runFiles.clear();
    m_run.clear();
    m_run.shrink_to_fit();
    return true;
}
