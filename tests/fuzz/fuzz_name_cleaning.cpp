// Name cleaning: the fast escape decoding agrees with the plain one, leaves no
// "%25", never grows the text; cleaning twice gives the same as once.
#include "FuzzSupport.h"
#include "core/names/NameCleaning.h"
#include "support/ReferenceDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzzText(data, size);
    const QString decoded = xurlEncode(text);
    FUZZ_CHECK(decoded.size() <= text.size());
    FUZZ_CHECK(!decoded.contains(QLatin1String("%25")));
    if (text.size() <= 1024) // the plain decoding is quadratic
        FUZZ_CHECK(decoded == referenceDecoding(text));

    QString once = decoded;
    xCorrectName(once);
    QString twice = once;
    xCorrectName(twice);
    FUZZ_CHECK(once == twice);
    const qsizetype dot = decoded.indexOf(u'.');
    if (dot >= 0)
        FUZZ_CHECK(once.endsWith(decoded.mid(dot)));
    FUZZ_CHECK(cleanCandidate(text) == once);

    const QString query = prepareQueryName(text);
    // Sent names are .com/.net names; anything else is never sent (empty).
    FUZZ_CHECK(query.isEmpty() || hasComOrNet(query));
    return 0;
}
