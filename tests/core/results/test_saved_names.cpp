/*
 * Tests reading and rewriting a names file line by line, and turning selected row positions into
 * |-joined drag text and back into entries of a list on a drop. init() gives each test a new
 * temporary folder, where file() names Remembered.txt.
 */
#include "core/results/SavedNames.h"
#include "support/TestMain.h"

class TestSavedNames : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new QTemporaryDir); }
    void loadSkipsEmptyAndSingleBlankLines_data();
    void loadSkipsEmptyAndSingleBlankLines();
    void missingFileGivesNoNames();
    void saveRewritesTheFileWhole();
    void dragTextListsSortedPositions_data();
    void dragTextListsSortedPositions();
    void dropKeepsValidPositions_data();
    void dropKeepsValidPositions();

private:
    QString file() const { return m_dir->filePath("Remembered.txt"); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSavedNames::loadSkipsEmptyAndSingleBlankLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    // A file of one empty line yields no names.
    QTest::newRow("created at start-up") << QByteArray("\r\n") << QStringList();
    QTest::newRow("names, blanks and empty lines")
        << QByteArray("one.com\r\n \r\n\r\ntwo.net\r\n") << QStringList{"one.com", "two.net"};
    QTest::newRow("two blanks and other text stay")
        << QByteArray("  \r\nnot a domain\r\n") << QStringList{"  ", "not a domain"};
    QTest::newRow("lone CR and lone LF end a line")
        << QByteArray("a.com\rb.com\nc.com") << QStringList{"a.com", "b.com", "c.com"};
    // Byte e9 is read as the Latin-1 é.
    QTest::newRow("8-bit text") << QByteArray("caf\xe9.com\r\n")
                                << QStringList{QString::fromLatin1("caf\xe9.com")};
}

void TestSavedNames::loadSkipsEmptyAndSingleBlankLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(loadSavedNames(file()), names);
}

void TestSavedNames::missingFileGivesNoNames() {
    QCOMPARE(loadSavedNames(file()), QStringList());
}

void TestSavedNames::saveRewritesTheFileWhole() {
    QVERIFY(saveSavedNames(file(), {"long-old-name.com", "b.com", "c.com"}));
    QVERIFY(saveSavedNames(file(), {QString::fromLatin1("caf\xe9.com"), "x.net"}));
    QFile f(file());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The shorter second save leaves nothing of the first behind: each name is written in Latin-1
    // and followed by CR LF.
    QCOMPARE(f.readAll(), QByteArray("caf\xe9.com\r\nx.net\r\n"));
    QCOMPARE(loadSavedNames(file()), (QStringList{QString::fromLatin1("caf\xe9.com"), "x.net"}));
    QVERIFY(saveSavedNames(file(), {}));
    // An empty list gives an empty file, not a lone line ending.
    QCOMPARE(QFileInfo(file()).size(), 0);
    // Saving into a folder that does not exist reports failure.
    QVERIFY(!saveSavedNames(m_dir->filePath("missing-folder/Remembered.txt"), {"a.com"}));
}

void TestSavedNames::dragTextListsSortedPositions_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing selected") << QList<int>() << "";
    QTest::newRow("one") << QList<int>{4} << "4";
    // Positions are sorted and joined by |, and no rows give empty text.
    QTest::newRow("selected out of order") << QList<int>{5, 0, 3} << "0|3|5";
}

void TestSavedNames::dragTextListsSortedPositions() {
    QFETCH(QList<int>, rows);
    QFETCH(QString, text);
    QCOMPARE(dragText(rows), text);
}

void TestSavedNames::dropKeepsValidPositions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("0|3|5") << "0|3|5" << QStringList{"n0", "n3", "n5"};
    // Entries follow the order of the text, and a repeated position gives its entry twice.
    QTest::newRow("order of the text") << "5|0" << QStringList{"n5", "n0"};
    QTest::newRow("the same twice") << "1|1" << QStringList{"n1", "n1"};
    QTest::newRow("empty drag") << "" << QStringList();
    // Positions outside 0 to 5 are dropped, and 99999999999 is beyond int, so only 2 is left.
    QTest::newRow("outside the list") << "2|6|-1|99999999999" << QStringList{"n2"};
    // 1.5, x and the empty field after the last | are not whole numbers and are dropped.
    QTest::newRow("not whole numbers") << "1.5|x|3|" << QStringList{"n3"};
    QTest::newRow("text of another program") << "www.example.com" << QStringList();
}

void TestSavedNames::dropKeepsValidPositions() {
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    const QStringList source = {"n0", "n1", "n2", "n3", "n4", "n5"};
    QCOMPARE(draggedEntries(text, source), entries);
}

TARVELLO_TEST_MAIN(TestSavedNames)
#include "test_saved_names.moc"
