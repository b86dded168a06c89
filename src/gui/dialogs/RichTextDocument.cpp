#include "gui/dialogs/RichTextDocument.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Layout units of 1/1440 inch to the document's pixels (96 per inch).
qreal pixels(int units) {
    return units / 15.0;
}

QTextBlockFormat blockFormat(const RichParagraph &p) {
    QTextBlockFormat f;
    switch (p.alignment) {
    case RichParagraph::Left:
        f.setAlignment(Qt::AlignLeft);
        break;
    case RichParagraph::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case RichParagraph::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case RichParagraph::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    f.setLeftMargin(pixels(p.leftIndent));
    f.setRightMargin(pixels(p.rightIndent));
    f.setTextIndent(pixels(p.firstLineIndent));
    f.setTopMargin(pixels(p.spaceBefore));
    f.setBottomMargin(pixels(p.spaceAfter));
    f.setHeadingLevel(p.headingLevel);
    // A hanging first line (a list item) has a tab stop where the other lines
    // begin, so that the text after the bullet and its tab lines up.
    if (p.firstLineIndent < 0 && p.leftIndent > 0)
        f.setTabPositions({QTextOption::Tab(pixels(p.leftIndent), QTextOption::LeftTab)});
    return f;
}

QTextCharFormat charFormat(const RichRun &run) {
    QTextCharFormat f;
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.italic);
    f.setFontUnderline(run.underline);
    f.setFontPointSize(run.halfPoints / 2.0);
    if (!run.font.isEmpty())
        f.setFontFamilies({run.font});
    if (run.color >= 0)
        f.setForeground(QColor::fromRgb(QRgb(run.color)));
    return f;
}

} // namespace

void fillTextDocument(QTextDocument *document, const RichText &text) {
    document->clear();
    QTextCursor cursor(document);
    bool first = true;
    for (const RichParagraph &p : text.paragraphs) {
        if (first)
            cursor.setBlockFormat(blockFormat(p));
        else
            cursor.insertBlock(blockFormat(p));
        first = false;
        for (const RichRun &run : p.runs)
            cursor.insertText(run.text, charFormat(run));
    }
}
