/*
 * Writes history rows through two statements prepared in open(): an insert, and a lookup of a
 * name's latest decided verdict. add() opens a transaction with its first row and starts the
 * single-shot timer. commit() runs when the batch is full, when the timer fires, or from the
 * destructor, and it emits committed() in every case. Every failure goes through fail(), which
 * rolls back an open transaction, stops the timer and emits failed() only the first time. After
 * that isWorking() is false, and add() and takenSince() do nothing.
 */
#include "HistoryWriter.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>

namespace {

// Empty text, never SQL NULL: the columns are NOT NULL.
QString notNull(const QString &text) {
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

HistoryWriter::HistoryWriter(QObject *parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // Single-shot and started only when a transaction opens, so the interval limits how long the
    // oldest uncommitted row waits, not the time between rows.
    m_tick.setSingleShot(true);
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &HistoryWriter::commit);
}

// Committing here writes rows added within the last tick. With no transaction open, commit() only
// emits committed().
HistoryWriter::~HistoryWriter() {
    commit();
    m_insert.reset();
    m_lastVerdict.reset();
}

bool HistoryWriter::open(const QString &path) {
    // Clearing the flag lets a writer that failed before be opened again and report a new failure.
    m_failed = false;
    if (!m_db.open(path, HistoryDatabase::Mode::Write)) {
        fail(m_db.error());
        return false;
    }
    m_insert = std::make_unique<QSqlQuery>(m_db.db());
    m_lastVerdict = std::make_unique<QSqlQuery>(m_db.db());
    if (!m_insert->prepare(QStringLiteral(
            "INSERT INTO history (name, unicode, length, verdict, reason, decided_by, server, "
            "source, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")) ||
        !m_lastVerdict->prepare(QStringLiteral(
            "SELECT verdict, at FROM history WHERE name = ? AND verdict <> 'unchecked' AND "
            "decided_by <> 'history' ORDER BY at DESC LIMIT 1"))) {
        fail(QStringLiteral("cannot open %1: %2")
                 .arg(QDir::toNativeSeparators(path), m_insert->lastError().text()));
        return false;
    }
    return true;
}

void HistoryWriter::setBatch(int rows, int tickMs) {
    // Rows are clamped to at least 1, so setBatch(0, 250) commits after every add. A tick of 0
    // makes the timer fire on the next pass of the event loop.
    m_batchRows = qMax(1, rows);
    m_tick.setInterval(qMax(0, tickMs));
}

void HistoryWriter::add(const HistoryRecord &r) {
    if (!isWorking())
        return;
    // With the default batch of 1000, rows 1 to 999 share one transaction and row 1000 commits it.
    // Row 1001 then opens a new transaction and restarts the timer.
    if (!m_inTransaction) {
        if (!m_db.db().transaction()) {
            fail(QStringLiteral("cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(path()), m_db.db().lastError().text()));
            return;
        }
        m_inTransaction = true;
        m_tick.start();
    }
    QSqlQuery &q = *m_insert;
    q.bindValue(0, notNull(r.name));
    q.bindValue(1, notNull(r.unicode));
    q.bindValue(2, r.length());
    q.bindValue(3, verdictWord(r.verdict));
    q.bindValue(4, notNull(r.reason));
    q.bindValue(5, notNull(r.decidedBy));
    q.bindValue(6, notNull(r.server));
    q.bindValue(7, notNull(r.source));
    q.bindValue(8, r.at);
    if (!q.exec()) {
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(path()), q.lastError().text()));
        return;
    }
    if (++m_pending >= m_batchRows)
        commit();
}

void HistoryWriter::commit() {
    m_tick.stop();
    if (m_inTransaction) {
        // The flags are cleared before committing, so fail() does not roll back a second time. The
        // batch counts as gone even when the commit fails.
        m_inTransaction = false;
        m_pending = 0;
        if (!m_db.db().commit()) {
            // The cause is read before rollback(), which could replace lastError().
            const QString cause = m_db.db().lastError().text();
            m_db.db().rollback();
            fail(
                QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path()), cause));
        }
    }
    emit committed();
}

bool HistoryWriter::takenSince(const QString &name, qint64 sinceMs) {
    if (!isWorking())
        return false;
    QSqlQuery &q = *m_lastVerdict;
    q.bindValue(0, name);
    if (!q.exec() || !q.next())
        return false;
    // This only looks at the newest decided row. If that row is "taken" at 1000, then sinceMs 900
    // gives true and sinceMs 1500 gives false.
    const bool taken =
        q.value(0).toString() == QLatin1String("taken") && q.value(1).toLongLong() >= sinceMs;
    q.finish();
    return taken;
}

void HistoryWriter::fail(const QString &text) {
    // The rollback runs on every failure, but the signal is sent only once.
    if (m_inTransaction) {
        m_inTransaction = false;
        m_pending = 0;
        m_db.db().rollback();
    }
    m_tick.stop();
    if (m_failed)
        return;
    m_failed = true;
    emit failed(text);
}
