#pragma once

#include <QWidget>
#include <functional>

class HistoryTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

// View → Results: every name the history holds, sortable by each column,
// with a filter box; the selected names can be copied, dragged, exported,
// checked again or saved.
class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResultsWindow(const QString &historyPath, QWidget *parent = nullptr);

    HistoryTableModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    // Reads the history again, keeping filter and sort.
    void refresh();
    // Applies what the filter box holds now (it also applies as it is typed).
    void applyFilter();
    // The names of the selected rows, in table order.
    QStringList selectedNames() const;
    // Writes the selected rows (or, with fewer than two selected, every row
    // the filter lets through) as CSV to `path`; false when it cannot.
    bool exportCsv(const QString &path);
    // Where Export asks to save (tests answer it).
    void setChooseSaveFile(std::function<QString()> choose) {
        m_chooseSaveFile = std::move(choose);
    }

    // Filter widgets, for tests.
    QLineEdit *textFilter() const { return m_text; }
    QSpinBox *minLength() const { return m_minLength; }
    QSpinBox *maxLength() const { return m_maxLength; }
    QComboBox *verdictFilter() const { return m_verdict; }
    QComboBox *decidedByFilter() const { return m_decidedBy; }
    QCheckBox *sinceOn() const { return m_sinceOn; }
    QDateEdit *since() const { return m_since; }

signals:
    void checkAgainRequested(const QStringList &names);
    void saveRequested(const QStringList &names);

private:
    void copySelected();
    void exportChosen();
    void showCount();

    HistoryTableModel *m_model;
    QTableView *m_table;
    QLineEdit *m_text;
    QSpinBox *m_minLength;
    QSpinBox *m_maxLength;
    QComboBox *m_verdict;
    QComboBox *m_decidedBy;
    QCheckBox *m_sinceOn;
    QDateEdit *m_since;
    QLabel *m_count;
    std::function<QString()> m_chooseSaveFile;
};
