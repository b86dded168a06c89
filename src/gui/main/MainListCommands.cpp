// The main window's commands on its result lists: copy, clear, Saved Domains
// and the double-click that shows a name's WHOIS record.
#include "gui/main/MainWindow.h"

#include "core/results/SavedNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>

void MainWindow::copyList(ListNumber list) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QString text;
    for (const QString &entry : m_results.entries(list))
        text += entry + QStringLiteral("\r\n");
    clipboard->setText(text);
}

void MainWindow::clearList(ListNumber list) {
    m_results.emptyList(list);
    if (list == SavedList)
        return;
    m_results.setCounter(list, 0);
    m_results.setCaption(list, baseCaption(list));
}

void MainWindow::loadSavedNames() {
    m_results.appendEntries(SavedList,
                            ::loadSavedNames(m_folder.path(QStringLiteral("Remembered.txt"))));
}

void MainWindow::saveSavedNames() {
    const QString path = m_folder.path(QStringLiteral("Remembered.txt"));
    if (!::saveSavedNames(path, m_results.entries(SavedList)))
        showMessage(QStringLiteral("Saved Domains"),
                    QStringLiteral("The saved names could not be written to %1.").arg(path));
}

void MainWindow::dropOnSavedDomains(const QMimeData *mime) {
    const int source = m_dragSourceList;
    if (mime && (source == LowList || source == HighList || source == MidList))
        m_results.appendEntries(
            SavedList, draggedEntries(mime->text(), m_results.entries(ListNumber(source))));
    saveSavedNames();
}

void MainWindow::openWhoisForCurrent(QListWidget *list) {
    if (const QListWidgetItem *item = list->currentItem())
        emit whoisRequested(item->text());
}
