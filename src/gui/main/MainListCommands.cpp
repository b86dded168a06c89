// The main window's commands on its result lists: copy, clear, Saved Domains
// and the double-click that shows a name's WHOIS record.
#include "gui/main/MainWindow.h"

#include "core/results/SavedNames.h"
#include "gui/main/ResultListWidget.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QListWidget>
#include <QMimeData>

void MainWindow::copyList(ResultList list) {
    copyLinesToClipboard(m_results.entries(list));
}

void MainWindow::clearList(ResultList list) {
    m_results.emptyList(list);
    if (list == ResultList::Saved)
        return;
    m_results.setCounter(list, 0);
    m_results.setCaption(list, baseCaption(list));
}

void MainWindow::loadSavedNames() {
    m_results.appendEntries(ResultList::Saved,
                            ::loadSavedNames(m_folder.path(QStringLiteral("Remembered.txt"))));
}

void MainWindow::saveSavedNames() {
    const QString path = m_folder.path(QStringLiteral("Remembered.txt"));
    QString error;
    if (!::saveSavedNames(path, m_results.entries(ResultList::Saved), &error))
        showMessage(QStringLiteral("Saved Domains"),
                    QStringLiteral("The saved names could not be written to %1: %2.")
                        .arg(path, error));
}

void MainWindow::dropOnSavedDomains(const QMimeData *mime) {
    // The positions name entries of the list the drag itself came from.
    ResultList source = ResultList::Saved;
    if (dragSourceList(mime, &source) &&
        (source == ResultList::Low || source == ResultList::High || source == ResultList::Mid))
        m_results.appendEntries(ResultList::Saved,
                                draggedEntries(mime->text(), m_results.entries(source)));
    saveSavedNames();
}

void MainWindow::removeSelectedSavedNames() {
    const QListWidget *saved = listWidget(ResultList::Saved);
    QList<int> rows;
    for (const QListWidgetItem *item : saved->selectedItems())
        rows << saved->row(item);
    if (rows.isEmpty())
        return;
    QStringList kept;
    const QStringList &entries = m_results.entries(ResultList::Saved);
    for (int row = 0; row < entries.size(); ++row)
        if (!rows.contains(row))
            kept << entries.at(row);
    m_results.emptyList(ResultList::Saved);
    m_results.appendEntries(ResultList::Saved, kept);
    saveSavedNames();
}

void MainWindow::openWhoisForCurrent(QListWidget *list) {
    if (const QListWidgetItem *item = list->currentItem())
        emit whoisRequested(item->text());
}
