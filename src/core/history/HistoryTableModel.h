#pragma once

#include "HistoryDatabase.h"
#include "HistoryQuery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>
#include <functional>

// The history as a table that reads only what is shown: the row count and
// pages of kPageRows rows, each one SQL query (WHERE, ORDER BY over an index,
// LIMIT/OFFSET), a few pages kept. A million rows open, sort and filter in
// the time of one count and one page.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;
    static constexpr int kPagesKept = 16;
    // The columns, in this order; sort() takes them too.
    enum Column {
        NameColumn,
        LengthColumn,
        VerdictColumn,
        DecidedByColumn,
        WhenColumn,
        SourceColumn,
        ColumnCount
    };

    explicit HistoryTableModel(QObject *parent = nullptr);

    // Opens the history at `path` to read; false with error() when it cannot.
    bool open(const QString &path);
    QString error() const { return m_error; }
    void setFilter(const HistoryFilter &filter);
    HistoryFilter filter() const { return m_filter; }
    // Reads the rows again (after a run has added some).
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    HistoryRecord record(int row) const;
    // The names of `rows` (ASCII form), in row order, each once.
    QStringList names(const QList<int> &rows) const;
    // Calls `each` for every row the filter lets through, in the table's order.
    bool forEachFiltered(const std::function<void(const HistoryRecord &)> &each) const;
    // "free", "taken", "no verdict: host not found" (the Verdict column).
    static QString verdictText(const HistoryRecord &record);
    // "2026-03-01 12:00:05", local time.
    static QString whenText(qint64 atMs);

private:
    const QVector<HistoryRecord> &page(int number) const;

    HistoryDatabase m_db;
    QString m_error;
    HistoryFilter m_filter;
    HistoryColumn m_sortColumn = HistoryColumn::At;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    int m_rows = 0;
    mutable QHash<int, QVector<HistoryRecord>> m_pages;
};

// The CSV of history rows: a header, then one record a line (CR LF, RFC 4180).
QByteArray historyCsvHeader();
QByteArray historyCsvLine(const HistoryRecord &record);
