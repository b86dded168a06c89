#include "HistoryDatabase.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QAtomicInt connectionCount;

// Every column the results window sorts on has an index, so a sorted page
// is read from the index and not by sorting the table.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS history ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"       // ASCII form, or the entry as read
    " unicode TEXT NOT NULL,"    // Unicode form, "" for no name
    " length INTEGER NOT NULL,"  // characters of the first label
    " verdict TEXT NOT NULL,"    // free, taken, unchecked
    " reason TEXT NOT NULL,"     // without a verdict: why
    " decided_by TEXT NOT NULL," // whois, rdap, dns, zone, history; "" without a verdict
    " server TEXT NOT NULL,"
    " source TEXT NOT NULL,"
    " at INTEGER NOT NULL)", // milliseconds since the epoch, UTC
    "CREATE INDEX IF NOT EXISTS history_name ON history(name, at)",
    "CREATE INDEX IF NOT EXISTS history_length ON history(length)",
    "CREATE INDEX IF NOT EXISTS history_verdict ON history(verdict)",
    "CREATE INDEX IF NOT EXISTS history_decided_by ON history(decided_by)",
    "CREATE INDEX IF NOT EXISTS history_at ON history(at)",
    "CREATE INDEX IF NOT EXISTS history_source ON history(source)",
};

} // namespace

HistoryDatabase::~HistoryDatabase() {
    close();
}

QString HistoryDatabase::pathIn(const QString &workDir) {
    return QDir(workDir).filePath(QLatin1String(kFileName));
}

bool HistoryDatabase::open(const QString &path, Mode mode) {
    close();
    m_path = path;
    m_error.clear();
    if (mode == Mode::Read && !QFileInfo::exists(path))
        return fail(QStringLiteral("no such file"));
    m_name = QStringLiteral("tarvello-history-%1").arg(connectionCount.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!db.isValid())
        return fail(QStringLiteral("the SQLite driver of Qt is not installed"));
    db.setDatabaseName(path);
    // A reader waits a moment for the writer's commit rather than failing.
    db.setConnectOptions(mode == Mode::Read
                             ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY")
                             : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    if (mode == Mode::Write) {
        // WAL with synchronous=NORMAL: a commit is in the log file when it
        // returns, which a killed process does not undo; only a power cut may
        // lose the last commits.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
            q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return fail(q.lastError().isValid() ? q.lastError().text()
                                                : QStringLiteral("WAL mode refused"));
        if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            return fail(q.lastError().text());
        // The name index takes rows in no order: with a small page cache
        // each batch reads and writes its pages again.
        q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
        for (const char *statement : kSchema) {
            if (!q.exec(QLatin1String(statement)))
                return fail(q.lastError().text());
        }
    } else if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='history'")) ||
               !q.next() || q.value(0).toInt() != 1) {
        return fail(q.lastError().isValid() ? q.lastError().text()
                                            : QStringLiteral("no history table"));
    }
    return true;
}

bool HistoryDatabase::fail(const QString &cause) {
    m_error =
        QStringLiteral("cannot open %1: %2")
            .arg(QDir::toNativeSeparators(m_path),
                 cause.trimmed().isEmpty() ? QStringLiteral("unknown error") : cause.trimmed());
    close();
    return false;
}

void HistoryDatabase::close() {
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

QSqlDatabase HistoryDatabase::db() const {
    return QSqlDatabase::database(m_name, false);
}
