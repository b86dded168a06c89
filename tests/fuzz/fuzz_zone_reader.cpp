// Zone reading: every name yielded is a registrable second-level name of the
// zone's domain, each one differs from the one before it, reading is
// deterministic, and the same text gzipped reads alike (names, error and its
// line). Raw input bytes are read as they come too (gzip or not).
#include "FuzzSupport.h"
#include "core/zone/GzipWriter.h"
#include "core/zone/ZoneReader.h"

#include <QBuffer>

namespace {

struct Read {
    QList<QByteArray> names;
    QString error;
    QByteArray tld;
};

Read readAll(const QByteArray &bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ZoneReader reader;
    reader.setDevice(&buffer);
    Read r;
    QByteArray name;
    for (;;) {
        const ZoneReader::Step step = reader.next(&name);
        if (step != ZoneReader::Step::Name) {
            if (step == ZoneReader::Step::Error)
                r.error = reader.errorText();
            break;
        }
        r.names << name;
    }
    r.tld = reader.tld();
    return r;
}

void checkNames(const Read &r) {
    QByteArray last;
    for (const QByteArray &name : r.names) {
        FUZZ_CHECK(r.tld == "com" || r.tld == "net");
        FUZZ_CHECK(name.endsWith('.' + r.tld));
        const QByteArray label = name.left(name.size() - r.tld.size() - 1);
        FUZZ_CHECK(!label.isEmpty() && label.size() <= 63);
        FUZZ_CHECK(!label.startsWith('-') && !label.endsWith('-'));
        for (const char c : label)
            FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
        FUZZ_CHECK(name != last);
        last = name;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const Read raw = readAll(bytes);
    checkNames(raw);
    const Read again = readAll(bytes);
    FUZZ_CHECK(again.names == raw.names && again.error == raw.error);
    // A text that is no gzip reads the same gzipped.
    if (!(size >= 2 && data[0] == 0x1f && data[1] == 0x8b)) {
        const Read gz = readAll(GzipWriter::compress(bytes, 1));
        FUZZ_CHECK(gz.names == raw.names);
        FUZZ_CHECK(gz.error == raw.error);
    }
    return 0;
}
