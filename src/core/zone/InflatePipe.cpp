#include "core/zone/InflatePipe.h"

#include <QIODevice>

#include <memory>

#ifdef TARVELLO_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace {

// One gzip member at a time: inflates what it is given and checks the
// member's trailer (CRC and length) at its end. isa-l's igzip when the build
// found it (two to three times as fast), else zlib.
class Inflater {
public:
    enum class Step { Going, MemberEnd, Corrupt };

    Inflater();
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Inflates from `in` (`*inLeft` bytes) into `out` (`*outLeft` bytes of
    // room), leaving in both what was not used.
    Step run(char *in, qsizetype *inLeft, char *out, qsizetype *outLeft);
    // Starts on the member that follows the one ended.
    void nextMember();
    QString corruptText() const { return m_corrupt; }

private:
    QString m_corrupt;
#ifdef TARVELLO_HAVE_ISAL
    std::unique_ptr<inflate_state> m_state = std::make_unique<inflate_state>();
#else
    z_stream m_stream{};
#endif
};

#ifdef TARVELLO_HAVE_ISAL

Inflater::Inflater() {
    isal_inflate_init(m_state.get());
    m_state->crc_flag = ISAL_GZIP;
}

Inflater::~Inflater() = default;

void Inflater::nextMember() {
    isal_inflate_reset(m_state.get());
    m_state->crc_flag = ISAL_GZIP;
}

Inflater::Step Inflater::run(char *in, qsizetype *inLeft, char *out, qsizetype *outLeft) {
    inflate_state &s = *m_state;
    s.next_in = reinterpret_cast<uint8_t *>(in);
    s.avail_in = uint32_t(*inLeft);
    s.next_out = reinterpret_cast<uint8_t *>(out);
    s.avail_out = uint32_t(*outLeft);
    const int rc = isal_inflate(&s);
    *inLeft = s.avail_in;
    *outLeft = s.avail_out;
    if (rc == ISAL_DECOMP_OK)
        return s.block_state == ISAL_BLOCK_FINISH ? Step::MemberEnd : Step::Going;
    switch (rc) {
    case ISAL_INVALID_BLOCK:
        m_corrupt = QStringLiteral("invalid block");
        break;
    case ISAL_INVALID_SYMBOL:
        m_corrupt = QStringLiteral("invalid code");
        break;
    case ISAL_INVALID_LOOKBACK:
        m_corrupt = QStringLiteral("invalid distance too far back");
        break;
    case ISAL_INVALID_WRAPPER:
        m_corrupt = QStringLiteral("incorrect header check");
        break;
    case ISAL_UNSUPPORTED_METHOD:
        m_corrupt = QStringLiteral("unknown compression method");
        break;
    case ISAL_INCORRECT_CHECKSUM:
        m_corrupt = QStringLiteral("incorrect data check");
        break;
    default:
        m_corrupt = QStringLiteral("inflate error %1").arg(rc);
    }
    return Step::Corrupt;
}

#else

Inflater::Inflater() {
    inflateInit2(&m_stream, 15 + 16);
}

Inflater::~Inflater() {
    inflateEnd(&m_stream);
}

void Inflater::nextMember() {
    inflateReset(&m_stream);
}

Inflater::Step Inflater::run(char *in, qsizetype *inLeft, char *out, qsizetype *outLeft) {
    m_stream.next_in = reinterpret_cast<Bytef *>(in);
    m_stream.avail_in = uInt(*inLeft);
    m_stream.next_out = reinterpret_cast<Bytef *>(out);
    m_stream.avail_out = uInt(*outLeft);
    const int rc = inflate(&m_stream, Z_NO_FLUSH);
    *inLeft = m_stream.avail_in;
    *outLeft = m_stream.avail_out;
    if (rc == Z_STREAM_END)
        return Step::MemberEnd;
    if (rc == Z_OK || rc == Z_BUF_ERROR)
        return Step::Going;
    m_corrupt = QString::fromLatin1(m_stream.msg ? m_stream.msg : "inflate error");
    return Step::Corrupt;
}

#endif

} // namespace

InflatePipe::~InflatePipe() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void InflatePipe::start(QIODevice *device, QByteArray first, qsizetype chunk) {
    m_device = device;
    m_bytesRead = first.size();
    m_thread = std::thread([this, first, chunk] { run(first, chunk); });
}

bool InflatePipe::take(QByteArray *block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_blocks.empty() || m_finished; });
    if (m_blocks.empty())
        return false;
    *block = std::move(m_blocks.front());
    m_blocks.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool InflatePipe::put(QByteArray block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return int(m_blocks.size()) < kDepth || m_stopping; });
    if (m_stopping)
        return false;
    m_blocks.push_back(std::move(block));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void InflatePipe::finish(End end, const QString &corrupt) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_end = end;
        m_corrupt = corrupt;
        m_finished = true;
    }
    m_changed.notify_all();
}

void InflatePipe::run(QByteArray raw, qsizetype chunk) {
    Inflater inflater;
    bool ended = false; // the last member read to its end
    qsizetype used = 0;
    QByteArray out(kBlock, Qt::Uninitialized);
    qsizetype produced = 0;
    const auto flush = [&] {
        if (produced == 0)
            return true;
        out.resize(produced);
        const bool kept = put(std::move(out));
        out = QByteArray(kBlock, Qt::Uninitialized);
        produced = 0;
        return kept;
    };
    bool eof = false;
    for (;;) {
        if (used == raw.size() && !eof) {
            raw = m_device->read(chunk);
            used = 0;
            m_bytesRead.fetch_add(raw.size(), std::memory_order_relaxed);
            eof = raw.isEmpty();
        }
        if (eof && ended) {
            if (flush())
                finish(End::Done);
            break;
        }
        if (ended) { // another gzip member follows
            inflater.nextMember();
            ended = false;
        }
        // At the end of the input the inflater is still asked for the text
        // it holds: it may have read the last bytes ahead of its output.
        qsizetype inLeft = raw.size() - used;
        qsizetype outLeft = kBlock - produced;
        const qsizetype before = produced;
        const Inflater::Step step =
            inflater.run(raw.data() + used, &inLeft, out.data() + produced, &outLeft);
        const bool moved = inLeft != raw.size() - used || outLeft != kBlock - produced;
        used = raw.size() - inLeft;
        produced = kBlock - outLeft;
        if (step == Inflater::Step::MemberEnd) {
            ended = true;
        } else if (step == Inflater::Step::Corrupt) {
            // The text of the corrupt stretch is not zone text; what came
            // before it is read first, so the error names the line it is on.
            produced = before;
            if (flush())
                finish(End::Corrupt, inflater.corruptText());
            break;
        } else if (!moved) { // at the end of the input: the member needs bytes that never come
            if (flush())
                finish(eof ? End::Truncated : End::Corrupt, QStringLiteral("the inflater stopped"));
            break;
        }
        if (produced == kBlock && !flush())
            break;
    }
}
