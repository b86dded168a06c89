#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A small reader for the rich text a help file uses: groups, paragraphs
// (\par, \pard, alignment, indents, spacing, \outlinelevel for headings), bold,
// italic and underline, font sizes, the font and colour tables, \'hh escapes
// (Windows-1252) and \uN escapes (with \ucN fallback characters), tabs, line
// breaks and the typographic symbols (\bullet, dashes, quotes). Pictures,
// objects, headers, style sheets and every "\*" destination are skipped.
//
// The result is a neutral description of the text; the help window builds the
// document it shows from it.

struct RichRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24; // font size in half points (\fs), 12 pt by default
    QString font;        // family name from the font table; empty: the default
    int color = -1;      // 0xRRGGBB from the colour table; -1: automatic

    bool sameFormat(const RichRun &other) const;
};

struct RichParagraph {
    enum Alignment { Left, Center, Right, Justify };
    Alignment alignment = Left;
    // In layout units of 1/1440 inch.
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int headingLevel = 0; // 1 for \outlinelevel0, 2 for \outlinelevel1, ...; 0: body text
    QList<RichRun> runs;

    QString text() const;
};

struct RichText {
    QList<RichParagraph> paragraphs;

    // The paragraphs' texts joined by "\n".
    QString plainText() const;
};

RichText readRtf(const QByteArray &rtf);
