/*
 * Tests the domain name generator and the word file behind it. createDomainNames joins a base word
 * with each word according to option flags, and wholeListBytes turns the names into candidate-list
 * bytes. AppendsFile reads, appends to and removes words from a CR LF text file. Each data
 * function supplies rows that its test function reads with QFETCH, and the file tests write their
 * bytes into a fresh QTemporaryDir, make one AppendsFile call, then compare the bytes or words
 * that come back.
 */
#include "core/lists/CandidateList.h"
#include "core/sources/NameCreator.h"
#include "core/sources/SearchTypes.h"
#include "core/util/FileHelpers.h"
#include "support/SourcesTesting.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

class TestNameCreator : public QObject {
    Q_OBJECT
private slots:
    void nameOrder_data();
    void nameOrder();
    void createdListFile();
    void loadWords_data();
    void loadWords();
    void addWord();
    void removeWord_data();
    void removeWord();
    void removeWordKeepsUnreadableFile();
};

void TestNameCreator::nameOrder_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("words");
    // c .COM, n .NET, p Prefixes, s Suffixes, h Hyphens, b the base word alone
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QStringList>("names");

    // The words form the outer loop, then the forms prefix, hyphenated prefix, suffix and
    // hyphenated suffix, and last the endings, with .com before .net. W1 therefore gives its eight
    // names before W2 gives any.
    QTest::newRow("all ticked, two words")
        << "B" << QStringList{"W1", "W2"} << "cnpsh"
        << QStringList{"W1B.com",  "W1B.net",  "W1-B.com", "W1-B.net", "BW1.com",  "BW1.net",
                       "B-W1.com", "B-W1.net", "W2B.com",  "W2B.net",  "W2-B.com", "W2-B.net",
                       "BW2.com",  "BW2.net",  "B-W2.com", "B-W2.net"};
    QTest::newRow("suffixes and .NET only")
        << "shop" << QStringList{"my", "best"} << "ns" << QStringList{"shopmy.net", "shopbest.net"};
    // A hyphen only changes a prefix or suffix form, so with neither ticked nothing is made.
    QTest::newRow("hyphens alone") << "shop" << QStringList{"my", "best"} << "cnh" << QStringList{};
    // With neither .COM nor .NET ticked, every form lacks an ending and no name comes out.
    QTest::newRow("no ending ticked") << "shop" << QStringList{"my"} << "psh" << QStringList{};
    QTest::newRow("prefixes and .COM, no hyphens")
        << "shop" << QStringList{"my", "best"} << "cp" << QStringList{"myshop.com", "bestshop.com"};
    // Spaces inside a word are dropped before joining, so "my own" acts as "myown".
    QTest::newRow("spaces disappear")
        << "shop" << QStringList{"my own"} << "cnpsh"
        << QStringList{"myownshop.com", "myownshop.net", "myown-shop.com", "myown-shop.net",
                       "shopmyown.com", "shopmyown.net", "shop-myown.com", "shop-myown.net"};
    // The empty line and the single blank give nothing. The two blanks count as a word, lose their
    // spaces and leave the base alone, which gives Shop.com. "MY" keeps its capitals.
    QTest::newRow("letter case as typed, lines that are no word passed over")
        << "Shop" << QStringList{"", " ", "MY", "  "} << "cs"
        << QStringList{"ShopMY.com", "Shop.com"};
    // With an empty base each form is just the word, with or without a hyphen. The two go.com
    // entries show that duplicates are kept.
    QTest::newRow("empty base word") << "" << QStringList{"go"} << "cpsh"
                                     << QStringList{"go.com", "go-.com", "go.com", "-go.com"};
    QTest::newRow("no words") << "shop" << QStringList{} << "cnpsh" << QStringList{};
    // The 'b' box puts the base word's own names ahead of all names made with words.
    QTest::newRow("the base word first") << "B" << QStringList{"W1"} << "cnpb"
                                         << QStringList{"B.com", "B.net", "W1B.com", "W1B.net"};
    // The base word's spaces are dropped too, and 'b' gives names even when there are no words.
    QTest::newRow("the base word alone, without words")
        << "my shop" << QStringList{} << "cnpshb" << QStringList{"myshop.com", "myshop.net"};
    // A base of one blank counts as no base, so 'b' adds nothing and the prefix form is the word
    // alone.
    QTest::newRow("no base word, nothing on its own")
        << " " << QStringList{"go"} << "cpb" << QStringList{"go.com"};
}

// Each letter in boxes switches on one option. QCOMPARE checks the whole list, so order and
// duplicates must match exactly.
void TestNameCreator::nameOrder() {
    QFETCH(QString, base);
    QFETCH(QStringList, words);
    QFETCH(QString, boxes);
    QFETCH(QStringList, names);
    CreatorOptions options;
    options.com = boxes.contains('c');
    options.net = boxes.contains('n');
    options.prefixes = boxes.contains('p');
    options.suffixes = boxes.contains('s');
    options.hyphens = boxes.contains('h');
    options.bare = boxes.contains('b');
    QCOMPARE(createDomainNames(base, words, options), names);
}

void TestNameCreator::createdListFile() {
    // Each name ends with CR LF and one empty line closes the list, so an empty list is a lone CR
    // LF.
    QCOMPARE(wholeListBytes({"W1B.com", "W1B.net"}), QByteArray("W1B.com\r\nW1B.net\r\n\r\n"));
    QCOMPARE(wholeListBytes({}), QByteArray("\r\n"));
}

void TestNameCreator::loadWords_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("words");
    // The file made at start-up holds only CR LF, and that empty first line gives no word.
    QTest::newRow("as created at start-up") << QByteArray("\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("words after the start-up line")
        << QByteArray("\r\nnew\r\nbest\r\n") << QStringList{"new", "best"};
    // A line of exactly one blank is skipped. Two blanks, or words with spaces, are returned
    // unchanged.
    QTest::newRow("single blanks are no words, other blanks are")
        << QByteArray("a\r\n \r\n  \r\nmy own\r\n") << QStringList{"a", "  ", "my own"};
    // A lone CR, a lone LF or CR LF each ends a line, and a last line with no line end still
    // counts.
    QTest::newRow("lone CR and lone LF end a line")
        << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    // Each byte becomes the character with the same code, so byte 0xE9 comes back as é.
    QTest::newRow("8-bit text") << QByteArray("caf\xe9\r\n") << QStringList{"caf\u00e9"};
    // Whatever a word file holds comes back as it is: nothing is lost or cut.
    const QByteArray longWord(4 * 1024 * 1024, 'w');
    QTest::newRow("a 4 MB line") << QByteArray("a\r\n" + longWord + "\r\nb\r\n")
                                 << QStringList{"a", QString::fromLatin1(longWord), "b"};
    // The length is given because the bytes contain a NUL, which would otherwise end the literal.
    const QByteArray binary("\x00\x01\xff\x7f\x1b[0m\x80", 9);
    QTest::newRow("binary bytes") << QByteArray("x\r\n" + binary + "\r\ny\r\n")
                                  << QStringList{"x", QString::fromLatin1(binary), "y"};
}

void TestNameCreator::loadWords() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    const QString path = dir.filePath("Appends.txt");
    QVERIFY(writeWholeFile(path, file));
    QCOMPARE(AppendsFile(path).loadWords(), words);
    // A file that does not exist loads as no words rather than failing.
    QCOMPARE(AppendsFile(dir.filePath("missing.txt")).loadWords(), QStringList{});
}

// addWord appends the word and CR LF to the end of the file, even for an empty word or a
// duplicate. Loading skips the empty line but keeps both copies of "best".
void TestNameCreator::addWord() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Appends.txt");
    QVERIFY(writeWholeFile(path, "\r\n"));
    const AppendsFile appends(path);
    QVERIFY(appends.addWord("best"));
    QVERIFY(appends.addWord(""));
    QVERIFY(appends.addWord("best"));
    QCOMPARE(fileBytes(path), QByteArray("\r\nbest\r\n\r\nbest\r\n"));
    QCOMPARE(appends.loadWords(), (QStringList{"best", "best"}));
}

void TestNameCreator::removeWord_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("after");
    // removeWord drops every line equal to the word and writes the rest back, always closing with
    // one extra empty line. The empty start-up line at the top is kept.
    QTest::newRow("every equal line leaves")
        << QByteArray("\r\nbest\r\nnew\r\nbest\r\n") << "best" << QByteArray("\r\nnew\r\n\r\n");
    // Lines are compared with letter case, so "Best" stays.
    QTest::newRow("letter case counts")
        << QByteArray("Best\r\nbest\r\n") << "best" << QByteArray("Best\r\n\r\n");
    QTest::newRow("the last word leaves the start-up line")
        << QByteArray("\r\nbest\r\nbest\r\n") << "best" << QByteArray("\r\n\r\n");
    // Three line breaks in a row between a and b come back as two, so one empty line is dropped
    // there.
    QTest::newRow("doubled line breaks closed up once")
        << QByteArray("a\r\n\r\n\r\nb\r\nx\r\n") << "x" << QByteArray("a\r\n\r\nb\r\n\r\n");
    QTest::newRow("a word that is not there rewrites the rest")
        << QByteArray("a\r\nb\r\n") << "zzz" << QByteArray("a\r\nb\r\n\r\n");
}

void TestNameCreator::removeWord() {
    QFETCH(QByteArray, before);
    QFETCH(QString, word);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("Appends.txt");
    QVERIFY(writeWholeFile(path, before));
    // A successful rewrite returns true.
    QVERIFY(AppendsFile(path).removeWord(word));
    QCOMPARE(fileBytes(path), after);
}

void TestNameCreator::removeWordKeepsUnreadableFile() {
    // Something that exists under the name but cannot be read as a file: a
    // folder. Nothing is written over it.
    QTemporaryDir dir;
    const QString path = dir.filePath("Appends.txt");
    QVERIFY(QDir().mkdir(path));
    // removeWord returns false when the path cannot be read as a file, and the folder is still
    // there afterwards.
    QVERIFY(!AppendsFile(path).removeWord("best"));
    QVERIFY(QFileInfo(path).isDir());
}

TARVELLO_TEST_MAIN(TestNameCreator)
#include "test_name_creator.moc"
