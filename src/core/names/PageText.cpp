/*
 * Turns a fetched web page into the text its names are read from, in two steps a caller takes in
 * order: decodePage chooses a character set and decodes the bytes, then pageScanText walks the
 * decoded markup once with a Renderer. The Renderer copies visible text to its output and holds
 * attribute values in a side buffer until the next white space or block boundary. Script, style
 * and handler text goes to appendScriptAddresses, which keeps only address-like runs. decodedText
 * decodes character references and drops invisible characters for both text and attribute values,
 * and kPieceSeparator marks every boundary no name may cross.
 */
#include "core/names/PageText.h"

#include "core/lists/ListText.h"
#include "core/names/NameCleaning.h"

#include <QStringDecoder>

namespace {

// ---- Character sets ----

// How far into a page a <meta> naming its character set is looked for.
constexpr qsizetype kCharsetPrescan = 4096;

// Unknown means no usable label. Named means a label only QStringDecoder can decode, so decodeAs
// must be handed the label as well.
enum class Charset { Unknown, Utf8, Utf16LE, Utf16BE, Windows1252, Named };

// The character set a label names; `Named` when only QStringDecoder knows it.
Charset charsetOf(const QByteArray &label) {
    // Labels are compared trimmed and in lower case, so " UTF-8 " and "utf-8" name the same set.
    const QByteArray l = label.trimmed().toLower();
    if (l.isEmpty())
        return Charset::Unknown;
    if (l == "utf-8" || l == "utf8" || l == "unicode-1-1-utf-8")
        return Charset::Utf8;
    // A bare "utf-16", with no byte order given, is read as little-endian.
    if (l == "utf-16le" || l == "utf-16")
        return Charset::Utf16LE;
    if (l == "utf-16be")
        return Charset::Utf16BE;
    // All of these Latin and ASCII labels decode as Windows-1252, the same reading decodePage
    // falls back to.
    for (const char *latin : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "us-ascii",
                              "ascii", "windows-1252", "cp1252", "x-cp1252"}) {
        if (l == latin)
            return Charset::Windows1252;
    }
    // Any other label counts only when QStringDecoder can build a decoder from it. One it cannot
    // build is Unknown, so decodePage moves on to its next source.
    return QStringDecoder(l.constData()).isValid() ? Charset::Named : Charset::Unknown;
}

// The value of "charset=" in `text` (a header or a tag), or empty.
QByteArray charsetParameter(QByteArrayView text) {
    // The text is lowered once, so "Charset" or "CHARSET" is found and the label comes back in
    // lower case.
    const QByteArray lower = text.toByteArray().toLower();
    // Only the first "charset" in the text is examined.
    const qsizetype at = lower.indexOf("charset");
    if (at < 0)
        return QByteArray();
    qsizetype i = at + 7;
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t'))
        ++i;
    // With no "=" after the word and its optional blanks, there is no parameter.
    if (i >= lower.size() || lower[i] != '=')
        return QByteArray();
    ++i;
    // Opening quotes are skipped like blanks. The label then ends at the first character that is
    // not a letter, digit, "-", "_", "." or ":", which drops a closing quote or ";". Example:
    // text/html; charset="UTF-8" gives "utf-8".
    while (i < lower.size() &&
           (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '"' || lower[i] == '\''))
        ++i;
    const qsizetype start = i;
    while (i < lower.size() && (QChar::isLetterOrNumber(uchar(lower[i])) || lower[i] == '-' ||
                                lower[i] == '_' || lower[i] == '.' || lower[i] == ':'))
        ++i;
    return lower.mid(start, i - start);
}

// The charset named by the first <meta> tag near the start of the page that
// names one.
QByteArray metaCharset(const QByteArray &bytes) {
    // Only the first kCharsetPrescan bytes are searched, lowered so "<META" matches too. A page
    // whose <meta> comes later falls through to the UTF-8 test.
    const QByteArray head = bytes.left(kCharsetPrescan).toLower();
    // Each <meta> is tried in turn, so one without a charset (a viewport, a description) does not
    // end the search.
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at + 5)) {
        const qsizetype close = head.indexOf('>', at);
        // The tag is cut at its ">" so that a charset in later text is not taken as this tag's. An
        // unclosed tag is read to the end of the prescan.
        const QByteArray label =
            charsetParameter(close < 0 ? QByteArrayView(head).sliced(at)
                                       : QByteArrayView(head).sliced(at, close - at));
        if (!label.isEmpty())
            return label;
    }
    return QByteArray();
}

bool isValidUtf8(const QByteArray &bytes) {
    // A malformed sequence anywhere in the bytes leaves the decoder in its error state, and that
    // state is all this test reads.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // decodes only when converted
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString decodeAs(Charset charset, const QByteArray &label, QByteArrayView bytes) {
    switch (charset) {
    case Charset::Utf8:
        return QString::fromUtf8(bytes);
    case Charset::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    case Charset::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    // A Named label gets a decoder built from the label itself; charsetOf has already checked that
    // one can be built.
    case Charset::Named: {
        QStringDecoder decoder(label.constData());
        return decoder.decode(bytes);
    }
    // Windows1252 and Unknown both fall through to fromWindows1252, so every case returns text.
    case Charset::Windows1252:
    case Charset::Unknown:
        break;
    }
    return fromWindows1252(bytes);
}

// ---- Character references ----

struct NamedReference {
    // Compared with its exact letter case, so "&NewLine;" matches but "&newline;" does not.
    QLatin1StringView name;
    // The single UTF-16 unit the reference stands for. Every entry here lies in the Basic
    // Multilingual Plane.
    char16_t character;
    bool legacy; // also recognised without its ";"
};

// The named references that can stand in or around a host name, and the
// everyday ones; the rest of HTML's list are symbols that end a name as any
// unknown text does.
const NamedReference kNamedReferences[] = {
    {QLatin1StringView("amp"), u'&', true},
    {QLatin1StringView("lt"), u'<', true},
    {QLatin1StringView("gt"), u'>', true},
    {QLatin1StringView("quot"), u'"', true},
    {QLatin1StringView("nbsp"), u'\u00a0', true},
    {QLatin1StringView("shy"), u'\u00ad', true},
    {QLatin1StringView("apos"), u'\'', false},
    {QLatin1StringView("period"), u'.', false},
    {QLatin1StringView("sol"), u'/', false},
    {QLatin1StringView("colon"), u':', false},
    {QLatin1StringView("commat"), u'@', false},
    {QLatin1StringView("lowbar"), u'_', false},
    {QLatin1StringView("hyphen"), u'\u2010', false},
    {QLatin1StringView("dash"), u'\u2010', false},
    {QLatin1StringView("minus"), u'\u2212', false},
    {QLatin1StringView("percnt"), u'%', false},
    {QLatin1StringView("quest"), u'?', false},
    {QLatin1StringView("num"), u'#', false},
    {QLatin1StringView("equals"), u'=', false},
    {QLatin1StringView("excl"), u'!', false},
    {QLatin1StringView("comma"), u',', false},
    {QLatin1StringView("semi"), u';', false},
    {QLatin1StringView("lpar"), u'(', false},
    {QLatin1StringView("rpar"), u')', false},
    {QLatin1StringView("bsol"), u'\\', false},
    {QLatin1StringView("zwj"), u'\u200d', false},
    {QLatin1StringView("zwnj"), u'\u200c', false},
    {QLatin1StringView("ensp"), u'\u2002', false},
    {QLatin1StringView("emsp"), u'\u2003', false},
    {QLatin1StringView("thinsp"), u'\u2009', false},
    {QLatin1StringView("NewLine"), u'\n', false},
    {QLatin1StringView("Tab"), u'\t', false},
    {QLatin1StringView("ldquo"), u'\u201c', false},
    {QLatin1StringView("rdquo"), u'\u201d', false},
    {QLatin1StringView("lsquo"), u'\u2018', false},
    {QLatin1StringView("rsquo"), u'\u2019', false},
    {QLatin1StringView("laquo"), u'\u00ab', true},
    {QLatin1StringView("raquo"), u'\u00bb', true},
    {QLatin1StringView("hellip"), u'\u2026', false},
    {QLatin1StringView("mdash"), u'\u2014', false},
    {QLatin1StringView("ndash"), u'\u2013', false},
    {QLatin1StringView("middot"), u'\u00b7', true},
    {QLatin1StringView("bull"), u'\u2022', false},
    {QLatin1StringView("copy"), u'\u00a9', true},
    {QLatin1StringView("reg"), u'\u00ae', true},
    {QLatin1StringView("trade"), u'\u2122', false},
};

// Longer than any name in kNamedReferences. The name scan stops one character past it, so an
// overlong run of letters is read as no reference.
constexpr qsizetype kLongestReferenceName = 8;

bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Returns -1 for anything but a hex digit; callers test for that value.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

void appendCodePoint(QString &out, char32_t c) {
    // Zero, values beyond Unicode's range and lone surrogate values become U+FFFD.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    // Code points 0x80 to 0x9F are C1 controls in Unicode. They are read through the one-byte
    // Windows-1252 decoder instead, so "&#150;" comes out as an en dash.
    if (c >= 0x80 && c <= 0x9F) { // as browsers read them: Windows-1252
        const char byte = char(c);
        out += fromWindows1252(QByteArrayView(&byte, 1));
        return;
    }
    // fromUcs4 gives a surrogate pair above U+FFFF, as for "&#x1F600;".
    const char32_t one[] = {c};
    out += QString::fromUcs4(one, 1);
}

// Decodes the character reference starting at text[at] ("&"); appends what it
// stands for and returns the characters it takes, or 0 when there is none.
qsizetype appendReference(QStringView text, qsizetype at, QString &out) {
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        char32_t value = 0;
        // isDigit is also true for digits of other scripts, so decimal digits are held to ASCII.
        while (i < n && (hex ? hexValue(text[i]) >= 0 : text[i].isDigit() && text[i] < u'\x80')) {
            const int digit = hex ? hexValue(text[i]) : text[i].unicode() - u'0';
            // Once the value passes 0x10FFFF it stops growing, so a long digit run cannot overflow
            // char32_t. appendCodePoint then turns it into U+FFFD. Example: "&#99999999;" gives
            // U+FFFD.
            value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + char32_t(digit);
            ++i;
        }
        // "&#" or "&#x" with no digits is no reference, and the "&" stays text.
        if (i == digitsStart)
            return 0;
        // For numeric references the ";" is optional, so "&#46" also gives ".".
        if (i < n && text[i] == u';')
            ++i;
        appendCodePoint(out, value);
        return i - at;
    }
    const qsizetype nameStart = i;
    while (i < n && i - nameStart <= kLongestReferenceName && isAsciiAlnum(text[i]))
        ++i;
    const QStringView name = text.mid(nameStart, i - nameStart);
    const bool closed = i < n && text[i] == u';';
    for (const NamedReference &ref : kNamedReferences) {
        if (name != ref.name)
            continue;
        if (closed) {
            out += QChar(ref.character);
            return i + 1 - at;
        }
        // A legacy name may lack its ";", but not when "=" follows it. So "&amp " decodes, while
        // "?a=1&copy=2" keeps "&copy" as written.
        if (ref.legacy && (i >= n || text[i] != u'=')) {
            out += QChar(ref.character);
            return i - at;
        }
        // A known name that needs its ";" and lacks it is no reference.
        return 0;
    }
    // Names outside the table are left as text.
    return 0;
}

// These are dropped so that a name broken by them joins again: "exam&shy;ple.com" gives
// "example.com".
bool isInvisible(QChar c) {
    switch (c.unicode()) {
    case 0x00AD: // soft hyphen
    case 0x200B: // zero-width space
    case 0x200C: // zero-width non-joiner
    case 0x200D: // zero-width joiner
    case 0x2060: // word joiner
    case 0xFEFF: // zero-width no-break space (byte-order mark)
        return true;
    default:
        return false;
    }
}

// Text with its character references decoded and invisible characters removed.
QString decodedText(QStringView raw) {
    QString out;
    out.reserve(raw.size());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n;) {
        if (raw[i] == u'&') {
            QString decoded;
            // Decoded characters are filtered too, so "&shy;" and "&zwj;" vanish just as their raw
            // forms do.
            if (const qsizetype used = appendReference(raw, i, decoded)) {
                for (const QChar c : decoded) {
                    if (!isInvisible(c))
                        out += c;
                }
                i += used;
                continue;
            }
        }
        // An "&" that starts no reference is kept as itself.
        if (!isInvisible(raw[i]))
            out += raw[i];
        ++i;
    }
    return out;
}

// ---- Scripts ----

// Script text with its string escapes decoded: "\/" "\u002F" "\x2F", and the
// one-character ones.
QString unescapedScript(QStringView script) {
    // Text with no backslash comes back unchanged, without a character-by-character pass.
    if (!script.contains(u'\\'))
        return script.toString();
    QString out;
    out.reserve(script.size());
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        // A backslash as the last character is kept as is.
        if (c != u'\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar e = script[i + 1];
        const int digits = e == u'u' ? 4 : e == u'x' ? 2 : 0;
        if (digits > 0 && i + 1 + digits < n) {
            char32_t value = 0;
            bool ok = true;
            for (int k = 0; k < digits; ++k) {
                const int h = hexValue(script[i + 2 + k]);
                ok = ok && h >= 0;
                value = value * 16 + char32_t(h < 0 ? 0 : h);
            }
            if (ok) {
                // Four hex digits fit in one UTF-16 unit, so the value goes in as a single QChar.
                out += QChar(char16_t(value));
                i += 1 + digits;
                continue;
            }
        }
        switch (e.unicode()) {
        case u'n':
        case u'r':
        case u't':
            out += u' ';
            break;
        default:
            out += e;
        }
        ++i;
    }
    return out;
}

// Characters an address's host may be made of, generously: the scan of the
// page text decides what is a name.
bool mayBeInHost(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == u'-' || c == u'.' || c == u'_';
}

// Characters of an e-mail address's mailbox, just before its "@".
bool isMailboxCharacter(QChar c) {
    // Only ASCII mailbox characters count, so an "@" after a space or "(" starts no e-mail domain.
    return isAsciiAlnum(c) || c == u'.' || c == u'_' || c == u'-' || c == u'+' || c == u'%';
}

// Appends the addresses ("//host") and e-mail domains ("@host") of script or
// style text, each with the character after it, set apart.
void appendScriptAddresses(QStringView script, QString &out) {
    // Escapes are undone first, so "https:\/\/host" yields the "//" the scan looks for.
    QString text = unescapedScript(script);
    // The text is passed through xurlEncode only when it holds a "%".
    if (text.contains(u'%'))
        text = xurlEncode(text);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        qsizetype hostStart;
        if (text[i] == u'/' && text[i + 1] == u'/')
            hostStart = i + 2;
        else if (text[i] == u'@' && i > 0 && isMailboxCharacter(text[i - 1]))
            hostStart = i + 1;
        else
            continue;
        qsizetype end = hostStart;
        while (end < n && mayBeInHost(text[end]))
            ++end;
        // A "//" or "@" with no host character after it gives nothing.
        if (end == hostStart)
            continue;
        // The character after the host goes with it when there is one: "//cdn.example.com/lib.js"
        // gives the piece "//cdn.example.com/".
        const qsizetype withNext = end < n ? end + 1 : end;
        out += kPieceSeparator;
        out += text.mid(i, withNext - i);
        out += kPieceSeparator;
        // The loop's ++i then resumes at the end of the host, which keeps the scan linear.
        i = end - 1;
    }
}

// ---- Elements ----

// Elements whose text runs on into the text around them.
bool isInlineElement(QStringView name) {
    static const char *const kInline[] = {
        "a",      "abbr", "acronym", "b",    "bdi", "bdo",  "big",   "blink", "cite",
        "code",   "data", "del",     "dfn",  "em",  "font", "i",     "ins",   "kbd",
        "label",  "mark", "nobr",    "q",    "s",   "samp", "small", "span",  "strike",
        "strong", "sub",  "sup",     "time", "tt",  "u",    "var",   "wbr"};
    for (const char *inlineName : kInline) {
        // The match ignores case, so "<SPAN>" is inline too.
        if (name.compare(QLatin1StringView(inlineName), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Only an ASCII letter after "<" starts a tag name.
bool isTagNameStart(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHtmlSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Written for one render() call per object, since m_out and m_pieces keep whatever earlier calls
// left in them.
class Renderer {
public:
    explicit Renderer(QStringView html) : m_html(html) { m_out.reserve(html.size() + 16); }

    QString render() {
        const qsizetype n = m_html.size();
        qsizetype textStart = 0;
        qsizetype i = 0;
        while (i < n) {
            const qsizetype lt = m_html.indexOf(u'<', i);
            // When no "<" is left, or "<" is the last character, scanning stops and the rest goes
            // out as text.
            if (lt < 0 || lt + 1 >= n)
                break;
            const QChar next = m_html[lt + 1];
            // So "1<2" and "a < b" stay in the text.
            if (!isTagNameStart(next) && next != u'/' && next != u'!' && next != u'?') {
                i = lt + 1; // a "<" that opens no tag is text
                continue;
            }
            // The text before a tag is written before the tag is read, so a block's line break
            // comes after that text.
            appendText(m_html.mid(textStart, lt - textStart));
            i = markup(lt);
            textStart = i;
        }
        appendText(m_html.mid(textStart));
        // Pieces queued after the last white space would otherwise be lost.
        flushPieces();
        return m_out;
    }

private:
    // Reads the markup at `lt` ("<"); returns where the text goes on.
    qsizetype markup(qsizetype lt) {
        const qsizetype n = m_html.size();
        const QChar next = m_html[lt + 1];
        // A comment is skipped through its "-->". An unclosed comment swallows the rest of the
        // page.
        if (next == u'!' && m_html.mid(lt, 4) == u"<!--") {
            const qsizetype end = m_html.indexOf(u"-->", lt + 4);
            return end < 0 ? n : end + 3;
        }
        // Doctype, CDATA and processing instructions are skipped through their first ">".
        if (next == u'!' || next == u'?') {
            const qsizetype end = m_html.indexOf(u'>', lt + 2);
            return end < 0 ? n : end + 1;
        }
        const bool closing = next == u'/';
        qsizetype i = lt + (closing ? 2 : 1);
        const qsizetype nameStart = i;
        // The name ends at a blank, "/" or ">", so "<br/>" gives "br".
        while (i < n && !isHtmlSpace(m_html[i]) && m_html[i] != u'/' && m_html[i] != u'>')
            ++i;
        const QStringView name = m_html.mid(nameStart, i - nameStart);
        Tag tag;
        // Closing tags have their attributes read too, only so that their ">" is found;
        // attribute() is not called for them.
        i = attributes(i, closing, tag);
        // Both opening and closing tags of a block separate. "exam<b>ple</b>.com" stays one word,
        // but "exam</p>ple.com" is split by a line break.
        if (!isInlineElement(name))
            separate();
        if (closing)
            return i;
        const auto is = [&name](const char *element) {
            return name.compare(QLatin1StringView(element), Qt::CaseInsensitive) == 0;
        };
        if (is("script") || is("style")) {
            // end is the position of the closing "</", so the render loop reads that tag next and
            // it separates the content from what follows.
            const qsizetype end = closingTag(i, name);
            const QStringView content = m_html.mid(i, end - i);
            // A JSON block gives all its text, with separators on both sides so it joins nothing
            // around it.
            if (is("script") && tag.json) {
                m_out += kPieceSeparator;
                m_out += decodedText(unescapedScript(content));
                m_out += kPieceSeparator;
            } else {
                appendScriptAddresses(content, m_out);
            }
            return end;
        }
        // Title and textarea hold raw text, where "<" opens no tag. appendText still decodes their
        // references.
        if (is("title") || is("textarea")) {
            const qsizetype end = closingTag(i, name);
            appendText(m_html.mid(i, end - i));
            separate();
            return end;
        }
        return i;
    }

    // What a tag's attributes reveal that changes how the element's content is read.
    struct Tag {
        bool json = false; // a script holding data: type="application/ld+json"
    };

    // Reads the attributes of a tag from `i` up to and including its ">";
    // returns the position after it (the end of the page when it has none).
    qsizetype attributes(qsizetype i, bool closing, Tag &tag) {
        const qsizetype n = m_html.size();
        while (i < n) {
            // Blanks and stray "/" between attributes are skipped, so "<img/src=x>" is read.
            while (i < n && (isHtmlSpace(m_html[i]) || m_html[i] == u'/'))
                ++i;
            if (i >= n)
                return n;
            if (m_html[i] == u'>')
                return i + 1;
            const qsizetype nameStart = i;
            // An "=" as the first character is taken into the name, so every pass moves forward
            // and "<a =x>" cannot stall the loop.
            while (i < n && !isHtmlSpace(m_html[i]) && m_html[i] != u'/' && m_html[i] != u'>' &&
                   (m_html[i] != u'=' || i == nameStart))
                ++i;
            const QStringView name = m_html.mid(nameStart, i - nameStart);
            while (i < n && isHtmlSpace(m_html[i]))
                ++i;
            // An attribute without "=" has no value and gives nothing.
            if (i >= n || m_html[i] != u'=')
                continue;
            ++i;
            while (i < n && isHtmlSpace(m_html[i]))
                ++i;
            qsizetype valueStart = i, valueEnd;
            // A quote left unclosed runs the value to the end of the page, so no further tags are
            // read.
            if (i < n && (m_html[i] == u'"' || m_html[i] == u'\'')) {
                const QChar quote = m_html[i];
                valueStart = i + 1;
                valueEnd = m_html.indexOf(quote, valueStart);
                if (valueEnd < 0)
                    valueEnd = n;
                i = valueEnd < n ? valueEnd + 1 : n;
            } else {
                while (i < n && !isHtmlSpace(m_html[i]) && m_html[i] != u'>')
                    ++i;
                valueEnd = i;
            }
            if (!closing)
                attribute(name, m_html.mid(valueStart, valueEnd - valueStart), tag);
        }
        return n;
    }

    void attribute(QStringView name, QStringView rawValue, Tag &tag) {
        // Values are decoded, so "&#47;&#47;host" in an href reads as "//host".
        const QString value = decodedText(rawValue);
        // The flag is set on any tag whose type holds "json", but markup() reads it only for
        // script.
        if (name.compare(u"type", Qt::CaseInsensitive) == 0 &&
            value.contains(u"json", Qt::CaseInsensitive))
            tag.json = true;
        // Handlers, style attributes and javascript: links hold code, so only the addresses in
        // them are queued.
        if (name.startsWith(u"on", Qt::CaseInsensitive) ||
            name.compare(u"style", Qt::CaseInsensitive) == 0 ||
            QStringView(value).trimmed().startsWith(u"javascript:", Qt::CaseInsensitive)) {
            appendScriptAddresses(value, m_pieces);
            return;
        }
        // Every other value is queued whole, behind a separator.
        m_pieces += kPieceSeparator;
        m_pieces += value;
    }

    // Where the element `name`'s raw content that starts at `from` ends: at
    // its closing tag, or the end of the page.
    qsizetype closingTag(qsizetype from, QStringView name) const {
        const qsizetype n = m_html.size();
        for (qsizetype at = m_html.indexOf(u"</", from); at >= 0;
             at = m_html.indexOf(u"</", at + 2)) {
            const qsizetype after = at + 2 + name.size();
            // The name must be followed by a blank, ">", "/" or the end. So "</SCRIPT>" ends a
            // script, but "</scripts>" does not.
            if (m_html.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
                (after >= n || isHtmlSpace(m_html[after]) || m_html[after] == u'>' ||
                 m_html[after] == u'/'))
                return at;
        }
        // Without a closing tag, the raw content runs to the end of the page.
        return n;
    }

    // Visible text; the attribute values met since the last white space go
    // out at the next one, so they never split a word.
    void appendText(QStringView raw) {
        if (raw.isEmpty())
            return;
        // Decoding only when an "&" is present saves a copy. Because decodedText has already
        // dropped invisible characters, the isNull test below filters only raw text.
        const QString text = raw.contains(u'&') ? decodedText(raw) : QString();
        const QStringView visible = text.isNull() ? raw : QStringView(text);
        for (const QChar c : visible) {
            // Queued pieces go out before the white space itself, so they fall between words. In
            // "see <a href="//x.com">ex</a>ample.com now", "example.com" stays whole and "//x.com"
            // is written just before " now".
            if (c.isSpace())
                flushPieces();
            if (text.isNull() && isInvisible(c))
                continue;
            m_out += c;
        }
    }

    // At a block boundary, queued pieces go first and then a line break.
    void separate() {
        flushPieces();
        m_out += u'\n';
    }

    void flushPieces() {
        if (m_pieces.isEmpty())
            return;
        // Each queued piece already begins with a separator; the trailing one closes the last
        // piece.
        m_out += m_pieces;
        m_out += kPieceSeparator;
        m_pieces.clear();
    }

    // Only a view: the text handed to the constructor must outlive the Renderer.
    QStringView m_html;
    QString m_out;
    QString m_pieces; // attribute values waiting for the next white space
};

} // namespace


QString decodePage(const QByteArray &bytes, QByteArrayView contentType) {
    // A byte-order mark takes priority over any label, and its bytes are dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeAs(Charset::Utf16LE, {}, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeAs(Charset::Utf16BE, {}, QByteArrayView(bytes).sliced(2));
    const QByteArray headerLabel = charsetParameter(contentType);
    // A header label that charsetOf cannot place is passed over, and the <meta> is tried next.
    if (const Charset charset = charsetOf(headerLabel); charset != Charset::Unknown)
        return decodeAs(charset, headerLabel, bytes);
    const QByteArray metaLabel = metaCharset(bytes);
    if (Charset charset = charsetOf(metaLabel); charset != Charset::Unknown) {
        // A page whose <meta> could be read in ASCII is no UTF-16 page.
        if (charset == Charset::Utf16LE || charset == Charset::Utf16BE)
            charset = Charset::Utf8;
        return decodeAs(charset, metaLabel, bytes);
    }
    // With no usable label, valid UTF-8 is read as UTF-8 and anything else as Windows-1252, so
    // decoding never fails.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

QString pageScanText(QStringView html) {
    // A fresh Renderer per call, so no state carries over from one page to the next.
    return Renderer(html).render();
}
