#include "core/zone/ZoneImport.h"

#include "core/zone/GzipPipe.h"
#include "core/zone/PiecePipe.h"
#include "core/zone/ZoneDiff.h"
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
#include <cstring>
#include <future>
#include <memory>
#include <utility>

namespace {

constexpr qint64 kProgressEvery = 1 << 14; // names
constexpr qsizetype kBatchBytes = 1 << 19; // room for the names between two progress calls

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

// The first line of a gzipped names file ("" when it cannot be read).
QByteArray firstLine(const QString &path) {
    gzFile in = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!in)
        return QByteArray();
    char line[512];
    const QByteArray first = gzgets(in, line, sizeof line) ? QByteArray(line) : QByteArray();
    gzclose(in);
    return first;
}

enum class NamesRead { Done, Unreadable, WriteFailed };

// Writes the names of a gzipped names file (after its header line) that
// `wanted` picks by hash to `out`, each once; counts them in `*count`.
template <typename Wanted>
NamesRead copyNames(const QString &path, const Wanted &wanted, QSaveFile *out, quint64 *count) {
    gzFile in = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!in)
        return NamesRead::Unreadable;
    gzbuffer(in, 1 << 20);
    QSet<quint64> seen; // the names written: a day's changes
    char line[512];
    bool ok = gzgets(in, line, sizeof line) != nullptr; // the header
    while (ok && gzgets(in, line, sizeof line)) {
        qsizetype n = qsizetype(std::strlen(line));
        if (n > 0 && line[n - 1] == '\n')
            --n;
        if (n == 0)
            continue;
        const quint64 h = ZoneIndex::hash(line, n);
        if (!wanted(h) || seen.contains(h))
            continue;
        seen.insert(h);
        line[n] = '\n';
        ok = out->write(line, n + 1) == n + 1;
        if (!ok) {
            gzclose(in);
            return NamesRead::WriteFailed;
        }
    }
    int gzError = Z_OK;
    gzerror(in, &gzError);
    gzclose(in);
    if (gzError != Z_OK && gzError != Z_STREAM_END)
        return NamesRead::Unreadable;
    *count = quint64(seen.size());
    return NamesRead::Done;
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

    QFile namesFile(tempNames.path);
    if (!namesFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("cannot write %1: %2")
                          .arg(QDir::toNativeSeparators(tempNames.path), namesFile.errorString()));
    // Deflated on a thread of its own, beside the reading (see ZoneReader).
    GzipPipe names(&namesFile, 1);

    ZoneReader reader;
    reader.setDevice(&file);
    ZoneIndexWriter writer(m_folder, m_runLimit);
    // The names are hashed into the index on a thread of their own, a batch
    // at a time: the parsing is the longest work, so it does nothing else.
    PiecePipe hashes([&writer](const QByteArray &batch) {
        const char *p = batch.constData();
        const char *const end = p + batch.size();
        while (p < end) {
            const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!writer.add(ZoneIndex::hash(p, newline - p)))
                return false;
            p = newline + 1;
        }
        return true;
    });
    const auto cannotWriteNames = [&] {
        return failed(
            QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(tempNames.path)));
    };
    // False, with the error in `result`, when the batch cannot be passed on.
    const auto passOn = [&](QByteArray batch) {
        if (!names.write(batch)) {
            cannotWriteNames();
            return false;
        }
        if (!hashes.put(std::move(batch))) {
            failed(writer.errorText());
            return false;
        }
        return true;
    };
    Progress progress;
    progress.fileSize = file.size();
    bool headerWritten = false;
    QByteArrayView name;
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
            if (!names.write("; " + reader.tld() + ' ' + reader.serial() + '\n'))
                return cannotWriteNames();
        }
        if (step == ZoneReader::Step::End)
            break;
        batch.append(name.data(), name.size());
        batch += '\n';
        if (++progress.names % kProgressEvery == 0) {
            if (!passOn(std::exchange(batch, QByteArray())))
                return result;
            batch.reserve(kBatchBytes);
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
    if (!passOn(std::move(batch)))
        return result;
    if (!hashes.finish())
        return failed(writer.errorText());
    if (!names.finish() || !namesFile.flush())
        return cannotWriteNames();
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

    // Which names left the zone and which are new: the two indexes are
    // merged in order (ZoneDiff), then each names file is read once for the
    // names of the hashes found on its side alone.
    ZoneIndex old;
    if (QFileInfo::exists(result.indexPath) && old.open(result.indexPath)) {
        const ZoneIndex::Meta oldMeta = old.meta();
        old.close();
        quint64 oldSerial = 0, newSerial = 0;
        const bool numeric =
            serialNumber(oldMeta.serial, &oldSerial) && serialNumber(result.serial, &newSerial);
        const QString oldNamesPath = base + QStringLiteral(".names.gz");
        const QByteArray expected = "; " + oldMeta.tld + ' ' + oldMeta.serial + '\n';
        if (numeric && newSerial == oldSerial) {
            result.note = QStringLiteral("the same zone (serial %1) as the index: no dropped list")
                              .arg(QString::fromLatin1(result.serial));
        } else if (numeric && newSerial < oldSerial) {
            result.note =
                QStringLiteral("an older zone (serial %1) than the index had (%2): no "
                               "dropped list")
                    .arg(QString::fromLatin1(result.serial), QString::fromLatin1(oldMeta.serial));
        } else if (firstLine(oldNamesPath) != expected) {
            result.note = QStringLiteral("the names of the previous zone are missing: no dropped "
                                         "list");
        } else {
            ZoneDiff diff;
            if (!diff.compute(result.indexPath, tempIndex.path, &error))
                return failed(error);
            // Past ZoneDiff's limit, a side's names are looked up in the
            // other index (slower, as bounded).
            ZoneIndex fresh, previous;
            if ((!diff.oldComplete() && !fresh.open(tempIndex.path, &error)) ||
                (!diff.newComplete() && !previous.open(result.indexPath, &error)))
                return failed(error);
            const QString day = dateStamp(result.serial);
            QSaveFile dropped(base + QStringLiteral("-dropped-") + day + QStringLiteral(".txt"));
            QSaveFile added(base + QStringLiteral("-added-") + day + QStringLiteral(".txt"));
            const auto cannotWrite = [&](const QSaveFile &f) {
                return failed(QStringLiteral("cannot write %1: %2")
                                  .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
            };
            if (!dropped.open(QIODevice::WriteOnly))
                return cannotWrite(dropped);
            if (!added.open(QIODevice::WriteOnly))
                return cannotWrite(added);
            const auto droppedName = [&](quint64 h) {
                return diff.oldComplete() ? diff.onlyInOld(h) : !fresh.contains(h);
            };
            const auto addedName = [&](quint64 h) {
                return diff.newComplete() ? diff.onlyInNew(h) : !previous.contains(h);
            };
            quint64 droppedCount = 0, addedCount = 0;
            // The two names files are read side by side, one on a thread of
            // its own.
            std::future<NamesRead> newRead = std::async(std::launch::async, [&] {
                return copyNames(tempNames.path, addedName, &added, &addedCount);
            });
            const NamesRead oldRead = copyNames(oldNamesPath, droppedName, &dropped, &droppedCount);
            const bool newDone = newRead.get() == NamesRead::Done;
            if (oldRead == NamesRead::Unreadable) {
                dropped.cancelWriting();
                added.cancelWriting();
                result.note = QStringLiteral("the names of the previous zone cannot be read: no "
                                             "dropped list");
            } else if (oldRead == NamesRead::WriteFailed) {
                return cannotWrite(dropped);
            } else if (!newDone) {
                return cannotWrite(added);
            } else {
                if (!dropped.commit())
                    return cannotWrite(dropped);
                if (!added.commit())
                    return cannotWrite(added);
                result.droppedPath = dropped.fileName();
                result.addedPath = added.fileName();
                result.dropped = droppedCount;
                result.added = addedCount;
            }
        }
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
