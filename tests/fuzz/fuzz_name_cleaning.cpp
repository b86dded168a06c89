// Name cleaning: the fast escape decoding agrees with the plain one, leaves no
// "%25", never grows the text; cleaning twice gives the same as once. The
// entry reader never yields a name that breaks the registry's rules, and
// reading the name it yields gives that name again.
#include "FuzzSupport.h"
#include "core/names/ListEntry.h"
#include "core/names/NameCleaning.h"
#include "support/ReferenceDecoding.h"

#include <QStringList>

namespace {

// The registry's rules, written out plainly: two labels, each 1 to 63 lower
// case letters, digits or hyphens, none at either end, "--" in the 3rd and
// 4th places only after "xn"; the first label longer than one character; the
// second "com" or "net"; at most 253 characters.
bool keepsRegistryRules(const QString &name) {
    if (name.size() > 253)
        return false;
    const QStringList labels = name.split(u'.');
    if (labels.size() != 2 || labels.at(0).size() < 2 ||
        (labels.at(1) != u"com" && labels.at(1) != u"net"))
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (const QChar c : label) {
            if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
                return false;
        }
        if (label.size() >= 4 && label.mid(2, 2) == u"--" && !label.startsWith(u"xn"))
            return false;
    }
    return true;
}

} // namespace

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

    const ListEntryName read = readListEntry(text);
    FUZZ_CHECK(read.name.isEmpty() == (read.blank || read.fault != NameFault::None));
    if (!read.name.isEmpty()) {
        FUZZ_CHECK(keepsRegistryRules(read.name));
        const ListEntryName again = readListEntry(read.name);
        FUZZ_CHECK(again.name == read.name);
    }
    return 0;
}
