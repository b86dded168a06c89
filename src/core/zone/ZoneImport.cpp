#include "core/zone/ZoneImport.h"

#include "core/zone/GzipPipe.h"
#include "core/zone/ZoneIndex.h"
#include "core/zone/ZoneIndexWriter.h"
#include "core/zone/ZoneReader.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr qint64 kProgressEvery = 1 << 14; // names

// Moves `from` over `to` in one step (the old file stays until then).
bool replaceFile(const QString &from, const QString &to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The serial as a number, when it is one.
bool serialNumber(const QByteArray &serial, quint64 *n) {
    bool ok = false;
    *n = serial.toULongLong(&ok);
    return ok;
}

} // namespace

ZoneImport::ZoneImport(const QString &zonesFolder)
    : m_folder(zonesFolder), m_runLimit(ZoneIndexWriter::kDefaultRunLimit) {}

QString ZoneImport::folderOf(const QString &workDir) {
    return workDir + QStringLiteral("/zones");
}

QString ZoneImport::dateStamp(const QByteArray &serial) {
    quint64 n = 0;
    if (serialNumber(serial, &n)) {
        if (serial.size() == 10) {
            const QDate d =
                QDate::fromString(QString::fromLatin1(serial.left(8)), QStringLiteral("yyyyMMdd"));
            if (d.isValid() && d.year() >= 1990)
                return d.toString(QStringLiteral("yyyyMMdd"));
        }
        if (n >= 600000000ull && n < 5000000000ull) // Unix time, as .com's serial is
            return QDateTime::fromSecsSinceEpoch(qint64(n), Qt::UTC)
                .date()
                .toString(QStringLiteral("yyyyMMdd"));
    }
    return QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyyMMdd"));
}

ZoneImport::Result ZoneImport::run(const QString &zoneFile) {
    Result result;
    const QString shown = QDir::toNativeSeparators(zoneFile);
    const auto failed = [&](const QString &text) {
        result.ok = false;
        result.error = text;
        return result;
    };
    if (!QDir().mkpath(m_folder))
        return failed(QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(m_folder)));
    QFile file(zoneFile);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("%1: %2").arg(shown, file.errorString()));

    // Temporary files, removed unless moved into place.
    struct Temp {
        QString path;
        bool keep = false;
        ~Temp() {
            if (!keep && !path.isEmpty())
                QFile::remove(path);
        }
    };
    const QString stamp = QString::number(QCoreApplication::applicationPid());
    Temp tempIndex{m_folder + QStringLiteral("/.import-") + stamp + QStringLiteral(".index")};
    Temp tempNames{m_folder + QStringLiteral("/.import-") + stamp + QStringLiteral(".names.gz")};
    Temp tempAdded{m_folder + QStringLiteral("/.import-") + stamp + QStringLiteral(".added")};

    QFile namesFile(tempNames.path);
    if (!namesFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("cannot write %1: %2")
                          .arg(QDir::toNativeSeparators(tempNames.path), namesFile.errorString()));
    // Deflated on a thread of its own, beside the reading (see ZoneReader).
    GzipPipe names(&namesFile, 1);
    QFile addedFile(tempAdded.path);

    ZoneReader reader;
    reader.setDevice(&file);
    ZoneIndexWriter writer(m_folder, m_runLimit);
    std::unique_ptr<ZoneIndex> old;
    QSet<quint64> addedSeen;
    Progress progress;
    progress.fileSize = file.size();
    bool headerWritten = false;
    QByteArray name;
    QByteArray batch;
    for (;;) {
        const ZoneReader::Step step = reader.next(&name);
        if (step == ZoneReader::Step::Error)
            return failed(shown + QStringLiteral(": ") + reader.errorText());
        if (!headerWritten && !reader.tld().isEmpty() &&
            (step == ZoneReader::Step::End || !reader.serial().isEmpty() ||
             step == ZoneReader::Step::Name)) {
            // The serial stamps the names file, so a later import knows which
            // index it belongs to.
            headerWritten = true;
            batch += "; " + reader.tld() + ' ' + reader.serial() + '\n';
            const QString oldPath = m_folder + QLatin1Char('/') +
                                    QString::fromLatin1(reader.tld()) + QStringLiteral(".index");
            if (QFileInfo::exists(oldPath)) {
                old = std::make_unique<ZoneIndex>();
                if (!old->open(oldPath))
                    old.reset();
            }
            if (old && !addedFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return failed(
                    QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(tempAdded.path), addedFile.errorString()));
        }
        if (step == ZoneReader::Step::End)
            break;
        const quint64 h = ZoneIndex::hash(name);
        if (!writer.add(h))
            return failed(writer.errorText());
        batch += name;
        batch += '\n';
        if (old && !old->contains(h) && !addedSeen.contains(h)) {
            addedSeen.insert(h);
            addedFile.write(name + '\n');
        }
        if (++progress.names % kProgressEvery == 0) {
            if (!names.write(std::exchange(batch, QByteArray())))
                return failed(QStringLiteral("cannot write %1")
                                  .arg(QDir::toNativeSeparators(tempNames.path)));
            progress.bytesRead = reader.bytesRead();
            progress.textBytes = reader.textBytes();
            if (m_progress)
                m_progress(progress);
            if (m_cancel && m_cancel())
                return failed(QStringLiteral("%1: the import was stopped; the previous index "
                                             "stays in use")
                                  .arg(shown));
        }
    }
    if (!names.write(std::move(batch)) || !names.finish() || !namesFile.flush())
        return failed(
            QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(tempNames.path)));
    namesFile.close();

    result.tld = reader.tld();
    result.serial = reader.serial();
    result.textBytes = reader.textBytes();
    progress.bytesRead = reader.bytesRead();
    progress.textBytes = reader.textBytes();
    if (m_progress)
        m_progress(progress);

    ZoneIndex::Meta meta;
    meta.tld = result.tld;
    meta.serial = result.serial;
    meta.imported = QDateTime::currentDateTimeUtc();
    QString error;
    if (!writer.finish(tempIndex.path, meta, &error))
        return failed(error);
    result.names = writer.count();

    const QString base = m_folder + QLatin1Char('/') + QString::fromLatin1(result.tld);
    result.indexPath = base + QStringLiteral(".index");

    // Which names left the zone: the old zone's names absent from the new index.
    if (old) {
        addedFile.close();
        const ZoneIndex::Meta oldMeta = old->meta();
        // Only the new index is looked at from here on: unmapping the old one
        // keeps at most one index's pages resident.
        old.reset();
        quint64 oldSerial = 0, newSerial = 0;
        const bool numeric =
            serialNumber(oldMeta.serial, &oldSerial) && serialNumber(result.serial, &newSerial);
        gzFile oldNames =
            gzopen(QFile::encodeName(base + QStringLiteral(".names.gz")).constData(), "rb");
        char line[512];
        const QByteArray expected = "; " + oldMeta.tld + ' ' + oldMeta.serial + '\n';
        if (numeric && newSerial == oldSerial) {
            result.note = QStringLiteral("the same zone (serial %1) as the index: no dropped list")
                              .arg(QString::fromLatin1(result.serial));
        } else if (numeric && newSerial < oldSerial) {
            result.note =
                QStringLiteral("an older zone (serial %1) than the index had (%2): no "
                               "dropped list")
                    .arg(QString::fromLatin1(result.serial), QString::fromLatin1(oldMeta.serial));
        } else if (!oldNames || !gzgets(oldNames, line, sizeof line) || expected != line) {
            result.note = QStringLiteral("the names of the previous zone are missing: no dropped "
                                         "list");
        } else {
            ZoneIndex fresh;
            if (!fresh.open(tempIndex.path, &error))
                return failed(error);
            const QString day = dateStamp(result.serial);
            QSaveFile dropped(base + QStringLiteral("-dropped-") + day + QStringLiteral(".txt"));
            if (!dropped.open(QIODevice::WriteOnly))
                return failed(
                    QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(dropped.fileName()), dropped.errorString()));
            QSet<quint64> droppedSeen;
            while (gzgets(oldNames, line, sizeof line)) {
                QByteArray n(line);
                if (n.endsWith('\n'))
                    n.chop(1);
                const quint64 h = ZoneIndex::hash(n);
                if (n.isEmpty() || fresh.contains(h) || droppedSeen.contains(h))
                    continue;
                droppedSeen.insert(h);
                dropped.write(n + '\n');
            }
            int gzError = Z_OK;
            gzerror(oldNames, &gzError);
            if (gzError != Z_OK && gzError != Z_STREAM_END) {
                dropped.cancelWriting();
                result.note = QStringLiteral("the names of the previous zone cannot be read: no "
                                             "dropped list");
            } else {
                QSaveFile added(base + QStringLiteral("-added-") + day + QStringLiteral(".txt"));
                QFile addedTemp(tempAdded.path);
                bool ok = added.open(QIODevice::WriteOnly) && addedTemp.open(QIODevice::ReadOnly);
                while (ok && !addedTemp.atEnd())
                    ok = added.write(addedTemp.read(1 << 20)) >= 0;
                if (!ok || !dropped.commit() || !added.commit())
                    return failed(QStringLiteral("cannot write %1")
                                      .arg(QDir::toNativeSeparators(dropped.fileName())));
                result.droppedPath = dropped.fileName();
                result.addedPath = added.fileName();
                result.dropped = quint64(droppedSeen.size());
                result.added = quint64(addedSeen.size());
            }
        }
        if (oldNames)
            gzclose(oldNames);
    }

    // The index first: should the names file not follow, its stamp no longer
    // matches and the next import writes no dropped list rather than a wrong one.
    if (!replaceFile(tempIndex.path, result.indexPath))
        return failed(
            QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(result.indexPath)));
    tempIndex.keep = true;
    if (replaceFile(tempNames.path, base + QStringLiteral(".names.gz")))
        tempNames.keep = true;
    result.ok = true;
    return result;
}
