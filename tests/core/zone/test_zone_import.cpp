// Zone import: the index holds exactly the zone's names (also when built
// from many sorted runs), a newer zone writes the names that left and the
// new ones, and a failed or stopped import leaves the previous index in use.

#include "core/zone/GzipWriter.h"
#include "core/zone/ZoneImport.h"
#include "core/zone/ZoneIndex.h"
#include "core/zone/ZoneSet.h"
#include "support/TestMain.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Builds an uncompressed master file with an upper-case origin and an SOA carrying the given
// serial, then two NS lines per label, so a label passed twice appears in four lines yet must
// count as one delegated name.
QByteArray zoneText(const QList<QByteArray> &labels, const QByteArray &serial) {
    QByteArray text = "$ORIGIN COM.\n@ IN SOA a.gtld-servers.net. b.example.com. " + serial +
                      " 1800 900 604800 86400\n";
    for (const QByteArray &label : labels)
        text += label + " NS NS1.EXAMPLE.NET.\n" + label + " NS NS2.EXAMPLE.NET.\n";
    return text;
}

// Returns the path so the call can sit inside run(); a file that cannot be written ends the whole
// test binary through qFatal instead of failing one test.
QString writeGz(const QString &path, const QByteArray &text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(GzipWriter::compress(text, 1)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Reads a written list into a set of trimmed lines, so comparisons check membership only, not
// order or repeats; a file that cannot be opened gives an empty set.
QSet<QByteArray> lines(const QString &path) {
    QFile f(path);
    QSet<QByteArray> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd())
        out.insert(f.readLine().trimmed());
    return out;
}

// Half-open range: labels(0, 3) gives name0, name1 and name2, so labels(0, 100) and labels(100,
// 1050) share no name.
QList<QByteArray> labels(int from, int to) {
    QList<QByteArray> out;
    for (int i = from; i < to; ++i)
        out << "name" + QByteArray::number(i);
    return out;
}

} // namespace

class TestZoneImport : public QObject {
    Q_OBJECT
private slots:
    void indexHoldsExactlyTheZone_data();
    void indexHoldsExactlyTheZone();
    void droppedAndAdded();
    void failedImportKeepsTheOldIndex_data();
    void failedImportKeepsTheOldIndex();
    void oldIndexGetsAWarning();
};

void TestZoneImport::indexHoldsExactlyTheZone_data() {
    QTest::addColumn<int>("runLimit");
    // A limit far above the 20000 names keeps the whole import in one run.
    QTest::newRow("one run in memory") << 1000000;
    // Far below the name count, so the import must write several sorted runs and merge them, and
    // still drop repeats that fall into different runs.
    QTest::newRow("runs merged from disk") << 997;
}

void TestZoneImport::indexHoldsExactlyTheZone() {
    QFETCH(int, runLimit);
    QTemporaryDir dir;
    // Each name twice in the file, far apart: the index holds it once.
    const QList<QByteArray> zone = labels(0, 20000);
    const QString file = writeGz(dir.filePath(QStringLiteral("com.zone.gz")),
                                 zoneText(zone + labels(0, 20000), "2026121700"));
    ZoneImport import(dir.filePath(QStringLiteral("zones")));
    import.setRunLimit(runLimit);
    const ZoneImport::Result r = import.run(file);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.names, quint64(20000));
    ZoneIndex index;
    QVERIFY(index.open(r.indexPath));
    QCOMPARE(index.meta().count, quint64(20000));
    QCOMPARE(index.meta().serial, QByteArray("2026121700"));
    // The tld comes back lower-case and without the trailing dot, although the origin is written
    // as "COM.".
    QCOMPARE(index.meta().tld, QByteArray("com"));
    // Eight bytes per name after the header: 20000 names give kHeaderSize + 160000 bytes, so a
    // kept duplicate would show in the size.
    QCOMPARE(QFileInfo(r.indexPath).size(), qint64(ZoneIndex::kHeaderSize + 20000 * 8));
    for (const QByteArray &label : zone)
        QVERIFY(index.containsName(label + ".com"));
    // Names of the same pattern that were never in the file must not be found.
    for (const QByteArray &label : labels(20000, 40000))
        QVERIFY(!index.containsName(label + ".com"));
    // A name from the zone under another TLD is not found.
    QVERIFY(!index.containsName("name1.net"));
    // Nothing temporary left behind.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("zones"))).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("com.index"), QStringLiteral("com.names.gz")}));
}

// The dropped list is exactly the names of the old zone missing from the new
// one, the added list exactly the new delegations; each named by the new
// zone's date.
void TestZoneImport::droppedAndAdded() {
    QTemporaryDir dir;
    const QString zones = dir.filePath(QStringLiteral("zones"));
    ZoneImport import(zones);
    const ZoneImport::Result first = import.run(
        writeGz(dir.filePath(QStringLiteral("d1.gz")), zoneText(labels(0, 1000), "2026121600")));
    QVERIFY2(first.ok, qPrintable(first.error));
    // The first import has no earlier index to compare with, so it writes no dropped list.
    QVERIFY(first.droppedPath.isEmpty());
    // Day two: names 0-99 gone, 1000-1049 new.
    const ZoneImport::Result second = import.run(
        writeGz(dir.filePath(QStringLiteral("d2.gz")), zoneText(labels(100, 1050), "2026121700")));
    QVERIFY2(second.ok, qPrintable(second.error));
    // Both lists go into the zones directory beside the index, named after the second zone.
    QCOMPARE(second.droppedPath, zones + QStringLiteral("/com-dropped-20261217.txt"));
    QCOMPARE(second.addedPath, zones + QStringLiteral("/com-added-20261217.txt"));
    QSet<QByteArray> gone, added;
    for (const QByteArray &l : labels(0, 100))
        gone.insert(l + ".com");
    for (const QByteArray &l : labels(1000, 1050))
        added.insert(l + ".com");
    QCOMPARE(lines(second.droppedPath), gone);
    QCOMPARE(lines(second.addedPath), added);
    // The counts match the list sizes: 100 gone and 50 new.
    QCOMPARE(second.dropped, quint64(100));
    QCOMPARE(second.added, quint64(50));
    // The same zone again: no new lists.
    const ZoneImport::Result again = import.run(dir.filePath(QStringLiteral("d2.gz")));
    QVERIFY(again.ok);
    QVERIFY(again.droppedPath.isEmpty());
    // The repeat is reported through the note, not as a failure.
    QVERIFY(!again.note.isEmpty());
}

void TestZoneImport::failedImportKeepsTheOldIndex_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("truncated gzip") << QStringLiteral("truncated");
    QTest::newRow("a line that is no record") << QStringLiteral("garbage");
    QTest::newRow("stopped halfway") << QStringLiteral("stopped");
}

void TestZoneImport::failedImportKeepsTheOldIndex() {
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString zones = dir.filePath(QStringLiteral("zones"));
    ZoneImport import(zones);
    // This import leaves an index of name0 to name499 that every fault case must keep in use.
    QVERIFY(import
                .run(writeGz(dir.filePath(QStringLiteral("d1.gz")),
                             zoneText(labels(0, 500), "2026121600")))
                .ok);
    QByteArray text = zoneText(labels(1000, 60000), "2026121700");
    QByteArray gz = GzipWriter::compress(text, 1);
    if (fault == QLatin1String("truncated"))
        gz.truncate(gz.size() / 2);
    if (fault == QLatin1String("garbage"))
        gz = GzipWriter::compress(text + "this is no record\n", 1);
    QFile f(dir.filePath(QStringLiteral("d2.gz")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(gz);
    f.close();
    // A fresh ZoneImport on the same directory finds the earlier index from disk only.
    ZoneImport second(zones);
    second.setRunLimit(5000); // runs on disk when it stops
    if (fault == QLatin1String("stopped"))
        second.setCancel([] { return true; });
    const ZoneImport::Result r = second.run(f.fileName());
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QLatin1String("d2.gz")), qPrintable(r.error));
    if (fault == QLatin1String("garbage"))
        QVERIFY2(r.error.contains(QLatin1String("line 118003: not a record")), qPrintable(r.error));
    // A ZoneSet opened afresh reads what is on disk: name1 exists only in the old zone, name1000
    // only in the failed one.
    ZoneSet set;
    QVERIFY(set.open(zones));
    QVERIFY(set.contains(QStringLiteral("name1.com")));
    QVERIFY(!set.contains(QStringLiteral("name1000.com")));
    // No runs or partial outputs remain; only the two files of the earlier import are there.
    QCOMPARE(QDir(zones).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("com.index"), QStringLiteral("com.names.gz")}));
}

void TestZoneImport::oldIndexGetsAWarning() {
    QTemporaryDir dir;
    const QString zones = dir.filePath(QStringLiteral("zones"));
    QVERIFY(ZoneImport(zones)
                .run(writeGz(dir.filePath(QStringLiteral("d1.gz")),
                             zoneText(labels(0, 10), "2026121600")))
                .ok);
    ZoneSet set;
    QVERIFY(set.open(zones));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // With a limit of seven days, seven days ahead gives no warning, while nine days ahead gives
    // one stating the age in days.
    QCOMPARE(set.ageWarning(7, now.addDays(7)), QString());
    QVERIFY(set.ageWarning(7, now.addDays(9)).contains(QLatin1String("9 days ago")));
}

TARVELLO_TEST_MAIN(TestZoneImport)
#include "test_zone_import.moc"
