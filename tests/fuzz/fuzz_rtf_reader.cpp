// The RTF reader: colours are 0xRRGGBB or automatic, heading levels stay in
// range, and the text read is never longer than the input (memory grows with
// the text, not with the nesting).
#include "FuzzSupport.h"
#include "core/help/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const RichText text = readRtf(fuzzBytes(data, size));
    qsizetype runs = 0;
    for (const RichParagraph &p : text.paragraphs) {
        FUZZ_CHECK(p.headingLevel >= 0 && p.headingLevel <= 9);
        for (const RichRun &run : p.runs) {
            FUZZ_CHECK(run.color >= -1 && run.color <= 0xFFFFFF);
            FUZZ_CHECK(run.halfPoints > 0);
            FUZZ_CHECK(!run.text.isEmpty());
            ++runs;
        }
    }
    FUZZ_CHECK(qsizetype(text.plainText().size()) <= qsizetype(size));
    FUZZ_CHECK(runs <= qsizetype(size));
    return 0;
}
