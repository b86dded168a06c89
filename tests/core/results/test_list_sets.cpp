/*
 * Checks ResultLists, which sorts free names into three profile lists and counts taken names in a
 * Registered list. When one free-name list reaches the limit, applyOverflowRule saves the set to
 * the overflow folder, clears the lists and counters, and starts a new set under a time stamp from
 * ListSetFiles, marked by one-blank-line files in the backups folder. Every test gets a fresh
 * temporary folder from init, and makeResults fixes the clock, the stamp locale and the backups
 * setting so stamps are known in advance. Further tests cover stamps that clash with existing
 * files (a -2 suffix), full backups, a failing write and reading the backups setting.
 */
#include "core/results/ListSetFiles.h"
#include "core/results/ResultLists.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QMap>
#include <QSignalSpy>

namespace {

// Expected file bytes: the name in Latin-1 followed by CRLF, count times; a count of 0 gives an
// empty array.
QByteArray lines(const QString &name, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += name.toLatin1() + "\r\n";
    return out;
}

// The moment the injected clock always returns, so every stamp in these tests is fixed.
const QDateTime kMoment(QDate(2003, 12, 14), QTime(13, 5, 7));

} // namespace

class TestListSets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void stampFollowsTheLocale_data();
    void stampFollowsTheLocale();
    void overflowAtTheLimit_data();
    void overflowAtTheLimit();
    void registeredNeverOverflows();
    void twoOverflowsInOneRun();
    void overflowKeepsFilesOfTheSameName();
    void fullBackupsFollowTheSetting();
    void unwritableOverflowKeepsTheLists();
    void backupSetting_data();
    void backupSetting();

private:
    // Builds ResultLists on the temporary folder with the given limit, the fixed clock, US English
    // stamps and full backups off; tests that need backups turn them on afterwards.
    std::unique_ptr<ResultLists> makeResults(int limit);
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Replaced by init, so each test function starts with a new folder and empty overflow and
    // backups subfolders.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls init before each test function; tests that need a failing folder remove or replace
// these subfolders themselves.
void TestListSets::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(QDir(m_dir->path()).mkpath("overflow"));
    QVERIFY(QDir(m_dir->path()).mkpath("backups"));
}

std::unique_ptr<ResultLists> TestListSets::makeResults(int limit) {
    auto results = std::make_unique<ResultLists>(m_dir->path());
    results->setOverflowLimit(limit);
    results->setClock([] { return kMoment; });
    results->setStampLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    results->setFullBackups(false);
    return results;
}

void TestListSets::stampFollowsTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                << "1214200310507PM";
    // In the US row the stamp keeps the PM marker and drops the other separators, in the German
    // row the dots of the date stay, and in the British row the date and time digits run straight
    // together.
    QTest::newRow("German: dots stay")
        << QLocale(QLocale::German, QLocale::Germany) << "14.12.2003130507";
    QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                             << "14122003130507";
}

void TestListSets::stampFollowsTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, stamp);
    QCOMPARE(ListSetFiles::stampFor(kMoment, locale), stamp);
}

void TestListSets::overflowAtTheLimit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("file");
    QTest::newRow("High Profile") << "abcd.com" << int(ResultList::High) << "SuperHighProfile.txt";
    QTest::newRow("Mid Profile") << "abcdef.com" << int(ResultList::Mid) << "HighProfile.txt";
    QTest::newRow("Low Profile") << "abcdefghij.com" << int(ResultList::Low) << "LowProfile.txt";
}

void TestListSets::overflowAtTheLimit() {
    QFETCH(QString, name);
    QFETCH(int, list);
    QFETCH(QString, file);
    auto results = makeResults(ResultLists::kOverflowLimit);
    // The default limit is 20000 entries per list.
    QCOMPARE(results->overflowLimit(), 20000);
    QSignalSpy overflowed(results.get(), &ResultLists::overflowed);
    // counterChanged updates this map, so it keeps the last count each caption showed, which after
    // an overflow differs from counter().
    QMap<ResultList, int> told; // the count each list's caption shows
    connect(results.get(), &ResultLists::counterChanged, this,
            [&told](ResultList l, int counter) { told[l] = counter; });
    // One name in another free-name list, one taken name.
    const QString other = ResultList(list) == ResultList::High ? QStringLiteral("otherlowname.com")
                                                               : QStringLiteral("xy.com");
    // These two names sit in other lists; with them the total is 20001 while the tested list holds
    // 19999, and no overflow follows, so the limit applies to each list alone.
    results->addFreeName(other);
    results->addTakenName("taken.com");
    for (int i = 1; i < 20000; ++i)
        results->addFreeName(name);
    QVERIFY(!results->applyOverflowRule());
    QCOMPARE(results->entries(ResultList(list)).size(), 19999);

    results->addFreeName(name);
    // The 20000th name in one list meets the limit, so the rule now fires.
    QVERIFY(results->applyOverflowRule());
    QCOMPARE(overflowed.count(), 1);
    // The set is saved under its own (empty) stamp ...
    const QString saved = path("overflow/" + file);
    // The signal carries three saved paths, the tested list's file among them.
    QCOMPARE(overflowed.at(0).at(0).toStringList().size(), 3);
    QVERIFY(overflowed.at(0).at(0).toStringList().contains(saved));
    QCOMPARE(fileBytes(saved), lines(name, 20000));
    const QString otherFile =
        ResultList(list) == ResultList::High ? "LowProfile.txt" : "SuperHighProfile.txt";
    // The other free-name list is saved beside it with its one name.
    QCOMPARE(fileBytes(path("overflow/" + otherFile)), lines(other, 1));
    // ... the four lists and counters start again, the captions stay ...
    for (ResultList l :
         {ResultList::Low, ResultList::Registered, ResultList::High, ResultList::Mid}) {
        QVERIFY(results->entries(l).isEmpty());
        QCOMPARE(results->counter(l), 0);
    }
    // The counters are reset without notifying the captions, so the map still holds 20000.
    QCOMPARE(told.value(ResultList(list)), 20000);
    // ... and a new set begins, marked in the backups folder.
    QCOMPARE(results->backupStamp(), QStringLiteral("1214200310507PM"));
    for (const char *stem : {"HighProfile", "MidProfile", "LowProfile"})
        QCOMPARE(fileBytes(path(QStringLiteral("backups/%1%2.txt").arg(stem, "1214200310507PM"))),
                 QByteArray(" \r\n"));
    results->addFreeName(name);
    // The first name of the new set sends a count of 1 and goes to a file in the main folder named
    // after the list plus the stamp.
    QCOMPARE(told.value(ResultList(list)), 1);
    QCOMPARE(fileBytes(path(QFileInfo(file).baseName() + "1214200310507PM.txt")), lines(name, 1));
}

void TestListSets::registeredNeverOverflows() {
    auto results = makeResults(50);
    for (int i = 0; i < 500; ++i) {
        results->addTakenName(QStringLiteral("taken%1.com").arg(i));
        // Taken names fill only the Registered list, which the rule never saves, even at ten times
        // the limit.
        QVERIFY(!results->applyOverflowRule());
    }
    QCOMPARE(results->counter(ResultList::Registered), 500);
    QVERIFY(QDir(path("overflow")).isEmpty());
}

void TestListSets::twoOverflowsInOneRun() {
    // Both overflows fall in the same second: the second set's stamp is told
    // apart from the first's.
    auto results = makeResults(2);
    for (const char *name : {"aaaa.com", "bbbb.com"})
        results->addFreeName(QString::fromLatin1(name));
    QVERIFY(results->applyOverflowRule());
    const QString first = results->backupStamp();
    QCOMPARE(first, QStringLiteral("1214200310507PM"));
    for (const char *name : {"cccc.com", "dddd.com"})
        results->addFreeName(QString::fromLatin1(name));
    QVERIFY(results->applyOverflowRule());
    // The fixed clock gives the same stamp again, so the second set gets -2 appended.
    QCOMPARE(results->backupStamp(), QStringLiteral("1214200310507PM-2"));

    // The first set is saved under the empty stamp and the second under the first set's stamp,
    // which is also the name of its live file in the main folder.
    QCOMPARE(fileBytes(path("overflow/SuperHighProfile.txt")),
             QByteArray("aaaa.com\r\nbbbb.com\r\n"));
    QCOMPARE(fileBytes(path("overflow/SuperHighProfile" + first + ".txt")),
             QByteArray("cccc.com\r\ndddd.com\r\n"));
    QCOMPARE(fileBytes(path("SuperHighProfile" + first + ".txt")),
             QByteArray("cccc.com\r\ndddd.com\r\n"));
    // The backup marker of the set after the second carries the -2 stamp.
    QCOMPARE(fileBytes(path("backups/LowProfile" + first + "-2.txt")), QByteArray(" \r\n"));
}

void TestListSets::overflowKeepsFilesOfTheSameName() {
    // An earlier program run left overflow files of the empty stamp, and
    // profile files of the stamp the next set would get.
    writeFile(path("overflow/LowProfile.txt"), "old.com\r\n");
    // A name that differs only in letter case also counts as taken.
    writeFile(path("overflow/superhighprofile.txt"), "old.com\r\n");
    writeFile(path("HighProfile1214200310507PM.txt"), "older.com\r\n");
    auto results = makeResults(1);
    results->addFreeName("abcd.com");
    QVERIFY(results->applyOverflowRule());
    QCOMPARE(fileBytes(path("overflow/LowProfile.txt")), QByteArray("old.com\r\n"));
    QCOMPARE(fileBytes(path("overflow/superhighprofile.txt")), QByteArray("old.com\r\n"));
    // Because names of the empty-stamp set are taken, the whole set moves to -2, including the
    // lists that had no clash.
    QCOMPARE(fileBytes(path("overflow/SuperHighProfile-2.txt")), QByteArray("abcd.com\r\n"));
    QCOMPARE(fileBytes(path("overflow/LowProfile-2.txt")), QByteArray());
    QCOMPARE(fileBytes(path("overflow/HighProfile-2.txt")), QByteArray());

    // A live file under the plain stamp already exists, so the new set's stamp gets -2 as well and
    // the old file is left as it was.
    QCOMPARE(results->backupStamp(), QStringLiteral("1214200310507PM-2"));
    results->addFreeName("abcdef.com");
    QCOMPARE(fileBytes(path("HighProfile1214200310507PM.txt")), QByteArray("older.com\r\n"));
    QCOMPARE(fileBytes(path("HighProfile1214200310507PM-2.txt")), QByteArray("abcdef.com\r\n"));
}

void TestListSets::fullBackupsFollowTheSetting() {
    auto results = makeResults(2);
    results->setFullBackups(true);
    for (const char *name : {"aaaa.com", "bbbbbbbbbb.com", "cccc.com"})
        results->addFreeName(QString::fromLatin1(name));
    // Only the High list reaches the limit of 2; the long name sits in Low.
    QVERIFY(results->applyOverflowRule());
    // The lists in full, under the stamp of the set that ended.
    QCOMPARE(fileBytes(path("backups/SuperHighProfile.txt")),
             QByteArray("aaaa.com\r\ncccc.com\r\n"));
    QCOMPARE(fileBytes(path("backups/LowProfile.txt")), QByteArray("bbbbbbbbbb.com\r\n"));
    QCOMPARE(fileBytes(path("backups/HighProfile.txt")), QByteArray());
    // The next set's backup set files share names with its full backup: the
    // backup does not replace them.
    for (const char *name : {"dddd.com", "eeee.com"})
        results->addFreeName(QString::fromLatin1(name));
    QVERIFY(results->applyOverflowRule());
    const QString stamp = QStringLiteral("1214200310507PM");
    QCOMPARE(fileBytes(path("backups/LowProfile" + stamp + ".txt")), QByteArray(" \r\n"));
    // The backup of the set that just ended goes under its stamp with -2, shown here for the High
    // list's file.
    QCOMPARE(fileBytes(path("backups/SuperHighProfile" + stamp + "-2.txt")),
             QByteArray("dddd.com\r\neeee.com\r\n"));

    // With backups off and no backups folder, the overflow still succeeds and writes no full
    // backup.
    auto without = makeResults(1);
    QVERIFY(QDir(path("backups")).removeRecursively());
    without->addFreeName("ffff.com");
    QVERIFY(without->applyOverflowRule());
    QVERIFY(!QFile::exists(path("backups/SuperHighProfile.txt")));
}

void TestListSets::unwritableOverflowKeepsTheLists() {
    QVERIFY(QDir(path("overflow")).removeRecursively());
    // A plain file where the overflow folder should be makes saving fail.
    writeFile(path("overflow"), "a file where the folder should be");
    auto results = makeResults(1);
    QSignalSpy failed(results.get(), &ResultLists::writeFailed);
    QSignalSpy overflowed(results.get(), &ResultLists::overflowed);
    results->addFreeName("abcd.com");
    // The rule reports failure and leaves the list and the empty stamp as they were; only
    // writeFailed is sent, once, and overflowed is not.
    QVERIFY(!results->applyOverflowRule());
    QCOMPARE(results->entries(ResultList::High), QStringList{"abcd.com"});
    QCOMPARE(results->backupStamp(), QString());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(overflowed.count(), 0);
}

void TestListSets::backupSetting_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    // Only the exact text "1" turns full backups on; other numbers and words leave them off.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("not a number") << "yes" << false;
}

void TestListSets::backupSetting() {
    QFETCH(QString, value);
    QFETCH(bool, on);
    QCOMPARE(fullBackupsOn(value), on);
}

TARVELLO_TEST_MAIN(TestListSets)
#include "test_list_sets.moc"
