// The main window's menu bar: File, Edit, Tools and Help.
#include "gui/main/MainWindow.h"

#include "core/sources/SearchTypes.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QStatusBar>

namespace {

QAction *addItem(QMenu *menu, const QString &name, int index, const QString &caption) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(name + QString::number(index));
    return action;
}

// The Edit menu, by item index.
const char *const kEditCaptions[] = {"Clear High/Mid/Low", "Clear High",  "Clear Mid", "Clear Low",
                                     "Clear Registered",   "Clear Saved", "Copy High", "Copy Mid",
                                     "Copy Low",           "Copy Saved"};

} // namespace

void MainWindow::buildMenus() {
    QMenuBar *bar = menuBar();
    mnuFile = bar->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileItem[0] = addItem(mnuFile, QStringLiteral("mnuFileItem"), 0, QStringLiteral("Exit"));
    connect(mnuFileItem[0], &QAction::triggered, this, &QWidget::close);

    mnuEdit = bar->addMenu(QStringLiteral("Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    for (int i = 0; i < int(mnuEditItem.size()); ++i) {
        mnuEditItem[i] = addItem(mnuEdit, QStringLiteral("mnuEditItem"), i,
                                 QString::fromLatin1(kEditCaptions[i]));
        connect(mnuEditItem[i], &QAction::triggered, this, [this, i] { editItem(i); });
    }

    mnuTools = bar->addMenu(QStringLiteral("Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    const QVector<SearchType> &types = searchTypes();
    for (int i = 0; i < int(mnuToolsItem.size()) && i < types.size(); ++i) {
        mnuToolsItem[i] = addItem(mnuTools, QStringLiteral("mnuToolsItem"), i, types.at(i).caption);
        connect(mnuToolsItem[i], &QAction::triggered, this, [this, i] { toolsItem(i); });
    }

    mnuHelp = bar->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpItem[0] =
        addItem(mnuHelp, QStringLiteral("mnuHelpItem"), 0, QStringLiteral("View Help"));
    connect(mnuHelpItem[0], &QAction::triggered, this, &MainWindow::helpRequested);
}

void MainWindow::editItem(int index) {
    switch (index) {
    case 0:
        for (ListNumber list : {HighList, MidList, LowList})
            m_results.emptyList(list);
        break;
    case 1:
        m_results.emptyList(HighList);
        break;
    case 2:
        m_results.emptyList(MidList);
        break;
    case 3:
        m_results.emptyList(LowList);
        break;
    case 4:
        m_results.emptyList(RegisteredList);
        break;
    case 5:
        m_results.emptyList(SavedList);
        break;
    case 6:
        copyList(HighList);
        break;
    case 7:
        copyList(MidList);
        break;
    case 8:
        copyList(LowList);
        break;
    case 9:
        copyList(SavedList);
        break;
    }
}

void MainWindow::toolsItem(int index) {
    if (m_run.isRunning()) {
        // Choosing another list mid-run would point the list path elsewhere
        // under the running check.
        statusBar()->showMessage(
            QStringLiteral("Stop the search first to choose another search type."), 5000);
        return;
    }
    Combo1->setCurrentIndex(index);
    selectSearchType();
}
