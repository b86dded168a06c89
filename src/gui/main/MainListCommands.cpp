// The main window's commands on its result lists: copy, clear, Saved Domains,
// the context menu's save, check-again and look-up, and the double-click that
// shows a name's WHOIS record.
#include "gui/main/MainWindow.h"

#include "core/results/SavedNames.h"
#include "core/util/FileHelpers.h"
#include "core/util/WorkingFiles.h"
#include "gui/main/ResultListWidget.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>

// Carries out the main window's commands on its result lists, and every one of them works through
// m_results, which holds each list's entries and tells the list widgets of changes. Clearing runs
// clearLists, then confirm, then clearListsNow, so a question can stand between the click and the
// loss of names. After each change to the Saved list, saveSavedNames writes it back to its file.
// Names join the Saved list only through addSavedNames, which drops blanks and duplicates that
// differ only in case. The save and check-again handlers write the chosen names to a file; a
// check-again file then starts a run.
void MainWindow::copyList(ResultList list) {
    copyLinesToClipboard(m_results.entries(list));
}

void MainWindow::clearList(ResultList list, bool restartCounter) {
    clearLists({list}, restartCounter);
}

// Counts the names in all the lists first; if they hold none, the lists are cleared at once with
// no question. Example: High holding 3 and Low holding 0 gives names 3, so the question is asked.
void MainWindow::clearLists(const QVector<ResultList> &lists, bool restartCounter) {
    int names = 0;
    QStringList captions;
    for (ResultList list : lists) {
        names += int(m_results.entries(list).size());
        captions << baseCaption(list);
    }
    if (names == 0) {
        clearListsNow(lists, restartCounter);
        return;
    }
    const QString what = captions.join(QStringLiteral(", "));
    QString question;
    // Only a one-element {Saved} or {Registered} gets its own wording; any other set, High/Mid/Low
    // together included, gets the general question with the captions and the total.
    if (lists == QVector<ResultList>{ResultList::Saved})
        question =
            QStringLiteral("Remove all %1 saved names? Remembered.txt is emptied too.").arg(names);
    else if (lists == QVector<ResultList>{ResultList::Registered})
        question = QStringLiteral("Clear the Registered list?");
    else
        question = QStringLiteral("Clear %1? The %2 names are kept in the backups folder.")
                       .arg(what)
                       .arg(names);
    // The lambda copies lists and restartCounter, because a non-modal box may answer after this
    // call has returned.
    confirm(question, [this, lists, restartCounter] { clearListsNow(lists, restartCounter); });
}

void MainWindow::clearListsNow(const QVector<ResultList> &lists, bool restartCounter) {
    // Lists are cleared in the given order, so a failure leaves the later lists untouched.
    for (ResultList list : lists) {
        if (!m_results.clearList(list, restartCounter))
            return; // writeFailed() has named the file; nothing more is cleared
        // The emptied Saved list is written at once, so its file matches the list.
        if (list == ResultList::Saved)
            saveSavedNames();
    }
}

void MainWindow::confirm(const QString &question, std::function<void()> onYes) {
    // Only the exact text "0" skips the question; any other stored value asks.
    if (m_settings->value(Setting::AskBeforeClear) == QLatin1String("0")) {
        onYes();
        return;
    }
    // When m_confirm is set, it answers synchronously in place of the dialog.
    if (m_confirm) {
        if (m_confirm(question))
            onYes();
        return;
    }
    // Not modal: a running check goes on while the question waits.
    auto *box = new QMessageBox(QMessageBox::Question, windowTitle(), question,
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("confirmClear"));
    // The box deletes itself on close, so no pointer to it outlives the answer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // No is the default, so pressing Enter alone never clears anything.
    box->setDefaultButton(QMessageBox::No);
    auto *dontAsk = new QCheckBox(QStringLiteral("Don't ask again"), box);
    box->setCheckBox(dontAsk);
    connect(box, &QMessageBox::finished, this, [this, box, dontAsk, onYes](int) {
        // Any outcome other than the Yes button leaves the lists and the setting as they are.
        if (box->clickedButton() != box->button(QMessageBox::Yes))
            return;
        // The don't-ask choice is stored only together with a Yes, so ticking it and answering No
        // changes no setting.
        if (dontAsk->isChecked())
            m_settings->setValue(Setting::AskBeforeClear, QStringLiteral("0"));
        onYes();
    });
    box->open();
}

void MainWindow::loadSavedNames() {
    addSavedNames(::loadSavedNames(m_folder.path(WorkingFiles::kRemembered)));
}

// On failure it shows the path and the error and returns false; the Saved list in memory stays as
// it is.
bool MainWindow::saveSavedNames() {
    const QString path = m_folder.path(WorkingFiles::kRemembered);
    QString error;
    if (::saveSavedNames(path, m_results.entries(ResultList::Saved), &error))
        return true;
    showMessage(QStringLiteral("Saved Domains"),
                QStringLiteral("The saved names could not be written to %1: %2.")
                    .arg(QDir::toNativeSeparators(path), error));
    return false;
}

// Trims each name and compares it in lower case, both with the list and with names added earlier
// in this call, but stores it with its case. Example: [" a.com", "A.COM", ""] on an empty list
// adds "a.com" only and returns 1.
int MainWindow::addSavedNames(const QStringList &names) {
    QSet<QString> saved;
    for (const QString &name : m_results.entries(ResultList::Saved))
        saved.insert(name.toLower());
    QStringList added;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !saved.contains(trimmed.toLower())) {
            saved.insert(trimmed.toLower());
            added << trimmed;
        }
    }
    m_results.appendEntries(ResultList::Saved, added);
    return int(added.size());
}

void MainWindow::dropOnSavedDomains(const QMimeData *mime) {
    // The positions name entries of the list the drag itself came from.
    ResultList source = ResultList::Saved;
    // Only drags from the Low, High or Mid lists are taken; a drag without a known source list, or
    // from Registered or Saved, is ignored.
    if (!dragSourceList(mime, &source) ||
        !(source == ResultList::Low || source == ResultList::High || source == ResultList::Mid))
        return;
    // The file is rewritten only when at least one new name was added.
    if (addSavedNames(draggedEntries(dragPositions(mime), m_results.entries(source))) > 0)
        saveSavedNames();
}

// Widget rows are taken as positions in the Saved entries, which relies on the widget showing
// exactly those entries in the same order.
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
    // Emptying and then appending clears and refills the widget through the listEmptied and
    // entriesAppended signals.
    m_results.emptyList(ResultList::Saved);
    m_results.appendEntries(ResultList::Saved, kept);
    saveSavedNames();
}

void MainWindow::saveNamesAs(const QStringList &names) {
    if (names.isEmpty())
        return;
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString path = m_chooseSaveFile(m_folder.root());
    if (path.isEmpty())
        return;
    if (!writeWholeFile(path, joinCrLf(names)))
        showMessage(QStringLiteral("Save selected as"),
                    QStringLiteral("%1 could not be written.").arg(QDir::toNativeSeparators(path)));
}

// Does nothing while a run is going; otherwise the names go to the check-again working file, and
// checkListFile starts a run on it with the name count as its entry count.
void MainWindow::checkNamesAgain(const QStringList &names) {
    if (names.isEmpty() || m_run.isRunning())
        return;
    const QString path = m_folder.path(WorkingFiles::kCheckAgain);
    if (!writeWholeFile(path, joinCrLf(names))) {
        showMessage(QStringLiteral("Check again"),
                    QStringLiteral("%1 could not be written.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    checkListFile(path, names.size());
}

// Uses the list's current item rather than the clicked index; with no current item nothing is
// emitted.
void MainWindow::openWhoisForCurrent(QListWidget *list) {
    if (const QListWidgetItem *item = list->currentItem())
        emit whoisRequested(item->text());
}
