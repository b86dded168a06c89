#pragma once

#include <QString>

// Escape decoding written the plain way: for each row in order, replace while
// the text still holds the escape. Quadratic on "%2525...", but obviously
// right; the fast decoding of name cleaning must agree with it.
inline QString referenceDecoding(const QString &text) {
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
