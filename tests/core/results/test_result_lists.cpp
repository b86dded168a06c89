/*
 * Exercises ResultLists, which files each free name into the Low, Mid or High list by the length
 * of the text before its first dot, files taken names into the Registered list, and writes the
 * three free lists to LowProfile.txt, HighProfile.txt and SuperHighProfile.txt as Latin-1 lines
 * ending in CR LF. init() gives every test function a new temporary folder, so files left by one
 * test never reach the next. Counts, kept files and failed writes are observed through the
 * counterChanged, profileFilesKept and writeFailed signals, either with QSignalSpy or with a
 * lambda that records the last count per list.
 */
#include "core/results/ResultLists.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QMap>
#include <QSignalSpy>

namespace {} // namespace

class TestResultLists : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new QTemporaryDir); }
    void classifiesByStemLength_data();
    void classifiesByStemLength();
    void bareEndingsChangeNothing();
    void captionsCountAndRestartAtZero();
    void registeredListKeepsAtMost101();
    void profileFilesMirrorTheLists();
    void profileFilesAreRewrittenAfterEmptying();
    void earlierResultsAreKept();
    void writeFailuresNameTheFileAndKeepTheNames();

private:
    QString file(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestResultLists::classifiesByStemLength_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("list");
    QTest::newRow("4 letters") << "abcd.com" << int(ResultList::High);
    QTest::newRow("5 letters") << "abcde.net" << int(ResultList::Mid);
    QTest::newRow("7 letters") << "abcdefg.com" << int(ResultList::Mid);
    QTest::newRow("8 letters") << "abcdefgh.com" << int(ResultList::Low);
    QTest::newRow("www prefix: stem www") << "www.averylongname.com" << int(ResultList::High);
    QTest::newRow("leading dot: empty stem") << ".example.com" << int(ResultList::High);
    // Upper-case .COM is filed as a name with an empty stem, while the bare lower-case .com and
    // .net in bareEndingsChangeNothing are dropped.
    QTest::newRow("capital .COM is a name") << ".COM" << int(ResultList::High);
    // Without a dot the whole text is the stem: ten letters, so Low.
    QTest::newRow("no dot") << "abcdefghij" << int(ResultList::Low);
}

void TestResultLists::classifiesByStemLength() {
    QFETCH(QString, name);
    QFETCH(int, list);
    ResultLists results(m_dir->path());
    results.addFreeName(name);
    // The name must be the list's only entry with a counter of 1, and freeListFor must pick the
    // same list that addFreeName used.
    QCOMPARE(results.entries(ResultList(list)), QStringList{name});
    QCOMPARE(results.counter(ResultList(list)), 1);
    QCOMPARE(int(freeListFor(name)), list);
}

void TestResultLists::bareEndingsChangeNothing() {
    ResultLists results(m_dir->path());
    QSignalSpy counts(&results, &ResultLists::counterChanged);
    for (const char *name : {".com", ".net"}) {
        results.addFreeName(QString::fromLatin1(name));
        results.addTakenName(QString::fromLatin1(name));
    }
    // Neither addFreeName nor addTakenName reacts to a bare ending: no counterChanged is sent, no
    // entry is added and no profile file is written.
    QCOMPARE(counts.count(), 0);
    for (ResultList l :
         {ResultList::Low, ResultList::Mid, ResultList::High, ResultList::Registered}) {
        QVERIFY(results.entries(l).isEmpty());
        QCOMPARE(results.counter(l), 0);
    }
    QVERIFY(!QFile::exists(file("LowProfile.txt")));
}

void TestResultLists::captionsCountAndRestartAtZero() {
    ResultLists results(m_dir->path());
    QMap<ResultList, int> told; // the count each list's caption shows
    connect(&results, &ResultLists::counterChanged, this,
            [&told](ResultList l, int counter) { told[l] = counter; });
    results.addFreeName("abc.com");
    results.addFreeName("abc.com"); // the same name twice is listed twice
    results.addTakenName("google.com");
    // The duplicate counts twice, and only the two lists that grew sent counterChanged, so told
    // holds exactly two keys.
    QCOMPARE(told.value(ResultList::High), 2);
    QCOMPARE(told.value(ResultList::Registered), 1);
    QCOMPARE(told.size(), 2);
    QCOMPARE(results.entries(ResultList::High).size(), 2);
    // A new run zeroes the counters but keeps lists and captions.
    results.zeroCounters();
    // zeroCounters sends no new count for High, so the caption keeps 2 until the next name
    // restarts it at 1 while the list holds 3.
    QCOMPARE(told.value(ResultList::High), 2);
    results.addFreeName("xyz.com");
    QCOMPARE(told.value(ResultList::High), 1);
    QCOMPARE(results.entries(ResultList::High).size(), 3);
}

void TestResultLists::registeredListKeepsAtMost101() {
    ResultLists results(m_dir->path());
    QSignalSpy counts(&results, &ResultLists::counterChanged);
    for (int i = 1; i <= 101; ++i)
        results.addTakenName(QStringLiteral("taken%1.com").arg(i));
    QCOMPARE(results.entries(ResultList::Registered).size(), 101);
    results.addTakenName("taken102.com");
    // After 101 entries the Registered list is emptied before the 102nd name goes in, yet its
    // counter goes on to 102; argument 1 of the last signal carries that count.
    QCOMPARE(results.entries(ResultList::Registered), QStringList{"taken102.com"});
    QCOMPARE(counts.last().at(1).toInt(), 102);
    QCOMPARE(results.counter(ResultList::Registered), 102);
}

void TestResultLists::profileFilesMirrorTheLists() {
    ResultLists results(m_dir->path());
    results.addTakenName("taken.com");
    // A taken name writes no profile file.
    QVERIFY(!QFile::exists(file("LowProfile.txt")));
    results.addFreeName("abcdefgh.com");
    // The first free name writes all three files, and the lists without entries come out as empty
    // files.
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("abcdefgh.com\r\n"));
    QCOMPARE(fileBytes(file("HighProfile.txt")), QByteArray());
    QCOMPARE(fileBytes(file("SuperHighProfile.txt")), QByteArray());
    results.addFreeName("abc.com");
    results.addFreeName("abcde.com");
    // é is one Latin-1 byte, and cafexxxxx has nine letters before the dot, so it lands in Low
    // after the first name.
    results.addFreeName(QString::fromLatin1("caf\xe9xxxxx.com"));
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("abcdefgh.com\r\ncaf\xe9xxxxx.com\r\n"));
    QCOMPARE(fileBytes(file("HighProfile.txt")), QByteArray("abcde.com\r\n"));
    QCOMPARE(fileBytes(file("SuperHighProfile.txt")), QByteArray("abc.com\r\n"));
}

void TestResultLists::earlierResultsAreKept() {
    // Files left by an earlier program run: two hold names, one only a blank.
    writeFile(file("HighProfile.txt"), "earlier.com\r\nfound.com\r\n");
    // A file whose only line is a blank counts as holding no names and is not kept.
    writeFile(file("LowProfile.txt"), " \r\n");
    writeFile(file("SuperHighProfile.txt"), "abc.net\r\n");

    ResultLists results(m_dir->path());
    // A fixed clock and the US English locale make the backup stamp predictable.
    results.setClock([] { return QDateTime(QDate(2003, 12, 14), QTime(13, 5, 7)); });
    results.setStampLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QSignalSpy kept(&results, &ResultLists::profileFilesKept);
    QSignalSpy failed(&results, &ResultLists::writeFailed);
    results.addTakenName("taken.com"); // no profile file is written for it
    QCOMPARE(kept.count(), 0);
    results.addFreeName("abcdefgh.com");
    // The stamp traced from the clock: month 12, day 14, year 2003, hour 1 on a twelve-hour clock,
    // minutes 05, seconds 07, then PM.
    const QString stamp = QStringLiteral("1214200310507PM");
    const QStringList backups = {file("backups/HighProfile1214200310507PM.txt"),
                                 file("backups/SuperHighProfile1214200310507PM.txt")};
    // A single signal lists both kept files, High before SuperHigh, and each backup holds the old
    // bytes unchanged; the blank-only LowProfile.txt was not kept.
    QCOMPARE(kept.count(), 1);
    QCOMPARE(kept.at(0).at(0).toStringList(), backups);
    QCOMPARE(fileBytes(backups.at(0)), QByteArray("earlier.com\r\nfound.com\r\n"));
    QCOMPARE(fileBytes(backups.at(1)), QByteArray("abc.net\r\n"));
    // After keeping, every file is rewritten from this run's lists, so HighProfile.txt is now
    // empty.
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("abcdefgh.com\r\n"));
    QCOMPARE(fileBytes(file("HighProfile.txt")), QByteArray());
    QCOMPARE(failed.count(), 0);
    // Later writes of this run replace the files without keeping them again.
    results.emptyList(ResultList::Low);
    results.addFreeName("bcdefghi.com");
    // There is still only one signal: files are kept only before the first write of a ResultLists.
    QCOMPARE(kept.count(), 1);
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("bcdefghi.com\r\n"));

    // The next program run keeps this run's files under a stamp of their own.
    ResultLists next(m_dir->path());
    next.setClock([] { return QDateTime(QDate(2003, 12, 14), QTime(13, 5, 7)); });
    next.setStampLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QSignalSpy keptNext(&next, &ResultLists::profileFilesKept);
    next.addFreeName("abcd.com");
    // Only LowProfile.txt is kept, because the other two files hold no bytes, and with the same
    // clock time its name gets -2 after the stamp.
    QCOMPARE(keptNext.count(), 1);
    QCOMPARE(keptNext.at(0).at(0).toStringList(),
             QStringList{file("backups/LowProfile1214200310507PM-2.txt")});
    QCOMPARE(fileBytes(file("backups/LowProfile1214200310507PM-2.txt")),
             QByteArray("bcdefghi.com\r\n"));
    QCOMPARE(fileBytes(file("SuperHighProfile.txt")), QByteArray("abcd.com\r\n"));
}

void TestResultLists::writeFailuresNameTheFileAndKeepTheNames() {
    writeFile(file("LowProfile.txt"), "earlier.com\r\n");
    // A file named backups stands where the backup folder should be, so the earlier LowProfile.txt
    // cannot be kept.
    writeFile(file("backups"), "a file where the folder should be");
    ResultLists results(m_dir->path());
    QSignalSpy failed(&results, &ResultLists::writeFailed);
    results.addFreeName("abcdefgh.com");
    // The earlier names cannot be kept: the file is left alone.
    QCOMPARE(failed.count(), 1);
    // The failure names the profile file, which keeps its old bytes, while the new name stays in
    // the list.
    QCOMPARE(failed.at(0).at(0).toString(), file("LowProfile.txt"));
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("earlier.com\r\n"));
    QCOMPARE(results.entries(ResultList::Low), QStringList{"abcdefgh.com"});

    // A profile file that cannot be written is named.
    QVERIFY(QFile::remove(file("backups")));
    QVERIFY(QFile::remove(file("LowProfile.txt")));
    // A folder at HighProfile.txt makes that file impossible to write.
    QVERIFY(QDir().mkpath(file("HighProfile.txt")));
    results.addFreeName("abcde.com");
    // The failure names HighProfile.txt, yet LowProfile.txt, with nothing left to keep, is
    // written: one failing file does not stop the others.
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(1).at(0).toString(), file("HighProfile.txt"));
    QCOMPARE(results.entries(ResultList::Mid), QStringList{"abcde.com"});
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("abcdefgh.com\r\n"));
    // Once it can be written, the list comes out whole.
    QVERIFY(QDir().rmdir(file("HighProfile.txt")));
    results.addFreeName("bcdef.com");
    // abcde.com, whose earlier write failed, is written now together with bcdef.com, and no new
    // failure is sent.
    QCOMPARE(fileBytes(file("HighProfile.txt")), QByteArray("abcde.com\r\nbcdef.com\r\n"));
    QCOMPARE(failed.count(), 2);
}

void TestResultLists::profileFilesAreRewrittenAfterEmptying() {
    ResultLists results(m_dir->path());
    results.addFreeName("abcdefgh.com");
    results.addFreeName("bcdefghi.com");
    results.emptyList(ResultList::Low);
    QCOMPARE(results.counter(ResultList::Low), 2); // emptying keeps the counter
    results.addFreeName("cdefghij.com");
    // Emptying drops the entries, so only the name added afterwards is in the file.
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("cdefghij.com\r\n"));
    // A list emptied and refilled to the same length is noticed too.
    results.emptyList(ResultList::Low);
    // zzzzzzzz has eight letters, so it replaces cdefghij.com in Low, one entry for one.
    results.addFreeName("zzzzzzzz.com");
    QCOMPARE(fileBytes(file("LowProfile.txt")), QByteArray("zzzzzzzz.com\r\n"));
}

TARVELLO_TEST_MAIN(TestResultLists)
#include "test_result_lists.moc"
