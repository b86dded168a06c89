// The main window's menu bar: File, Edit, Tools and Help.
#include "gui/main/MainWindow.h"

#include "core/check/ChannelKinds.h"
#include "core/check/RunOptions.h"
#include "core/check/WhoisEndpoint.h"
#include "core/sources/SearchTypes.h"
#include "gui/dialogs/SettingsDialog.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// Builds the menu bar and dispatches its items. Each action's object name is its menu's prefix
// followed by its position. The Edit and Tools items pass that position to editItem or toolsItem,
// which turn it into a command. So kEditCaptions and the switch in editItem must keep the same
// order, and Tools positions follow searchTypes(), the same order the search-type combo box is
// filled in. The About box lists the servers a run would ask, worked out from the current
// settings.
QAction *addItem(QMenu *menu, const QString &name, int index, const QString &caption) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(name + QString::number(index));
    return action;
}

QMenu *addMenu(QMenuBar *bar, const QString &name, const QString &title) {
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

// The Edit menu, by item index, with their access keys; a separator goes
// before the first copy command.
const char *const kEditCaptions[] = {
    "Cl&ear High/Mid/Low", "Clear &High", "Clear &Mid", "Clear &Low", "Clear &Registered",
    "Clear &Saved",        "&Copy High",  "Co&py Mid",  "Cop&y Low",  "Copy Sa&ved"};
// Index of "&Copy High"; editItem's cases 6 to 9 are the copy commands, and the separator goes
// before this index.
constexpr int kFirstCopyItem = 6;

} // namespace

void MainWindow::buildMenus() {
    QMenuBar *bar = menuBar();
    QMenu *file = addMenu(bar, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(addItem(file, QStringLiteral("mnuFileItem"), 0, QStringLiteral("&Import zone file…")),
            &QAction::triggered, this, &MainWindow::importZoneFile);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mnuFileItem"), 1, QStringLiteral("E&xit")),
            &QAction::triggered, this, &QWidget::close);

    QMenu *edit = addMenu(bar, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    // The index is captured by value, so each lambda calls editItem with its own position; for
    // example, "Clear &Low" at index 3 calls editItem(3).
    for (int i = 0; i < int(std::size(kEditCaptions)); ++i) {
        if (i == kFirstCopyItem)
            edit->addSeparator();
        QAction *item =
            addItem(edit, QStringLiteral("mnuEditItem"), i, QString::fromLatin1(kEditCaptions[i]));
        connect(item, &QAction::triggered, this, [this, i] { editItem(i); });
    }
    edit->addSeparator();
    // Settings takes the index after the captions, 10, so its object name does not clash with a
    // clear or copy item; editItem has no case for it.
    QAction *settings = addItem(edit, QStringLiteral("mnuEditItem"), int(std::size(kEditCaptions)),
                                QStringLiteral("Se&ttings\u2026"));
    connect(settings, &QAction::triggered, this, [this] {
        // Each trigger makes a new dialog, which opens without blocking and deletes itself on
        // close.
        auto *dialog = new SettingsDialog(m_settings, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    QMenu *view = addMenu(bar, QStringLiteral("mnuView"), QStringLiteral("&View"));
    connect(addItem(view, QStringLiteral("mnuViewItem"), 0, QStringLiteral("&Results")),
            &QAction::triggered, this, &MainWindow::showResults);

    QMenu *tools = addMenu(bar, QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    const QVector<SearchType> &types = searchTypes();
    // A separator goes before each type flagged as starting a menu group; the action index is the
    // type's position in searchTypes().
    for (int i = 0; i < types.size(); ++i) {
        if (types.at(i).startsMenuGroup)
            tools->addSeparator();
        QAction *item = addItem(tools, QStringLiteral("mnuToolsItem"), i, menuCaption(types.at(i)));
        connect(item, &QAction::triggered, this, [this, i] { toolsItem(i); });
    }

    QMenu *help = addMenu(bar, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    connect(addItem(help, QStringLiteral("mnuHelpItem"), 0, QStringLiteral("&View Help")),
            &QAction::triggered, this, &MainWindow::helpRequested);
    help->addSeparator();
    // About is named mnuHelpAbout rather than by an index.
    QAction *about = help->addAction(QStringLiteral("&About ") + m_brand.productName);
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

// Indexes outside 0 to 9 do nothing. Clears from the menu never restart the counters.
void MainWindow::editItem(int index) {
    switch (index) {
    case 0:
        // All three free-name lists go through one question with their combined count.
        clearLists({ResultList::High, ResultList::Mid, ResultList::Low}, false);
        break;
    case 1:
        clearList(ResultList::High, false);
        break;
    case 2:
        clearList(ResultList::Mid, false);
        break;
    case 3:
        clearList(ResultList::Low, false);
        break;
    case 4:
        clearList(ResultList::Registered, false);
        break;
    case 5:
        clearList(ResultList::Saved, false);
        break;
    case 6:
        copyList(ResultList::High);
        break;
    case 7:
        copyList(ResultList::Mid);
        break;
    case 8:
        copyList(ResultList::Low);
        break;
    case 9:
        copyList(ResultList::Saved);
        break;
    }
}

void MainWindow::toolsItem(int index) {
    if (m_run.isRunning()) {
        // Choosing another list mid-run would point the list path elsewhere
        // under the running check. The other panels keep showing the run.
        m_panels[2]->setText(
            QStringLiteral("Stop the search first to choose another search type."));
        return;
    }
    // Setting the combo by this index works because the combo's items and the Tools items both
    // come from searchTypes() in the same order.
    m_searchType->setCurrentIndex(index);
    selectSearchType();
}

void MainWindow::showAbout() {
    // The servers a run started now would ask.
    const RunOptions options = RunOptions::fromSettings(*m_settings);
    const WhoisEndpoint endpoint = WhoisEndpoint::parse(m_settings->whoisHost());
    QStringList servers;
    // Lists only the channel kinds the options ask; each server text is HTML-escaped because the
    // box shows rich text.
    for (const ChannelKind &kind : channelKinds()) {
        if (kind.asked(options))
            servers << QLatin1String(kind.name) + QStringLiteral(" server: ") +
                           kind.server(options, endpoint).toHtmlEscaped();
    }
    // The product name and the working folder are escaped too; the two Qt versions are the one
    // built against and the one loaded.
    const QString text =
        QStringLiteral("<p><b>%1 %2</b></p>"
                       "<p>Finds unregistered .com and .net domain names.</p>"
                       "<p>%3<br>Working folder: %4</p>"
                       "<p>Built with Qt %5 (running on Qt %6).</p>")
            .arg(m_brand.productName.toHtmlEscaped(), QStringLiteral(TARVELLO_VERSION),
                 servers.join(QStringLiteral("<br>")),
                 QDir::toNativeSeparators(m_folder.root()).toHtmlEscaped(),
                 QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About ") + m_brand.productName,
                                text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setIconPixmap(windowIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal and self-deleting, so a new About box opens on each trigger, even while an earlier
    // one is still shown.
    box->setWindowModality(Qt::NonModal);
    box->show();
}
