/*
 * Lists the check history in a sortable table backed by HistoryTableModel, which reads the history
 * file, filters and sorts on its own. The filter row builds a HistoryFilter from its widgets each
 * time one changes, the text box after a 200 ms pause, and hands it to the model; the count label
 * follows each change. Selected rows become names through the model for copy, check again and
 * save, and become CSV through QSaveFile for export.
 */
#include "ResultsWindow.h"

#include "core/check/CheckOutcome.h"
#include "core/history/HistoryTableModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pairs each label with the word at the same index as its item data, which applyFilter() reads
// back; words needs at least as many entries as labels.
QComboBox *choiceBox(const QStringList &labels, const QStringList &words, QWidget *parent) {
    auto *box = new QComboBox(parent);
    for (int i = 0; i < labels.size(); ++i)
        box->addItem(labels.at(i), words.at(i));
    return box;
}

// The value 0 is displayed as the special text instead of a number.
QSpinBox *lengthBox(const QString &special, QWidget *parent) {
    auto *box = new QSpinBox(parent);
    box->setRange(0, 63);
    box->setSpecialValueText(special);
    return box;
}

} // namespace

ResultsWindow::ResultsWindow(const QString &historyPath, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(new HistoryTableModel(this)) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("Results"));
    m_chooseSaveFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export to CSV"), QString(),
                                            QStringLiteral("CSV files (*.csv);;All files (*)"));
    };

    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(QStringLiteral("Name, or a pattern with * and ?"));
    m_text->setClearButtonEnabled(true);
    m_minLength = lengthBox(QStringLiteral("any"), this);
    m_maxLength = lengthBox(QStringLiteral("any"), this);
    // The first entry's empty word is what goes into the filter when no particular verdict is
    // chosen.
    m_verdict = choiceBox(
        {QStringLiteral("Any verdict"), QStringLiteral("Free"), QStringLiteral("Taken"),
         QStringLiteral("No verdict")},
        {QString(), QStringLiteral("free"), QStringLiteral("taken"), QStringLiteral("unchecked")},
        this);
    // The decided-by choices start with an empty word for any, followed by each caption and word
    // from decidedByWords(), in its order.
    QStringList deciders{QStringLiteral("Decided by any")};
    QStringList decidedBy{QString()};
    for (const DecidedByWord &word : decidedByWords()) {
        deciders << word.caption;
        decidedBy << word.word;
    }
    m_decidedBy = choiceBox(deciders, decidedBy, this);
    m_sinceOn = new QCheckBox(QStringLiteral("Since"), this);
    // The date starts 30 days back and stays disabled until Since is ticked.
    m_since = new QDateEdit(QDate::currentDate().addDays(-30), this);
    m_since->setCalendarPopup(true);
    m_since->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_since->setEnabled(false);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_text, 1);
    filterRow->addWidget(new QLabel(QStringLiteral("Length"), this));
    filterRow->addWidget(m_minLength);
    filterRow->addWidget(new QLabel(QStringLiteral("to"), this));
    filterRow->addWidget(m_maxLength);
    filterRow->addWidget(m_verdict);
    filterRow->addWidget(m_decidedBy);
    filterRow->addWidget(m_sinceOn);
    filterRow->addWidget(m_since);

    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    // The indicator shows When descending, to match the sort the model is given after it opens.
    m_table->horizontalHeader()->setSortIndicator(HistoryTableModel::WhenColumn,
                                                  Qt::DescendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setDragEnabled(true);
    m_table->setDragDropMode(QAbstractItemView::DragOnly);
    m_table->verticalHeader()->hide();
    // Fixed row heights: the view never asks every row for its size.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(HistoryTableModel::NameColumn, 220);
    m_table->setColumnWidth(HistoryTableModel::LengthColumn, 60);
    m_table->setColumnWidth(HistoryTableModel::VerdictColumn, 160);
    m_table->setColumnWidth(HistoryTableModel::WhenColumn, 150);
    auto *copy = new QAction(QStringLiteral("Copy"), m_table);
    copy->setShortcut(QKeySequence::Copy);
    // With a widget shortcut context, the copy shortcut copies names only while the table has
    // focus, so the filter box keeps its own copy.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ResultsWindow::copySelected);
    m_table->addAction(copy);

    auto *buttons = new QHBoxLayout;
    m_count = new QLabel(this);
    buttons->addWidget(m_count, 1);
    // The helper captures the layout by reference, so it can be used only inside this constructor.
    const auto button = [&](const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("Copy"), [this] { copySelected(); });
    button(QStringLiteral("Export to CSV..."), [this] { exportChosen(); });
    // Check Again and Save emit only when at least one row is selected.
    button(QStringLiteral("Check Again"), [this] {
        const QStringList names = selectedNames();
        if (!names.isEmpty())
            emit checkAgainRequested(names);
    });
    button(QStringLiteral("Save to Saved Domains"), [this] {
        const QStringList names = selectedNames();
        if (!names.isEmpty())
            emit saveRequested(names);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    // Typing filters after a short pause; the other boxes at once.
    auto *typing = new QTimer(this);
    typing->setSingleShot(true);
    typing->setInterval(200);
    connect(typing, &QTimer::timeout, this, &ResultsWindow::applyFilter);
    // Each keystroke restarts the single-shot timer, so the filter runs 200 ms after the last one.
    connect(m_text, &QLineEdit::textChanged, typing, qOverload<>(&QTimer::start));
    connect(m_minLength, &QSpinBox::valueChanged, this, &ResultsWindow::applyFilter);
    connect(m_maxLength, &QSpinBox::valueChanged, this, &ResultsWindow::applyFilter);
    connect(m_verdict, &QComboBox::currentIndexChanged, this, &ResultsWindow::applyFilter);
    connect(m_decidedBy, &QComboBox::currentIndexChanged, this, &ResultsWindow::applyFilter);
    // Ticking Since both enables the date and refilters, because an unticked box sends since = 0.
    connect(m_sinceOn, &QCheckBox::toggled, m_since, &QWidget::setEnabled);
    connect(m_sinceOn, &QCheckBox::toggled, this, &ResultsWindow::applyFilter);
    connect(m_since, &QDateEdit::dateChanged, this, &ResultsWindow::applyFilter);

    // If opening fails, the error stays in the count label, because showCount() leaves the label
    // alone while error() is non-empty.
    if (!m_model->open(historyPath))
        m_count->setText(m_model->error());
    else
        m_model->sort(HistoryTableModel::WhenColumn, Qt::DescendingOrder);
    showCount();
}

void ResultsWindow::refresh() {
    m_model->refresh();
    showCount();
}

void ResultsWindow::applyFilter() {
    HistoryFilter f;
    f.text = m_text->text();
    f.minLength = m_minLength->value();
    f.maxLength = m_maxLength->value();
    f.verdict = m_verdict->currentData().toString();
    f.decidedBy = m_decidedBy->currentData().toString();
    // The bound is the start of the chosen day in local time, in ms since the epoch; it is 0 when
    // the box is unticked.
    f.since = m_sinceOn->isChecked() ? m_since->date().startOfDay().toMSecsSinceEpoch() : 0;
    m_model->setFilter(f);
    showCount();
}

void ResultsWindow::showCount() {
    if (!m_model->error().isEmpty())
        return;
    // The count uses the default locale's digit grouping, for example 12,345 rows in an English
    // locale.
    m_count->setText(QStringLiteral("%1 rows").arg(QLocale().toString(m_model->rowCount())));
}

QStringList ResultsWindow::selectedNames() const {
    QList<int> rows;
    // The view has no proxy, so its row numbers are the model's, and the model maps them to names.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    return m_model->names(rows);
}

void ResultsWindow::copySelected() {
    const QStringList names = selectedNames();
    if (!names.isEmpty())
        QApplication::clipboard()->setText(names.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool ResultsWindow::exportCsv(const QString &path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // export leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(historyCsvHeader());
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    // One selected row counts as none, and the export then covers every row the filter lets
    // through.
    if (selected.size() >= 2) {
        QList<int> rows;
        for (const QModelIndex &index : selected)
            rows << index.row();
        // Sorting the row numbers writes the lines in table order, whatever order the rows were
        // selected in.
        std::sort(rows.begin(), rows.end());
        for (const int row : rows)
            file.write(historyCsvLine(m_model->record(row)));
    } else if (!m_model->forEachFiltered(
                   [&file](const HistoryRecord &r) { file.write(historyCsvLine(r)); })) {
        // When the model cannot walk its rows, the partial file is discarded.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void ResultsWindow::exportChosen() {
    const QString path = m_chooseSaveFile();
    // An empty path means the save dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    if (!exportCsv(path))
        QMessageBox::warning(
            this, QStringLiteral("Export to CSV"),
            QStringLiteral("Could not write %1.").arg(QDir::toNativeSeparators(path)));
}
