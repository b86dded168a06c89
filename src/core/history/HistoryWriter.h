#pragma once

#include "HistoryDatabase.h"
#include "HistoryRecord.h"

#include <QObject>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <memory>

// Writes history rows in batches: rows go into an open transaction, which is
// committed every `batchRows` rows or `tickMs` after its first row, whichever
// comes first, so a run never waits for the disk. Only the process holding
// the working folder's lock writes. A history that cannot be opened or
// written is told once (failed()); the writer then drops rows.
class HistoryWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchRows = 1000;
    static constexpr int kTickMs = 250;

    explicit HistoryWriter(QObject *parent = nullptr);
    ~HistoryWriter() override; // commits

    // Opens (creating it when missing) the history at `path`; false after
    // failed() when it cannot.
    bool open(const QString &path);
    bool isWorking() const { return m_db.isOpen() && !m_failed; }
    QString path() const { return m_db.path(); }
    void setBatch(int rows, int tickMs);
    // What "now" is (milliseconds since the epoch); tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }

    void add(const HistoryRecord &record);
    // Commits the rows added so far; committed() follows, also when the
    // commit failed (the rows then are lost, and failed() told so).
    void commit();
    // Rows added and not yet committed.
    int pending() const { return m_pending; }

    // The name's last verdict from a registry, DNS or the zone (never one the
    // history gave itself) was "taken", at `sinceMs` or later.
    bool takenSince(const QString &name, qint64 sinceMs);

signals:
    // "cannot write /w/history.sqlite: disk I/O error" (once).
    void failed(const QString &text);
    void committed();

private:
    void fail(const QString &text);

    HistoryDatabase m_db;
    std::unique_ptr<QSqlQuery> m_insert;
    std::unique_ptr<QSqlQuery> m_lastVerdict;
    std::function<qint64()> m_clock;
    QTimer m_tick;
    int m_batchRows = kBatchRows;
    int m_pending = 0;
    bool m_inTransaction = false;
    bool m_failed = false;
};
