#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A web page as a visitor reads it: its bytes decoded by the page's own
// character set, and its markup reduced to the text the names are found in.

// The page's text from its bytes, by the first of: a byte-order mark (UTF-8,
// UTF-16), the charset of the HTTP Content-Type header when it is known
// (`contentType`, e.g. "text/html; charset=utf-8"), a `<meta charset>` or
// `<meta http-equiv="Content-Type" content="...; charset=...">` near the start
// of the page; otherwise UTF-8 when the bytes are valid UTF-8, else
// Windows-1252. "iso-8859-1" and "us-ascii" are read as Windows-1252, as
// browsers do. A charset this program cannot decode counts as none.
QString decodePage(const QByteArray &bytes, QByteArrayView contentType = {});

// The separator put between pieces of a page's text that never join into one
// name (an attribute value, an address taken from a script, a block).
inline constexpr char16_t kPieceSeparator = u'\x01';

// The text of an HTML page (or of plain text) that its names are read from,
// in the order of the page:
//  - the text a visitor sees: character references decoded ("&#46;",
//    "&period;", "&nbsp;", ...), invisible characters (soft hyphen, zero-width
//    space, joiner, non-joiner, word joiner, byte-order mark) removed; inline
//    elements (<b>, <span>, <a>, <wbr>, ...) join the text around them as the
//    rendered text does, every other element separates it; comments give
//    nothing;
//  - the value of every attribute, decoded the same way, set apart from the
//    text at the next white space (so a link never splits a name that runs
//    through it);
//  - from <script> and <style> elements, event and style attributes and
//    "javascript:" addresses:
//    only the addresses ("//host", "scheme://host") and e-mail addresses they
//    hold, after script escapes ("\/", "\u002F", "\x2F") and percent escapes
//    are decoded; a JSON data block (a script whose type names JSON, such as
//    "application/ld+json") gives all its text, its escapes decoded.
// Pieces that must not join are set apart by kPieceSeparator. Linear in the
// length of the page; the result is at most a few times its length.
QString pageScanText(QStringView html);
