/*
 * Checks CandidateList, which reads a text file of entries by 1-based number. It counts entries
 * and reads single lines or runs of lines over any mix of CR, LF and CR LF line ends. Other tests
 * cover lines cut at LineScanner::kKeptLineBytes, changes noticed after watchForChanges, and
 * UncheckedFile, which keeps lines it cannot write and moves away from the list's own file. write
 * gives every case a fresh numbered file in one temporary folder, so no two cases share a file.
 */
#include "core/lists/CandidateList.h"
#include "core/lists/LineScanner.h"
#include "core/lists/UncheckedFile.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

class TestCandidateList : public QObject {
    Q_OBJECT
private slots:
    void readsEntries_data();
    void readsEntries();
    void readsOutOfOrderAndAfterChange();
    void readsAcrossBufferBoundaries();
    void missingFile();
    void uncheckedFileKeepsWhatItCannotWrite();
    void uncheckedFileStaysApartFromTheList();
    void overlongLinesStreamPast_data();
    void overlongLinesStreamPast();
    void changedListIsNoticed_data();
    void changedListIsNoticed();

private:
    QString write(const QByteArray &bytes);
    QTemporaryDir m_dir;
    int m_files = 0;
};

// m_files numbers each file, so every call writes a new file. The run stops if any byte cannot be
// written.
QString TestCandidateList::write(const QByteArray &bytes) {
    const QString path = m_dir.filePath(QStringLiteral("list%1.txt").arg(++m_files));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Each row gives the file's bytes and every expected entry in order. Empty lines never count as
// entries, but lines of spaces do.
void TestCandidateList::readsEntries_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries"); // every entry, in order

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("only empty lines") << QByteArray("\r\n\r\n\r\n") << QStringList();
    QTest::newRow("CR LF, trailing empty line")
        << QByteArray("alpha\r\nbeta\r\n\r\n") << QStringList{"alpha", "beta"};
    QTest::newRow("last entry without line break")
        << QByteArray("alpha\r\nbeta") << QStringList{"alpha", "beta"};
    QTest::newRow("last entry with one line break")
        << QByteArray("alpha\r\nbeta\r\n") << QStringList{"alpha", "beta"};
    QTest::newRow("lone CR ends a line")
        << QByteArray("alpha\rbeta\r") << QStringList{"alpha", "beta"};
    QTest::newRow("lone LF ends a line")
        << QByteArray("al\npha\r\nbeta\n\r\n") << QStringList{"al", "pha", "beta"};
    QTest::newRow("LF-only file") << QByteArray("alpha\nbeta\n\ngamma")
                                  << QStringList{"alpha", "beta", "gamma"};
    // LF then CR ends a line twice, and the empty line between them is skipped.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("alpha\n\rbeta\n\r") << QStringList{"alpha", "beta"};
    QTest::newRow("mixed line ends")
        << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty lines skipped, blanks kept")
        << QByteArray("\r\n\r\nalpha\r\n\r\n   \r\n\rbeta\r\n")
        << QStringList{"alpha", "   ", "beta"};
    // CR followed by CR LF is two line ends around an empty line, which is skipped.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r\n") << QStringList{"a", "b"};
    // Each byte reads as the Latin-1 character of the same value.
    QTest::newRow("8-bit bytes") << QByteArray("caf\xe9\r\n\xab\xb4\r\n")
                                 << QStringList{QString::fromLatin1("caf\xe9"),
                                                QString::fromLatin1("\xab\xb4")};
    // The explicit length keeps the NUL byte, and it stays inside the entry.
    QTest::newRow("NUL inside a line")
        << QByteArray("a\0b\r\nc\r\n", 8) << QStringList{QString::fromLatin1("a\0b", 3), "c"};
}

// Entries count from 1. readEntries(first, count) returns at most count entries and stops at the
// end, so (1, size + 3) gives all of them and (2, 1) only the second.
void TestCandidateList::readsEntries() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    CandidateList list(write(bytes));
    QCOMPARE(list.countListEntries(), qint64(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(list.readListLine(i + 1), entries.at(i));
    // Past the end, and before the start, there is no entry (a null string).
    QVERIFY(list.readListLine(entries.size() + 1).isNull());
    QVERIFY(list.readListLine(entries.size() + 5).isNull());
    QVERIFY(list.readListLine(0).isNull());
    QVERIFY(list.readListLine(-3).isNull());
    // Entries in one pass read the same, and stop at the end.
    QCOMPARE(list.readEntries(1, int(entries.size()) + 3), entries);
    QCOMPARE(list.readEntries(2, 1), entries.mid(1, 1));
}

void TestCandidateList::readsOutOfOrderAndAfterChange() {
    // Upper- or lowercase, "endoffileffile" is ordinary data, and the entries after it still
    // count.
    const QString path = write("one\r\ntwo\r\nendoffileffile\r\nENDOFFILEFFILE\r\nfive\r\n");
    CandidateList list(path);
    // "endoffileffile" is an entry like any other.
    QCOMPARE(list.countListEntries(), qint64(5));
    QCOMPARE(list.readListLine(3), QStringLiteral("endoffileffile"));
    QCOMPARE(list.readListLine(4), QStringLiteral("ENDOFFILEFFILE"));
    QCOMPARE(list.readListLine(2), QStringLiteral("two")); // backwards: from the top
    QCOMPARE(list.readListLine(5), QStringLiteral("five"));
    QCOMPARE(list.readListLine(1), QStringLiteral("one"));

    // Rewritten between reads (same size even): the reader notices and starts over.
    QTest::qWait(20);
    {
        // The new text has the same size as the old. The modification time moved 5 s ahead is what
        // lets the reader see the file as rewritten.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("uno\r\ndos\r\nendoffileffile\r\nENDOFFILEFFILE\r\ncinc\r\n");
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    // After the rewrite, reads return the new text.
    QCOMPARE(list.readListLine(2), QStringLiteral("dos"));
    QCOMPARE(list.readListLine(5), QStringLiteral("cinc"));
}

// Every seventh line gets an extra CR LF. After a lone CR or LF this forms an empty line, which is
// skipped, so all 300 lines stay entries.
void TestCandidateList::readsAcrossBufferBoundaries() {
    // Lines long enough to straddle the reader's chunks, with CR LF split
    // between two chunks somewhere, and all three line ends, must read exactly
    // as written.
    QStringList expected;
    QByteArray bytes;
    for (int i = 0; i < 300; ++i) {
        // Each line is its number's digits plus 997 to 3996 bytes, as (i * 37) % 3000 varies.
        const QByteArray line = QByteArray::number(i) + QByteArray(997 + (i * 37) % 3000, 'x');
        expected << QString::fromLatin1(line);
        bytes += line + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n");
        if (i % 7 == 0)
            bytes += "\r\n";
    }
    CandidateList list(write(bytes));
    QCOMPARE(list.countListEntries(), qint64(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(list.readListLine(i + 1), expected.at(i));
    QCOMPARE(list.readListLine(150), expected.at(149));
}

// A path that does not exist and a folder both read as no entries, with a null line and an empty
// run.
void TestCandidateList::missingFile() {
    CandidateList list(m_dir.filePath(QStringLiteral("nothing.txt")));
    QCOMPARE(list.countListEntries(), qint64(0));
    QVERIFY(list.readListLine(1).isNull());
    QVERIFY(list.readEntries(1, 5).isEmpty());
    CandidateList folder(m_dir.path());
    QCOMPARE(folder.countListEntries(), qint64(0));
    QVERIFY(folder.readListLine(1).isNull());
}

// While a folder blocks the path, append fails and keeps the lines pending. Once the folder is
// gone, the next append writes the pending lines first, then the new one, and clears the pending
// list.
void TestCandidateList::uncheckedFileKeepsWhatItCannotWrite() {
    const QString path = m_dir.filePath(QStringLiteral("blocked.txt"));
    QVERIFY(QDir().mkpath(path)); // a folder where the file should be
    UncheckedFile file(path);
    QVERIFY(!file.append({"one", "two"}));
    QCOMPARE(file.pending(), (QStringList{"one", "two"}));
    QVERIFY(QDir().rmdir(path));
    QVERIFY(file.append({"three"}));
    QVERIFY(file.pending().isEmpty());
    QCOMPARE(CandidateList(path).readEntries(1, 5), (QStringList{"one", "two", "three"}));
}

// keepApartFrom returns false for a different file and for an empty path, and leaves the path as
// it was.
void TestCandidateList::uncheckedFileStaysApartFromTheList() {
    const QString unchecked = m_dir.filePath(QStringLiteral("Unchecked.txt"));
    UncheckedFile file(unchecked);
    QVERIFY(!file.keepApartFrom(write("other list\r\n")));
    QCOMPARE(file.path(), unchecked);
    QVERIFY(!file.keepApartFrom(QString()));
    // The same file, by another spelling of its path.
    QFile(unchecked).open(QIODevice::WriteOnly);
    // The file is created just before this line. The "/./" spelling of its path is taken as the
    // same file, so the path moves to Unchecked-2.txt.
    QVERIFY(file.keepApartFrom(m_dir.path() + QStringLiteral("/./Unchecked.txt")));
    QCOMPARE(file.path(), m_dir.filePath(QStringLiteral("Unchecked-2.txt")));
}

// A line longer than the reader keeps reads as its kept part (still an
// over-long entry); the lines after it read as ever, whatever the line end
// and wherever the reader's buffers end.
void TestCandidateList::overlongLinesStreamPast_data() {
    // The lengths sit around kKeptLineBytes and go up to 3 << 20 bytes. Each length is followed by
    // CR LF or by a lone CR, and the last row has no line end at all.
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QByteArray>("lineEnd");
    const qsizetype kept = LineScanner::kKeptLineBytes;
    for (const qsizetype length : {kept - 1, kept, kept + 1, kept * 3 + 7, qsizetype(3 << 20)}) {
        QTest::addRow("%lld bytes, CR LF", qlonglong(length)) << length << QByteArray("\r\n");
        QTest::addRow("%lld bytes, CR", qlonglong(length)) << length << QByteArray("\r");
    }
    QTest::addRow("last line, no end") << qsizetype(kept * 5) << QByteArray();
}

// The first byte is 'L', so the kept part can be told from a slice taken elsewhere in the line.
// "after" ends with a lone LF.
void TestCandidateList::overlongLinesStreamPast() {
    QFETCH(qsizetype, length);
    QFETCH(QByteArray, lineEnd);
    QByteArray longLine(length, 'x');
    longLine[0] = 'L';
    const QByteArray bytes = "first\r\n" + longLine + lineEnd + (lineEnd.isEmpty() ? "" : "after\n");
    CandidateList list(write(bytes));
    QStringList expected{"first", QString::fromLatin1(longLine.left(LineScanner::kKeptLineBytes))};
    if (!lineEnd.isEmpty())
        expected << "after";
    QCOMPARE(list.countListEntries(), expected.size());
    QCOMPARE(list.readEntries(1, 10), expected);
    QCOMPARE(list.readListLine(2), expected.at(1));
    // value(2) is a null string when there is no third entry, which matches readListLine past the
    // end.
    QCOMPARE(list.readListLine(3), expected.value(2));
}

// A watched list that changes gives no more entries and says so; reads
// before the change are unaffected.
void TestCandidateList::changedListIsNoticed_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("unchanged") << "";
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("cut") << "cut";
    QTest::newRow("grown") << "grown";
    QTest::newRow("same size, new time") << "touched";
    QTest::newRow("another file by rename") << "replaced";
}

// The list is watched and two entries are read. Then the file is changed as the row says, and the
// remaining entries are read.
void TestCandidateList::changedListIsNoticed() {
    QFETCH(QString, change);
    const QByteArray bytes("one\r\ntwo\r\nthree\r\nfour\r\n");
    const QString path = write(bytes);
    CandidateList list(path);
    list.watchForChanges();
    QCOMPARE(list.readEntries(1, 2), QStringList({"one", "two"}));
    QFile f(path);
    if (change == QLatin1String("deleted")) {
        QVERIFY(f.remove());
    } else if (change == QLatin1String("cut")) {
        // Cutting to 8 bytes leaves "one", CR LF and "two", exactly the part already read.
        QVERIFY(f.resize(8));
    } else if (change == QLatin1String("grown")) {
        QVERIFY(f.open(QIODevice::Append));
        f.write("five\r\n");
        f.close();
    } else if (change == QLatin1String("touched")) {
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5),
                              QFileDevice::FileModificationTime));
        f.close();
    } else if (change == QLatin1String("replaced")) {
        const QString other = write(bytes);
        QVERIFY(f.remove());
        // The file put in its place holds the same bytes, yet it still counts as changed.
        QVERIFY(QFile::rename(other, path));
    }
    if (change.isEmpty()) {
        QCOMPARE(list.readEntries(3, 5), QStringList({"three", "four"}));
        QVERIFY(!list.changed());
        return;
    }
    // After any change, the unread entries give nothing and changed() reports it. Later reads,
    // even of entries read before, stay empty.
    QCOMPARE(list.readEntries(3, 5), QStringList());
    QVERIFY(list.changed());
    QCOMPARE(list.readEntries(1, 1), QStringList()); // for good
}

TARVELLO_TEST_MAIN(TestCandidateList)
#include "test_candidate_list.moc"
