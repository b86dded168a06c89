// Name cleaning: the fast escape decoding agrees with the plain one, leaves no
// "%25", never grows the text; cleaning twice gives the same as once.
#include "FuzzSupport.h"
#include "core/names/NameCleaning.h"

namespace {

QString referenceDecoding(const QString &text) {
    static const char *const codes[] = {"%25", "%20", "%3C", "%3E", "%23", "%7B", "%7D", "%7C",
                                        "%5C", "%5E", "%7E", "%5B", "%5D", "%60", "%3B", "%2F",
                                        "%3F", "%3A", "%40", "%3D", "%26", "%24", "%0A", "%0D"};
    static const char16_t characters[] = {u'%',  u' ', u'<', u'>', u'#', u'{', u'}',  u'|',
                                          u'\\', u'^', u'~', u'[', u']', u'`', u';',  u'/',
                                          u'?',  u':', u'@', u'=', u'&', u'$', u'\n', u'\r'};
    QString out = text;
    for (int row = 0; row < 24; ++row) {
        const QString code = QString::fromLatin1(codes[row]);
        while (out.contains(code, Qt::CaseInsensitive))
            out.replace(code, QString(QChar(characters[row])), Qt::CaseInsensitive);
    }
    return out;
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

    const QString query = prepareQueryName(text);
    // Sent names are .com/.net names; anything else is never sent (empty).
    FUZZ_CHECK(query.isEmpty() || hasComOrNet(query));
    return 0;
}
