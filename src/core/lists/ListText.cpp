/*
 * Turns list-file lines into text and back. ASCII lines are taken as they are, and other lines are
 * decoded as UTF-8. A line that is not valid UTF-8 falls back to Windows-1252, unless the file
 * starts with the byte-order mark. listLineBytes() writes the 8-bit form only when listLineText()
 * would read it back as the same string.
 */
#include "core/lists/ListText.h"

#include <QStringDecoder>

const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

namespace {

// Windows-1252 at 0x80-0x9F.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isAscii(const QByteArray &bytes) {
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
    QString text = QString::fromLatin1(bytes);
    // fromLatin1 maps each byte to the same code point, so only 0x80 to 0x9F need replacing from
    // the table.
    for (QChar &c : text) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar(kHighControls[c.unicode() - 0x80]);
    }
    return text;
}

QString listLineText(const QByteArray &line, bool markedUtf8, bool firstLine) {
    if (isAscii(line))
        return QString::fromLatin1(line);
    const QByteArray bytes = firstLine && markedUtf8 ? line.mid(kUtf8ByteOrderMark.size()) : line;
    // Stateless, and a mark inside a line kept as text (U+FEFF).
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    // In a marked file a decoding error keeps the UTF-8 result rather than switching to 8-bit.
    if (markedUtf8 || !utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

QByteArray listLineBytes(const QString &text) {
    bool latin1 = true;
    for (const QChar c : text)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1) {
        const QByteArray bytes = text.toLatin1();
        // For example, "é" in Latin-1 is the single byte 0xE9. That byte is not valid UTF-8 alone,
        // so it reads back as "é" and stays 8-bit. A character from U+0080 to U+009F reads back as
        // a different Windows-1252 character, so it is written as UTF-8.
        if (listLineText(bytes, false, false) == text)
            return bytes;
    }
    return text.toUtf8();
}
