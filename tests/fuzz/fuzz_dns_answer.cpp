// The raw DNS answer reader: it reads a message only as far as it is whole,
// so what it reads of any prefix of a message is a prefix of what it reads of
// the whole (no record is read from bytes a cut message does not have, and a
// cut never makes up a record). Every owner is a name of at most 253
// characters without empty labels.
#include "FuzzSupport.h"
#include "core/check/DnsAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray message = fuzzBytes(data + 1, size - 1);
    const DnsAnswer whole = DnsAnswer::read(message);
    const int cut = int(data[0]) * int(message.size()) / 256;
    const DnsAnswer part = DnsAnswer::read(message.left(cut));
    FUZZ_CHECK(part.nsOwners.size() <= whole.nsOwners.size());
    for (int i = 0; i < part.nsOwners.size(); ++i)
        FUZZ_CHECK(part.nsOwners.at(i) == whole.nsOwners.at(i));
    for (const QString &owner : whole.nsOwners) {
        FUZZ_CHECK(owner.size() <= 253);
        FUZZ_CHECK(!owner.startsWith(QLatin1Char('.')) && !owner.contains(QLatin1String("..")));
    }
    if (whole.rcode >= 0)
        FUZZ_CHECK(whole.rcode <= 15);
    return 0;
}
