// The WHOIS answer verdict: free exactly when the answer holds "No match for"
// (any letter case), taken exactly when it holds "Domain Name:" and not that.
#include "FuzzSupport.h"
#include "core/check/WhoisAnswer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool holds(const QByteArray &answer, const char *phrase) {
    const char *end = phrase + std::strlen(phrase);
    return std::search(answer.begin(), answer.end(), phrase, end, [](char a, char b) {
               return std::tolower(uchar(a)) == std::tolower(uchar(b));
           }) != answer.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray answer = fuzzBytes(data, size);
    const Verdict verdict = whoisVerdict(answer);
    const bool free = holds(answer, "no match for");
    const bool taken = !free && holds(answer, "domain name:");
    FUZZ_CHECK((verdict == Verdict::Free) == free);
    FUZZ_CHECK((verdict == Verdict::Taken) == taken);
    FUZZ_CHECK((verdict == Verdict::None) == (!free && !taken));
    return 0;
}
