/*
 * Turns RTF bytes into paragraphs of formatted runs in one pass. read() walks the bytes, pushing a
 * copy of the reading State at each '{' and restoring it at '}', so formatting and destinations
 * set inside a group end with it. Control words go to controlWord(), which changes the state,
 * fills the font and color tables or adds symbol characters. Every shown character goes through
 * addText(), which routes it to the table being read or appends it to the current paragraph's
 * runs.
 */
#include "core/help/RtfReader.h"

#include <QHash>
#include <QSet>
#include <QStack>
#include <cctype>

// Text is not compared, so two runs with equal formatting count as one; this lets addText() extend
// the last run.
bool RichRun::sameFormat(const RichRun &o) const {
    return bold == o.bold && italic == o.italic && underline == o.underline &&
           halfPoints == o.halfPoints && font == o.font && color == o.color;
}

QString RichParagraph::text() const {
    QString out;
    for (const RichRun &run : runs)
        out += run.text;
    return out;
}

QString RichText::plainText() const {
    QStringList lines;
    for (const RichParagraph &p : paragraphs)
        lines << p.text();
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Windows-1252 where it differs from Latin-1 (bytes 0x80 to 0x9F).
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F need the table; every other byte has the same code point in Latin-1, so
// 0xE9 becomes U+00E9.
QChar fromCp1252(uchar byte) {
    return byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80])
                                       : QChar(QLatin1Char(char(byte)));
}

// Groups whose content is never shown.
const QSet<QByteArray> kSkippedDestinations = {"stylesheet",   "info",       "pict",
                                               "object",       "header",     "headerl",
                                               "headerr",      "headerf",    "footer",
                                               "footerl",      "footerr",    "footerf",
                                               "footnote",     "listtable",  "listoverridetable",
                                               "revtbl",       "rsidtbl",    "generator",
                                               "xmlnstbl",     "themedata",  "colorschememapping",
                                               "latentstyles", "datastore",  "fldinst",
                                               "filetbl",      "nonshppict", "bkmkstart",
                                               "bkmkend"};

// Control words that each stand for one character; controlWord() adds it as text in the current
// format.
const QHash<QByteArray, char16_t> kSymbols = {
    {"bullet", 0x2022},  {"endash", 0x2013},    {"emdash", 0x2014},    {"lquote", 0x2018},
    {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
    {"enspace", 0x2002}, {"tab", u'\t'},        {"line", 0x2028}};

// Real documents nest a few levels; deeper groups are read as part of the
// group at this depth, so memory stays proportional to the text.
constexpr qsizetype kMaxGroupDepth = 256;

// Holds the input by reference, so the bytes must outlive read(); readRtf() uses a temporary
// Reader within one expression.
class Reader {
public:
    explicit Reader(const QByteArray &rtf) : m_in(rtf) {}
    RichText read();

private:
    enum class Destination { Text, FontTable, ColorTable, Skip };
    // Everything a group's closing brace must undo; read() copies it onto m_stack at each '{'.
    struct State {
        Destination destination = Destination::Text;
        RichRun format;
        int fontIndex = -1;
        int colorIndex = 0;
        RichParagraph paragraph; // paragraph properties (runs unused)
        int unicodeSkip = 1;     // \uc: fallback characters after \uN
    };

    void controlWord(const QByteArray &word, bool hasParam, int param);
    void addText(QChar c);
    void endParagraph();
    void resetCharacterFormat();

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QStack<State> m_stack;
    State m_state;
    int m_flatGroups = 0;      // open groups beyond kMaxGroupDepth
    bool m_groupStart = false; // the previous token opened a group
    int m_fallbackToSkip = 0;  // fallback characters of a \uN still to skip
    int m_defaultFont = -1;
    QHash<int, QString> m_fonts;
    QString m_fontName;
    QList<int> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    RichParagraph m_current; // runs of the paragraph being read
    RichText m_text;
};

void Reader::resetCharacterFormat() {
    m_state.format = RichRun();
    m_state.fontIndex = m_defaultFont;
    m_state.colorIndex = 0;
}

void Reader::addText(QChar c) {
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (c == QLatin1Char(';')) {
            // The name is stored under the index of the last \f seen in the table, with the blanks
            // around it trimmed.
            m_fonts.insert(m_state.fontIndex, m_fontName.trimmed());
            m_fontName.clear();
        } else {
            m_fontName += c;
        }
        return;
    case Destination::ColorTable:
        if (c == QLatin1Char(';')) {
            // An entry with no component given is the automatic color, kept as -1; others are
            // clamped to 0..255 and packed as 0xRRGGBB, so \red255\green128\blue0; gives 0xFF8000.
            const bool automatic = m_red < 0 && m_green < 0 && m_blue < 0;
            const auto component = [](int value) { return qBound(0, value, 255); };
            m_colors << (automatic ? -1
                                   : (component(m_red) << 16) | (component(m_green) << 8) |
                                         component(m_blue));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Destination::Text:
        break;
    }
    RichRun format = m_state.format;
    format.font = m_fonts.value(m_state.fontIndex);
    const int color = m_state.colorIndex;
    // A \cf index outside the table, or an automatic entry, leaves the run with color -1.
    format.color = color >= 0 && color < m_colors.size() ? m_colors.at(color) : -1;
    // A new run starts only when the format changes, so neighbouring characters of one format
    // share a run.
    if (m_current.runs.isEmpty() || !m_current.runs.last().sameFormat(format))
        m_current.runs << format;
    m_current.runs.last().text += c;
}

void Reader::endParagraph() {
    // Paragraph properties come from the state at the \par, not from where the paragraph began; a
    // \par with no text before it still adds an empty paragraph.
    RichParagraph p = m_state.paragraph;
    p.runs = m_current.runs;
    m_text.paragraphs << p;
    m_current.runs.clear();
}

void Reader::controlWord(const QByteArray &word, bool hasParam, int param) {
    // The group-start mark is read and cleared first, so only the first control word of a group
    // can open a destination.
    const bool atGroupStart = m_groupStart;
    m_groupStart = false;
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    if (m_state.destination == Destination::Skip)
        return;
    if (atGroupStart) {
        if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            m_state.destination = Destination::ColorTable;
            return;
        }
        if (kSkippedDestinations.contains(word)) {
            m_state.destination = Destination::Skip;
            return;
        }
    }
    // Inside the font table only \f matters; every other control word there is ignored.
    if (m_state.destination == Destination::FontTable) {
        if (word == "f")
            m_state.fontIndex = param;
        return;
    }
    if (m_state.destination == Destination::ColorTable) {
        if (word == "red")
            m_red = param;
        else if (word == "green")
            m_green = param;
        else if (word == "blue")
            m_blue = param;
        return;
    }

    // A word without a parameter, or with a nonzero one, switches on: \b sets bold and \b0 clears
    // it.
    const bool on = !hasParam || param != 0;
    RichRun &f = m_state.format;
    RichParagraph &p = m_state.paragraph;
    if (word == "par" || word == "page" || word == "sect") {
        endParagraph();
    } else if (word == "pard") {
        p = RichParagraph();
    } else if (word == "plain") {
        resetCharacterFormat();
    } else if (word == "b") {
        f.bold = on;
    } else if (word == "i") {
        f.italic = on;
    } else if (word == "ul") {
        f.underline = on;
    } else if (word == "ulnone") {
        f.underline = false;
    } else if (word == "fs") {
        // Only a positive size is taken; \fs24 means 24 half-points.
        if (hasParam && param > 0)
            f.halfPoints = param;
    } else if (word == "f") {
        m_state.fontIndex = param;
    } else if (word == "deff") {
        m_defaultFont = param;
        m_state.fontIndex = param;
    } else if (word == "cf") {
        m_state.colorIndex = param;
    } else if (word == "ql") {
        p.alignment = RichParagraph::Left;
    } else if (word == "qc") {
        p.alignment = RichParagraph::Center;
    } else if (word == "qr") {
        p.alignment = RichParagraph::Right;
    } else if (word == "qj") {
        p.alignment = RichParagraph::Justify;
    } else if (word == "li") {
        p.leftIndent = param;
    } else if (word == "ri") {
        p.rightIndent = param;
    } else if (word == "fi") {
        p.firstLineIndent = param;
    } else if (word == "sb") {
        p.spaceBefore = param;
    } else if (word == "sa") {
        p.spaceAfter = param;
    } else if (word == "outlinelevel") {
        // Outline levels 0 to 8 become heading levels 1 to 9; any other level, or none given,
        // means no heading.
        p.headingLevel = hasParam && param >= 0 && param < 9 ? param + 1 : 0;
    } else if (word == "uc") {
        m_state.unicodeSkip = qMax(param, 0);
    } else if (word == "u") {
        addText(QChar(char16_t(param < 0 ? param + 65536 : param)));
        m_fallbackToSkip = m_state.unicodeSkip;
    } else if (const auto symbol = kSymbols.constFind(word); symbol != kSymbols.cend()) {
        addText(QChar(*symbol));
    }
}

RichText Reader::read() {
    const qsizetype n = m_in.size();
    while (m_pos < n) {
        const char c = m_in.at(m_pos++);
        if (c == '{') {
            // Past kMaxGroupDepth nothing is pushed; the brace is only counted, so its matching
            // '}' can be passed over without popping.
            if (m_stack.size() >= kMaxGroupDepth) {
                // Too deep: read as text of the current group.
                ++m_flatGroups;
                m_groupStart = false;
                continue;
            }
            m_stack.push(m_state);
            m_groupStart = true;
            m_fallbackToSkip = 0;
            continue;
        }
        if (c == '}') {
            if (m_flatGroups > 0) {
                --m_flatGroups;
                m_groupStart = false;
                continue;
            }
            // An unmatched '}' with nothing on the stack keeps the current state.
            if (!m_stack.isEmpty())
                m_state = m_stack.pop();
            m_groupStart = false;
            m_fallbackToSkip = 0;
            continue;
        }
        // Raw line breaks are not text in RTF; only an escaped one ends a paragraph.
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            m_groupStart = false;
            addText(fromCp1252(uchar(c)));
            continue;
        }
        if (m_pos >= n)
            break;
        const char next = m_in.at(m_pos);
        if (std::isalpha(uchar(next))) {
            const qsizetype start = m_pos;
            while (m_pos < n && std::isalpha(uchar(m_in.at(m_pos))))
                ++m_pos;
            const QByteArray word = m_in.mid(start, m_pos - start);
            const qsizetype paramStart = m_pos;
            if (m_pos < n && m_in.at(m_pos) == '-')
                ++m_pos;
            while (m_pos < n && std::isdigit(uchar(m_in.at(m_pos))))
                ++m_pos;
            bool hasParam = false;
            int param = 0;
            // toInt() also fails for digits beyond the int range; those digits are then read back
            // as text too.
            if (m_pos > paramStart) {
                param = m_in.mid(paramStart, m_pos - paramStart).toInt(&hasParam);
                if (!hasParam)
                    m_pos = paramStart; // a lone "-" belongs to the text
            }
            // One space after a control word is its delimiter, not text.
            if (m_pos < n && m_in.at(m_pos) == ' ')
                ++m_pos;
            controlWord(word, hasParam, param);
            continue;
        }
        ++m_pos;
        const bool atGroupStart = m_groupStart;
        m_groupStart = false;
        switch (next) {
        case '\'': {
            bool ok = false;
            // Two hex digits follow \'. The position moves past two bytes even when they are not
            // hex, and then nothing is added.
            const int byte = m_in.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (ok)
                addText(fromCp1252(uchar(byte)));
            break;
        }
        case '*':
            // \* at a group start marks an optional destination, and the whole group is skipped.
            if (atGroupStart)
                m_state.destination = Destination::Skip;
            break;
        case '\\':
        case '{':
        case '}':
            addText(QLatin1Char(next));
            break;
        case '~':
            addText(QChar(0x00A0));
            break;
        case '_':
            addText(QChar(0x2011));
            break;
        case '\r':
        case '\n':
            // A backslash before a line break is read as \par.
            controlWord("par", false, 0);
            break;
        default: // \- (optional hyphen), \| , \: and unknown symbols
            if (m_fallbackToSkip > 0)
                --m_fallbackToSkip;
            break;
        }
    }
    // Text after the last \par still becomes a final paragraph; when nothing follows that \par, no
    // empty paragraph is added.
    if (!m_current.runs.isEmpty())
        endParagraph();
    return m_text;
}

} // namespace

RichText readRtf(const QByteArray &rtf) {
    return Reader(rtf).read();
}
