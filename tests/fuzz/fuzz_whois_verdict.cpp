// The WHOIS answer verdict names the name: free only when the answer holds the
// registry's line `No match for "NAME".` for the asked name (any letter case)
// and neither a record nor a control byte; taken only when it holds a record
// line of the name and no "No match for". One answer is never free for two
// different names, and what the answer does not say never makes a name free.
#include "FuzzSupport.h"
#include "core/check/WhoisAnswer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool holds(const QByteArray &answer, const QByteArray &phrase) {
    return std::search(answer.begin(), answer.end(), phrase.begin(), phrase.end(),
                       [](char a, char b) {
                           return std::tolower(uchar(a)) == std::tolower(uchar(b));
                       }) != answer.end();
}

bool holdsControlByte(const QByteArray &answer) {
    return std::any_of(answer.begin(), answer.end(), [](char c) {
        const uchar u = uchar(c);
        return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray answer = fuzzBytes(data, size);
    const QString name = QStringLiteral("example.com");
    const QString other = QStringLiteral("Other.NET");
    const Verdict verdict = whoisVerdict(answer, name);
    const Verdict verdictOther = whoisVerdict(answer, other);
    if (verdict == Verdict::Free) {
        FUZZ_CHECK(holds(answer, "no match for \"example.com\"."));
        FUZZ_CHECK(!holds(answer, "domain name:"));
        FUZZ_CHECK(!holdsControlByte(answer));
    }
    if (verdict == Verdict::Taken) {
        FUZZ_CHECK(holds(answer, "domain name:"));
        FUZZ_CHECK(holds(answer, "example.com"));
        FUZZ_CHECK(!holds(answer, "no match for"));
    }
    FUZZ_CHECK(!(verdict == Verdict::Free && verdictOther == Verdict::Free));
    if (!holds(answer, "no match for"))
        FUZZ_CHECK(verdict != Verdict::Free);
    // The verdict ignores the letter case of the name asked.
    FUZZ_CHECK(whoisVerdict(answer, name.toUpper()) == verdict);
    return 0;
}
