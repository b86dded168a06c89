#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text of the lines of a list file (and of what standard input gave).
//
// A file that starts with a byte-order mark is UTF-8 throughout, and the mark
// is no part of its first entry. Otherwise each line is read on its own: as
// UTF-8 when it is valid UTF-8, else as Windows-1252, the 8-bit text lists
// have always been written in. Deciding per line lets a run start at any
// entry without reading the file from its top, and a line of 8-bit text is
// valid UTF-8 only in contrived cases (an accented capital followed by one or
// two symbols from 0x80-0xBF), so a list in either encoding reads as written.

extern const QByteArray kUtf8ByteOrderMark; // EF BB BF

// The text of one line (without its line end). `markedUtf8`: the file starts
// with a byte-order mark; `firstLine`: the line starts the file.
QString listLineText(const QByteArray &line, bool markedUtf8, bool firstLine);

// The bytes a line is written as so that it reads back as the same text:
// 8-bit (Latin-1) when that reads back alike, as lists have always been
// written, else UTF-8.
QByteArray listLineBytes(const QString &text);

// Windows-1252 text as Unicode (0x80-0x9F are the code page's characters;
// the five bytes it leaves undefined stay as the same code points).
QString fromWindows1252(QByteArrayView bytes);
