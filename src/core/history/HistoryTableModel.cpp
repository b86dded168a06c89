/*
 * Presents the history database as a lazily paged table model. open() attaches a read-only
 * connection, refresh() counts the filtered rows, and data() fetches rows through record() and
 * page(), which read kPageRows rows at a time and keep a bounded cache. setFilter() and sort()
 * drop that cache, so pages are read again with the new WHERE or ORDER BY. Drag data and names()
 * give the chosen ASCII names. forEachFiltered streams every matching row in view order, and the
 * CSV helpers format a row for export.
 */
#include "HistoryTableModel.h"

#include "core/check/CheckOutcome.h"

#include <QDateTime>
#include <QMimeData>
#include <QSet>

namespace {

// Column numbers outside the five listed, WhenColumn among them, sort by time.
HistoryColumn historyColumn(int column) {
    switch (column) {
    case HistoryTableModel::NameColumn:
        return HistoryColumn::Name;
    case HistoryTableModel::LengthColumn:
        return HistoryColumn::Length;
    case HistoryTableModel::VerdictColumn:
        return HistoryColumn::Verdict;
    case HistoryTableModel::DecidedByColumn:
        return HistoryColumn::DecidedBy;
    case HistoryTableModel::SourceColumn:
        return HistoryColumn::Source;
    default:
        return HistoryColumn::At;
    }
}

// An unknown word, or an empty one, is shown as stored.
QString decidedByText(const QString &word) {
    for (const DecidedByWord &known : decidedByWords()) {
        if (known.word == word)
            return known.caption;
    }
    return word;
}

// A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled. For
// example, a"b,c becomes "a""b,c".
QByteArray csvField(const QString &text) {
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') &&
        !field.contains('\n'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

} // namespace

HistoryTableModel::HistoryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// The reset clears the pages and the count before the view sees the new connection. refresh() runs
// only on success, so a failed open leaves an empty model with the error set.
bool HistoryTableModel::open(const QString &path) {
    beginResetModel();
    m_pages.clear();
    m_rows = 0;
    const bool ok = m_db.open(path, HistoryDatabase::Mode::Read);
    m_error = ok ? QString() : m_db.error();
    endResetModel();
    if (ok)
        refresh();
    return ok;
}

void HistoryTableModel::setFilter(const HistoryFilter &filter) {
    m_filter = filter;
    refresh();
}

// Only the count is read here; rows are fetched when the view asks for them. A failed query leaves
// zero rows, and a count above INT_MAX is clipped because rowCount is an int.
void HistoryTableModel::refresh() {
    beginResetModel();
    m_pages.clear();
    m_rows = 0;
    if (m_db.isOpen()) {
        QVariantList values;
        QSqlQuery q(m_db.db());
        if (HistoryQuery::run(
                &q, QStringLiteral("SELECT count(*) FROM history") + m_filter.whereClause(&values),
                values) &&
            q.next())
            m_rows = int(qMin<qint64>(q.value(0).toLongLong(), INT_MAX));
    }
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int HistoryTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The cache is changed from a const method. Once it holds kPagesKept pages it is emptied whole
// before the new page is read. Page n reads LIMIT kPageRows OFFSET n * kPageRows, with the offset
// computed in 64 bits.
const QVector<HistoryRecord> &HistoryTableModel::page(int number) const {
    auto it = m_pages.constFind(number);
    if (it != m_pages.cend())
        return *it;
    if (m_pages.size() >= kPagesKept)
        m_pages.clear();
    QVector<HistoryRecord> rows;
    QVariantList values;
    const QString sql =
        QStringLiteral("SELECT ") + HistoryQuery::selectedColumns() +
        QStringLiteral(" FROM history") + m_filter.whereClause(&values) +
        HistoryQuery::orderClause(m_sortColumn, m_sortOrder) +
        QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageRows).arg(qint64(number) * kPageRows);
    QSqlQuery q(m_db.db());
    q.setForwardOnly(true);
    // A failed query still caches an empty page, and its rows show as empty records until the
    // cache is dropped.
    if (HistoryQuery::run(&q, sql, values)) {
        rows.reserve(kPageRows);
        while (q.next())
            rows.append(HistoryQuery::recordAt(q));
    }
    // The returned reference points into m_pages, so it stays valid only until a later page() call
    // clears the cache.
    return *m_pages.insert(number, rows);
}

HistoryRecord HistoryTableModel::record(int row) const {
    // Row r is slot r % kPageRows of page r / kPageRows. value() gives an empty record when the
    // page came back shorter than expected.
    if (row < 0 || row >= m_rows)
        return HistoryRecord();
    return page(row / kPageRows).value(row % kPageRows);
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const HistoryRecord r = record(index.row());
    switch (index.column()) {
    case NameColumn:
        if (role == Qt::ToolTipRole)
            return r.unicode != r.name && !r.unicode.isEmpty() ? r.unicode : QVariant();
        return r.name;
    case LengthColumn:
        return role == Qt::DisplayRole ? QVariant(r.length()) : QVariant();
    case VerdictColumn:
        return verdictText(r);
    case DecidedByColumn:
        if (role == Qt::ToolTipRole)
            return r.server.isEmpty() ? QVariant() : QVariant(r.server);
        return decidedByText(r.decidedBy);
    case WhenColumn:
        return role == Qt::DisplayRole ? QVariant(whenText(r.at)) : QVariant();
    case SourceColumn:
        return r.source;
    }
    return QVariant();
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const kTitles[] = {"Name",       "Length", "Verdict",
                                          "Decided by", "When",   "Source"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section])
                                                 : QVariant();
}

// Only the cached pages are dropped. The row count stays, since ordering does not change how many
// rows match.
void HistoryTableModel::sort(int column, Qt::SortOrder order) {
    m_sortColumn = historyColumn(column);
    m_sortOrder = order;
    beginResetModel();
    m_pages.clear();
    endResetModel();
}

Qt::ItemFlags HistoryTableModel::flags(const QModelIndex &index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList HistoryTableModel::mimeTypes() const {
    return {QStringLiteral("text/plain")};
}

// Every selected cell adds its row, so rows repeat. names() sorts and deduplicates them, and the
// text ends up as one name per line with a trailing newline.
QMimeData *HistoryTableModel::mimeData(const QModelIndexList &indexes) const {
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows << index.row();
    auto *data = new QMimeData;
    const QStringList list = names(rows);
    data->setText(list.isEmpty() ? QString() : list.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return data;
}

QStringList HistoryTableModel::names(const QList<int> &rows) const {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList out;
    QSet<QString> seen;
    for (const int row : sorted) {
        const QString name = record(row).name;
        // Empty names are skipped, and a name on several rows appears once, at its first row.
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    }
    return out;
}

// Uses the view's filter and order without LIMIT, so it visits every matching row rather than only
// the cached pages. It returns false when no database is open or the query fails.
bool HistoryTableModel::forEachFiltered(
    const std::function<void(const HistoryRecord &)> &each) const {
    if (!m_db.isOpen())
        return false;
    QVariantList values;
    const QString sql = QStringLiteral("SELECT ") + HistoryQuery::selectedColumns() +
                        QStringLiteral(" FROM history") + m_filter.whereClause(&values) +
                        HistoryQuery::orderClause(m_sortColumn, m_sortOrder);
    QSqlQuery q(m_db.db());
    q.setForwardOnly(true);
    if (!HistoryQuery::run(&q, sql, values))
        return false;
    while (q.next())
        each(HistoryQuery::recordAt(q));
    return true;
}

QString HistoryTableModel::verdictText(const HistoryRecord &r) {
    if (r.verdict == HistoryRecord::Verdict::Unchecked)
        return QStringLiteral("no verdict: ") + r.reason;
    return verdictWord(r.verdict);
}

QString HistoryTableModel::whenText(qint64 atMs) {
    // fromMSecsSinceEpoch gives local time, so the text depends on the machine's time zone.
    return QDateTime::fromMSecsSinceEpoch(atMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray historyCsvHeader() {
    // The header has nine fields. Its when column holds the formatted local time, not the stored
    // milliseconds.
    return "name,unicode,length,verdict,reason,decided_by,server,source,when\r\n";
}

QByteArray historyCsvLine(const HistoryRecord &r) {
    // The verdict, decided_by and when fields are written unquoted as Latin-1, while the free-text
    // fields go through csvField.
    return csvField(r.name) + ',' + csvField(r.unicode) + ',' + QByteArray::number(r.length()) +
           ',' + verdictWord(r.verdict).toLatin1() + ',' + csvField(r.reason) + ',' +
           r.decidedBy.toLatin1() + ',' + csvField(r.server) + ',' + csvField(r.source) + ',' +
           HistoryTableModel::whenText(r.at).toLatin1() + "\r\n";
}
