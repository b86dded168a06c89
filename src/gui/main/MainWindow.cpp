#include "gui/main/MainWindow.h"

#include "core/layout/MainLayout.h"
#include "core/lists/StartNumber.h"
#include "core/sources/SearchTypes.h"
#include "gui/main/ResultListWidget.h"
#include "gui/widgets/StatusPanels.h"
#include "gui/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

namespace {

const char *const kStartHere = "Start here!";
const char *const kSearchTypeTip = "Select the type of search you would like to run";

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text,
                  const QString &tip = QString()) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(tip);
    return label;
}

QToolButton *makeButton(QWidget *parent, const QString &name, const QString &text,
                        const QString &tip) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

} // namespace

MainWindow::MainWindow(const WorkingFolder &folder, SettingsStore *settings, QWidget *parent)
    : QMainWindow(parent), m_folder(folder), m_settings(settings), m_brand(modBranding()),
      m_results(folder.root()), m_run(&m_results, settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarvello - Domain Name Manager"));
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    setFont(font);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);
    buildTopStrip();
    buildColumns();
    buildStatusBar();
    buildMenus();
    resize(twips::toPixels(this, 12960), twips::toPixels(this, 12345, true));

    m_chooseListFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, QString(), startFolder,
                                            QStringLiteral("Text files (*.txt)"));
    };

    connect(&m_run, &CheckRun::entryStatusChanged, m_panels[0], &QLabel::setText);
    connect(&m_run, &CheckRun::openConnectionsChanged, m_panels[1], &QLabel::setText);
    connect(&m_run, &CheckRun::connectionStatusChanged, m_panels[2], &QLabel::setText);
    connect(&m_run, &CheckRun::stopped, this, &MainWindow::onRunStopped);
    m_results.setFullBackups(
        fullBackupsOn(m_settings->read(QStringLiteral("backup"), QStringLiteral("1"))));
    connect(&m_results, &ResultLists::entriesAppended, this,
            [this](ListNumber list, const QStringList &names) { lists[list]->addItems(names); });
    connect(&m_results, &ResultLists::listEmptied, this,
            [this](ListNumber list) { lists[list]->clear(); });
    connect(&m_results, &ResultLists::captionChanged, this,
            [this](ListNumber list, const QString &caption) { labels[list]->setText(caption); });
}

MainWindow::~MainWindow() {
    m_run.stop();
}

void MainWindow::buildTopStrip() {
    QWidget *area = centralWidget();
    Frame1 = new QFrame(area);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    twips::place(Frame1, this, -180, 60, 10995, 975);

    const QString typeTip = QString::fromLatin1(kSearchTypeTip);
    Label6 = makeLabel(Frame1, "Label6", QStringLiteral("Search Type:"), typeTip);
    twips::place(Label6, this, 300, 240, 1755, 255);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(typeTip);
    for (const SearchType &t : searchTypes())
        Combo1->addItem(t.caption);
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString::fromLatin1(kStartHere));
    twips::place(Combo1, this, 1620, 180, 2055, 315);
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this,
            [this] { selectSearchType(); });

    wLabel1 = makeLabel(Frame1, "wLabel1", QStringLiteral("Start Number:"));
    twips::place(wLabel1, this, 300, 600, 1515, 255);
    txtWordNum = new QLineEdit(QStringLiteral("1"), Frame1);
    txtWordNum->setObjectName(QStringLiteral("txtWordNum"));
    twips::place(txtWordNum, this, 1620, 540, 2055, 315);
    connect(txtWordNum, &QLineEdit::textChanged, this, &MainWindow::clampStartNumber);
    wLabel2 = makeLabel(Frame1, "wLabel2", QStringLiteral("Of "));
    twips::place(wLabel2, this, 3720, 600, 315, 255);
    txtWordMax = new QLineEdit(QStringLiteral("1"), Frame1);
    txtWordMax->setObjectName(QStringLiteral("txtWordMax"));
    txtWordMax->setToolTip(QStringLiteral("The number of entries on your list."));
    txtWordMax->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224);"));
    twips::place(txtWordMax, this, 4020, 540, 1935, 315);

    sLabel1 = makeLabel(Frame1, "sLabel1", QStringLiteral("Search String:"),
                        QStringLiteral("Enter a search string"));
    sLabel1->setFont(QApplication::font());
    twips::place(sLabel1, this, 360, 600, 1755, 255);
    txtSearch = new QLineEdit(Frame1);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Enter a search string"));
    twips::place(txtSearch, this, 1620, 540, 2055, 315);
    connect(txtSearch, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdCreate->setEnabled(!text.isEmpty()); });
    SLabel2 = makeLabel(Frame1, "SLabel2", QStringLiteral("Get"));
    twips::place(SLabel2, this, 3660, 600, 495, 255);
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setToolTip(QStringLiteral("The approximate number of domains to find, if available."));
    Combo2->addItems({QStringLiteral("~100 Domains"), QStringLiteral("~200 Domains"),
                      QStringLiteral("~500 Domains"), QStringLiteral("~1000 Domains"),
                      QStringLiteral("~5000 Domains"), QStringLiteral("~10000 Domains")});
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QStringLiteral("~100 Domains"));
    twips::place(Combo2, this, 4020, 540, 1935, 315);

    cmdCreate = makeButton(Frame1, QStringLiteral("cmdCreate"), QStringLiteral("Search"),
                           QStringLiteral("Click here to start your internet search!"));
    twips::place(cmdCreate, this, 6000, 180, 795, 675);
    connect(cmdCreate, &QToolButton::clicked, this, &MainWindow::listBuilderRequested);
    cmdDoSearch = makeButton(Frame1, QStringLiteral("cmdDoSearch"), QStringLiteral("Start"),
                             QStringLiteral("Click here to start searching your list."));
    twips::place(cmdDoSearch, this, 6840, 180, 735, 675);
    connect(cmdDoSearch, &QToolButton::clicked, this, &MainWindow::startRun);
    Command3 = makeButton(Frame1, QStringLiteral("Command3"), QStringLiteral("Stop"),
                          QStringLiteral("Click here to stop searching names"));
    twips::place(Command3, this, 7620, 180, 735, 675);
    connect(Command3, &QToolButton::clicked, this, &MainWindow::stopRun);
    cmdWebsite = new QPushButton(QStringLiteral("Visit ") + m_brand.webAddress, Frame1);
    cmdWebsite->setObjectName(QStringLiteral("cmdWebsite"));
    cmdWebsite->setFont(QApplication::font());
    twips::place(cmdWebsite, this, 8400, 180, 2295, 675);
    connect(cmdWebsite, &QPushButton::clicked, this, &MainWindow::websiteRequested);

    showStartRow(false);
    showSearchRow(false);
    for (QWidget *w : {static_cast<QWidget *>(txtWordNum), static_cast<QWidget *>(txtWordMax),
                       static_cast<QWidget *>(txtSearch), static_cast<QWidget *>(Combo2),
                       static_cast<QWidget *>(cmdCreate), static_cast<QWidget *>(cmdDoSearch),
                       static_cast<QWidget *>(Command3)})
        w->setEnabled(false);
}

void MainWindow::buildColumns() {
    QWidget *area = centralWidget();
    struct Column {
        ListNumber list;
        double labelLeft, labelWidth, labelHeight, listLeft, listWidth;
        const char *tip;
    };
    const Column columns[] = {
        {HighList, 120, 1335, 255, 120, 1935, "These domains have less than 5 letters."},
        {MidList, 2100, 1275, 255, 2100, 1935, ""},
        {LowList, 4080, 1335, 255, 4080, 1935, "These domains have 8+ characters."},
        {RegisteredList, 6060, 1335, 195, 6060, 1995, "These domain names are already registered."},
        {SavedList, 8340, 1935, 255, 8340, 1935, "Drag a domain name here to save it."},
    };
    for (const Column &c : columns) {
        const int k = c.list;
        const QString tip = QString::fromUtf8(c.tip);
        auto *label = makeLabel(area, "", baseCaption(c.list), tip);
        label->setObjectName(QStringLiteral("Label%1").arg(k));
        QFont bold = font();
        bold.setBold(true);
        label->setFont(bold);
        twips::place(label, this, c.labelLeft, 1200, c.labelWidth, c.labelHeight);
        labels[k] = label;

        auto *list = new ResultListWidget(area);
        list->setObjectName(QStringLiteral("List%1").arg(k));
        list->setToolTip(tip);
        list->setUniformItemSizes(true);
        const bool freeList = c.list == HighList || c.list == MidList || c.list == LowList;
        list->setSelectionMode(freeList ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
        twips::place(list, this, c.listLeft, 1740, c.listWidth, 3960);
        lists[k] = list;
        if (freeList) {
            list->setDragSource(true);
            connect(list, &QListWidget::itemSelectionChanged, this,
                    [this, k] { m_dragSourceList = k; });
        }
        if (c.list == SavedList)
            list->setDropHandler([this](const QMimeData *mime) { dropOnSavedDomains(mime); });
        connect(list, &QListWidget::doubleClicked, this,
                [this, list] { openWhoisForCurrent(list); });

        cmdCopy[k] = makeButton(area, QStringLiteral("cmdCopy%1").arg(k), QStringLiteral("C"),
                                QStringLiteral("Copy List"));
        twips::place(cmdCopy[k], this, c.listLeft, 1440, 250, 250);
        connect(cmdCopy[k], &QToolButton::clicked, this, [this, c] { copyList(c.list); });
        cmdClear[k] = makeButton(area, QStringLiteral("cmdClear%1").arg(k), QStringLiteral("X"),
                                 QStringLiteral("Clear List"));
        twips::place(cmdClear[k], this, c.listLeft + 300, 1440, 250, 250);
        connect(cmdClear[k], &QToolButton::clicked, this, [this, c] { clearList(c.list); });
    }
}

void MainWindow::buildStatusBar() {
    m_panels = buildStatusPanels(statusBar(), {1, 1, 2});
}

QString MainWindow::statusPanelText(int panel) const {
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void MainWindow::load() {
    setWindowTitle(mainWindowCaption(m_brand));
    // The help window opens before the main window shows.
    if (m_settings->readFor(versionProductName(), QStringLiteral("showHelp"),
                            QStringLiteral("1")) == QLatin1String("1"))
        emit helpRequested();
    m_folder.createMissingFiles();
    // The status bar's three panels are built empty in the constructor.
    loadSavedNames();
    m_folder.createMissingFolders();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    layoutMainWindow();
}

void MainWindow::layoutMainWindow() {
    if (isMinimized())
        return;
    const QRect frame = frameGeometry();
    const double w = twips::fromPixels(this, frame.width());
    const double h = twips::fromPixels(this, frame.height(), true);
    if (w < MainLayout::kMinimum || h < MainLayout::kMinimum) {
        if (isVisible())
            twips::snapToMinimum(this, MainLayout::kMinimum, MainLayout::kSnap);
        return;
    }
    const double statusHeight = twips::fromPixels(this, statusBar()->height(), true);
    const MainLayout l = MainLayout::compute(w, h, statusHeight);
    Frame1->resize(twips::toPixels(this, l.frameWidth), Frame1->height());
    cmdWebsite->resize(twips::toPixels(this, l.websiteWidth), cmdWebsite->height());
    for (int i = 0; i < 3; ++i)
        m_panels[i]->setFixedWidth(qMax(0, twips::toPixels(this, l.panelWidths[i]) - 6));
    for (int k = 1; k <= 5; ++k) {
        twips::place(lists[k], this, l.listLeft[k], MainLayout::kListTop, l.listWidth,
                     qMax(0.0, l.listHeight));
        cmdCopy[k]->move(twips::toPixels(this, l.copyLeft[k]), cmdCopy[k]->y());
        cmdClear[k]->move(twips::toPixels(this, l.clearLeft[k]), cmdClear[k]->y());
        labels[k]->setGeometry(twips::toPixels(this, l.listLeft[k]), labels[k]->y(),
                               twips::toPixels(this, l.labelWidth), labels[k]->height());
    }
}

void MainWindow::showMessage(const QString &title, const QString &text) {
    // Not modal to the program: a message never holds up a running check.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    m_run.stop();
    emit closing();
    QMainWindow::closeEvent(event);
}
