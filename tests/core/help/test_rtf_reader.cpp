/*
 * Checks readRtf by turning what it reads into a compact string with describe and comparing that
 * string against expected text. Each row of readsSnippets_data pairs a small RTF byte string with
 * that expected string, and readsSnippets runs every row through readRtf and describe.
 * readsTheShippedHelpFile reads the Help.rtf found in the build's binary folder and checks it as a
 * whole. It looks at the file's line ends, the first heading, the fonts and formats of its runs,
 * its section headings, key phrases, and that no markup shows in its plain text.
 */
#include "support/TestMain.h"
#include "core/help/RtfReader.h"

namespace {

// A compact picture of what was read: paragraphs joined by " / ", each with
// its non-default paragraph settings in [], each run with its non-default
// character settings in {settings:text}.
QString describe(const RichText &text) {
    // One string per paragraph. Settings come first, then each run in order, so a change in any
    // field the reader fills shows up as a changed string.
    QStringList paragraphs;
    for (const RichParagraph &p : text.paragraphs) {
        QStringList settings;
        // The letter is picked from "lcrj" by the enum's integer value, so this relies on the
        // alignments counting from zero in that order. For example, \qc must give 1 and print "c".
        // Left prints nothing.
        if (p.alignment != RichParagraph::Left)
            settings << QStringLiteral("lcrj").mid(int(p.alignment), 1);
        if (p.headingLevel)
            settings << QStringLiteral("h%1").arg(p.headingLevel);
        // The indents and spacings print in this fixed order and only when they are non-zero. For
        // example, \li720\fi-360 prints "li720 fi-360".
        const std::pair<const char *, int> numbers[] = {{"li", p.leftIndent},
                                                        {"ri", p.rightIndent},
                                                        {"fi", p.firstLineIndent},
                                                        {"sb", p.spaceBefore},
                                                        {"sa", p.spaceAfter}};
        for (const auto &[name, value] : numbers)
            if (value)
                settings << QString::fromLatin1(name) + QString::number(value);
        // The brackets appear only when a setting is present, so a default paragraph starts
        // straight with its text.
        QString out = settings.isEmpty() ? QString() : '[' + settings.join(' ') + ']';
        for (const RichRun &run : p.runs) {
            QStringList format;
            if (run.bold)
                format << "b";
            if (run.italic)
                format << "i";
            if (run.underline)
                format << "u";
            // A size of 24 half-points counts as the default here, so only other sizes print, such
            // as "fs32" for \fs32.
            if (run.halfPoints != 24)
                format << QStringLiteral("fs%1").arg(run.halfPoints);
            if (!run.font.isEmpty())
                format << 'f' + run.font;
            // A negative colour means none was chosen, as with \cf0. Any other value prints as six
            // hex digits, with red in the high byte. For example, red 0, green 128, blue 255
            // prints "#0080ff".
            if (run.color >= 0)
                format << QStringLiteral("#%1").arg(run.color, 6, 16, QLatin1Char('0'));
            // A run with no formats is bare text. Otherwise the format names are joined by commas
            // in the order b, i, u, fs, f, #, as in "{b,fs32:big}".
            out += format.isEmpty() ? run.text : '{' + format.join(',') + ':' + run.text + '}';
        }
        paragraphs << out;
    }
    // An empty paragraph leaves two spaces between its slashes, as in "a /  / b".
    return paragraphs.join(QStringLiteral(" / "));
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void readsSnippets_data();
    void readsSnippets();
    void readsTheShippedHelpFile();
};

// Each row holds the raw RTF bytes and the describe string the reader must produce from them.
void TestRtfReader::readsSnippets_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("read");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 Hello\\par World\\par}") << "Hello / World";
    // Two \par in a row make an empty paragraph. Text after the last \par still forms a paragraph
    // of its own.
    QTest::newRow("empty paragraph and text after the last \\par")
        << QByteArray("{\\rtf1 a\\par\\par b}") << "a /  / b";
    // Bare CR and LF in the source are dropped. A backslash just before a line break ends the
    // paragraph, so "c\" followed by CR LF and "d" splits into "abc / d".
    QTest::newRow("line breaks in the source are not text")
        << QByteArray("{\\rtf1 a\r\nb\nc\\\r\nd}") << "abc / d";
    QTest::newRow("bold ends with its group") << QByteArray("{\\rtf1 a{\\b b}c}") << "a{b:b}c";
    QTest::newRow("switches on and off")
        << QByteArray("{\\rtf1 \\b x\\b0 y\\i z\\i0\\ul u\\ulnone v\\ul w\\ul0 t}")
        << "{b:x}y{i:z}{u:u}v{u:w}t";
    // \plain clears bold and the size. The first space after \plain only ends the word, so the
    // second space is text.
    QTest::newRow("font size and \\plain")
        << QByteArray("{\\rtf1 \\fs32\\b big\\plain  small}") << "{b,fs32:big} small";
    // Text before any \f uses the \deff0 font, Verdana. The space after "body" is text, while the
    // space after \f1 only ends the word.
    QTest::newRow("font table") << QByteArray(
                                       "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Verdana;}"
                                       "{\\f1\\fmodern Courier New;}}body \\f1 code}")
                                << "{fVerdana:body }{fCourier New:code}";
    // Entry 0 of the colour table is the empty entry before the first ';'. Selecting it with \cf0
    // prints no colour.
    QTest::newRow("colour table")
        << QByteArray("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
                      "\\cf1 red\\cf2 blue\\cf0 auto}")
        << "{#ff0000:red}{#0080ff:blue}auto";
    // Components are clamped to 0..255: 65536, 16777216 and 2147483647 each give ff, while -5
    // gives 00, 300 gives ff and 1 gives 01.
    QTest::newRow("colour components out of range are clamped")
        << QByteArray("{\\rtf1{\\colortbl ;\\red65536\\green16777216\\blue2147483647;"
                      "\\red-5\\green300\\blue1;}\\cf1 a\\cf2 b}")
        << "{#ffffff:a}{#00ff01:b}";
    // The expected text shows that past the reader's nesting limit even the \* destination's "x"
    // is kept as text. The 2000 closing braces still return to the outer group, so " plain" is not
    // italic.
    QTest::newRow("deep groups read as text of the group at the limit")
        << QByteArray("{\\rtf1 a") + QByteArray(2000, '{') + "\\i deep{\\*\\skipped x}" +
               QByteArray(2000, '}') + " plain}"
        << "a{i:deepx} plain";
    // The input stops 4900 groups deep with no final brace, yet the text read so far is still
    // returned.
    QTest::newRow("unbalanced deep groups")
        << QByteArray("{\\rtf1 a") + QByteArray(5000, '{') + "\\b b" + QByteArray(100, '}')
        << "a{b:b}";
    // Hex escapes decode as Windows-1252, so 0x93, 0x94 and 0x80 give curly quotes and the euro
    // sign. A space after a hex escape is kept as text.
    QTest::newRow("hex escapes are Windows-1252")
        << QByteArray("{\\rtf1 caf\\'e9 \\'93q\\'94 \\'80}") << QString::fromUtf8("café “q” €");
    QTest::newRow("unicode with one fallback character")
        << QByteArray("{\\rtf1 \\u8364?x \\u-3913?}") << QString::fromUtf8("€x \uF0B7");
    QTest::newRow("unicode with two fallback characters")
        << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80z}") << QString::fromUtf8("€z");
    // -10179 + 65536 is 0xD83D and -8704 + 65536 is 0xDE00. Together they make one surrogate pair
    // for a single character.
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?!}") << QString::fromUtf8("😀!");
    // Escaped braces and backslash are literal. \~ gives a no-break space, and \line gives U+2028,
    // which stays inside the paragraph.
    QTest::newRow("symbols") << QByteArray("{\\rtf1 \\{\\}\\\\\\~\\tab\\bullet\\endash\\emdash"
                                           "\\lquote\\rquote\\ldblquote\\rdblquote\\line x}")
                             << QString::fromUtf8("{}\\\u00A0\t•–—‘’“”\u2028x");
    // Every one of these groups is dropped with all its contents, including the named ones without
    // \*.
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\*\\generator Writer;}{\\info{\\title T}}{\\stylesheet{\\s0 "
                      "Normal;}}{\\pict\\pngblip 89504e}{\\*\\unknown x}{\\header h}text}")
        << "text";
    // The field instruction sits in a \* group and is skipped. Only the fldrslt text stays, so a
    // link reads as its visible words.
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}.}")
        << "see link.";
    // The \*\pn group is skipped, but \pntext is read as ordinary text. That is where the bullet,
    // a 1252 middle dot, and the tab come from.
    QTest::newRow("list bullets are text")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\pard\\li720\\fi-360"
                      "{\\pntext\\'B7\\tab}item\\par}")
        << QString::fromUtf8("[li720 fi-360]·\titem");
    // Each paragraph starts with \pard, so it gets only its own settings, and the last paragraph
    // shows none.
    QTest::newRow("paragraph settings")
        << QByteArray("{\\rtf1\\pard\\qc\\sb120\\sa60 centre\\par\\pard\\qr right\\par"
                      "\\pard\\qj\\ri100 just\\par\\pard plain\\par}")
        << "[c sb120 sa60]centre / [r]right / [j ri100]just / plain";
    // The heading level is \outlinelevel plus one. \plain clears bold on the second line, and
    // \pard drops the level for Body.
    QTest::newRow("headings")
        << QByteArray("{\\rtf1\\pard\\outlinelevel0\\b Title\\par"
                      "\\pard\\outlinelevel1\\plain Sub\\par\\pard\\plain Body\\par}")
        << "[h1]{b:Title} / [h2]Sub / Body";
    // A numeric parameter ends a control word. \b1 switches bold on before "x". A '-' that follows
    // the digits is text, as in "-y".
    QTest::newRow("control word delimiters")
        << QByteArray("{\\rtf1 \\b1x\\b0  two\\fs20-y}") << "{b:x} two{fs20:-y}";
}

void TestRtfReader::readsSnippets() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, read);
    QCOMPARE(describe(readRtf(rtf)), read);
}

// The help file is read from the folder the build puts its binaries in.
void TestRtfReader::readsTheShippedHelpFile() {
    QFile file(QStringLiteral(TARVELLO_BIN_DIR "/Help.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must use CR LF line ends with no extra LF after any of them.
    QVERIFY(bytes.contains("\r\n"));
    QVERIFY(!bytes.contains("\r\n\n"));
    const RichText help = readRtf(bytes);
    // The help must be more than 30 paragraphs long and open with a level 1 heading that reads
    // exactly "Tarvello Help".
    QVERIFY(help.paragraphs.size() > 30);
    QCOMPARE(help.paragraphs.first().headingLevel, 1);
    QCOMPARE(help.paragraphs.first().text(), QStringLiteral("Tarvello Help"));

    QStringList headings;
    // Each flag is set once any paragraph shows that feature. Bold counts only outside headings,
    // and a bullet only on an indented paragraph that starts with U+2022.
    bool bold = false, italic = false, bullets = false;
    for (const RichParagraph &p : help.paragraphs) {
        if (p.headingLevel == 2)
            headings << p.text();
        bullets = bullets || (p.text().startsWith(QChar(0x2022)) && p.leftIndent > 0);
        for (const RichRun &run : p.runs) {
            bold = bold || (run.bold && !p.headingLevel);
            italic = italic || run.italic;
            // Every run must name one of the two fonts, so a run with an empty font name fails
            // here too.
            QVERIFY2(run.font == "Verdana" || run.font == "Courier New", qPrintable(run.font));
        }
    }
    QVERIFY(bold && italic && bullets);
    // Each section title must be found among the level 2 headings.
    for (const char *heading :
         {"Search types", "The columns", "Copying, clearing and saving names", "The page watcher",
          "Files in the working folder", "Using a local WHOIS server"})
        QVERIFY2(headings.contains(QString::fromLatin1(heading)), heading);

    const QString text = help.plainText();
    // The plain text of the whole help must contain each of these phrases, word for word.
    for (const char *words :
         {"Browse for names", "Generate names", "Yahoo Search", "Google Search", "Full Word List",
          "All Two Letter", "All Three Letter", "All Four Letter", "Custom List", "High Profile",
          "Mid Profile", "Low Profile", "Registered", "Saved Domains", "Remembered.txt", "overflow",
          "backups", "WhoisHost=127.0.0.1:4343", "Show at Startup"})
        QVERIFY2(text.contains(QString::fromLatin1(words)), words);
    // Nothing of the markup shows.
    for (const char *markup : {"\\", "{", "}", "rtf1", "fonttbl", "generator"})
        QVERIFY2(!text.contains(QString::fromLatin1(markup)), markup);
}

TARVELLO_TEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
