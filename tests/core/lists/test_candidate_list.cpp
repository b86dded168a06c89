#include "core/lists/CandidateList.h"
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

private:
    QString write(const QByteArray &bytes);
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString TestCandidateList::write(const QByteArray &bytes) {
    const QString path = m_dir.filePath(QStringLiteral("list%1.txt").arg(++m_files));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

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
    QTest::newRow("lone LF stays inside the line")
        << QByteArray("al\npha\r\nbeta\n\r\n") << QStringList{"al\npha", "beta\n"};
    QTest::newRow("LF-only file is one entry")
        << QByteArray("alpha\nbeta\n") << QStringList{"alpha\nbeta\n"};
    QTest::newRow("empty lines skipped, blanks kept")
        << QByteArray("\r\n\r\nalpha\r\n\r\n   \r\n\rbeta\r\n")
        << QStringList{"alpha", "   ", "beta"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("8-bit bytes") << QByteArray("caf\xe9\r\n\xab\xb4\r\n")
                                 << QStringList{QString::fromLatin1("caf\xe9"),
                                                QString::fromLatin1("\xab\xb4")};
    QTest::newRow("NUL inside a line")
        << QByteArray("a\0b\r\nc\r\n", 8) << QStringList{QString::fromLatin1("a\0b", 3), "c"};
}

void TestCandidateList::readsEntries() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    CandidateList list(write(bytes));
    QCOMPARE(list.countListEntries(), qint64(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(list.readListLine(i + 1), entries.at(i));
    QCOMPARE(list.readListLine(entries.size() + 1), CandidateList::kEndMarker);
    QCOMPARE(list.readListLine(entries.size() + 5), CandidateList::kEndMarker);
    QCOMPARE(list.readListLine(0), QString());
    QCOMPARE(list.readListLine(-3), QString());
}

void TestCandidateList::readsOutOfOrderAndAfterChange() {
    const QString path = write("one\r\ntwo\r\nendoffileffile\r\nENDOFFILEFFILE\r\nfive\r\n");
    CandidateList list(path);
    // The end marker inside a list reads as the marker; in capitals it is an entry.
    QCOMPARE(list.readListLine(3), CandidateList::kEndMarker);
    QCOMPARE(list.readListLine(4), QStringLiteral("ENDOFFILEFFILE"));
    QCOMPARE(list.readListLine(2), QStringLiteral("two")); // backwards: from the top
    QCOMPARE(list.readListLine(5), QStringLiteral("five"));
    QCOMPARE(list.readListLine(1), QStringLiteral("one"));

    // Rewritten between reads (same size even): the reader notices and starts over.
    QTest::qWait(20);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("uno\r\ndos\r\nendoffileffile\r\nENDOFFILEFFILE\r\ncinc\r\n");
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    QCOMPARE(list.readListLine(2), QStringLiteral("dos"));
    QCOMPARE(list.readListLine(5), QStringLiteral("cinc"));
}

void TestCandidateList::readsAcrossBufferBoundaries() {
    // Lines long enough to straddle the reader's chunks, with CR LF split
    // between two chunks somewhere, must read exactly as written.
    QStringList expected;
    QByteArray bytes;
    for (int i = 0; i < 300; ++i) {
        const QByteArray line = QByteArray::number(i) + QByteArray(997 + (i * 37) % 3000, 'x');
        expected << QString::fromLatin1(line);
        bytes += line + (i % 3 == 0 ? "\r" : "\r\n");
        if (i % 7 == 0)
            bytes += "\r\n";
    }
    CandidateList list(write(bytes));
    QCOMPARE(list.countListEntries(), qint64(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(list.readListLine(i + 1), expected.at(i));
    QCOMPARE(list.readListLine(150), expected.at(149));
}

void TestCandidateList::missingFile() {
    CandidateList list(m_dir.filePath(QStringLiteral("nothing.txt")));
    QCOMPARE(list.countListEntries(), qint64(0));
    QCOMPARE(list.readListLine(1), CandidateList::kEndMarker);
    CandidateList folder(m_dir.path());
    QCOMPARE(folder.countListEntries(), qint64(0));
    QCOMPARE(folder.readListLine(1), CandidateList::kEndMarker);
}

TARVELLO_TEST_MAIN(TestCandidateList)
#include "test_candidate_list.moc"
