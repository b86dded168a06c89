#include "gui/main/MainWindow.h"

#include "core/layout/MainLayout.h"
#include "core/lists/StartNumber.h"
#include "core/sources/SearchTypes.h"
#include "gui/main/ResultListWidget.h"
#include "gui/widgets/StatusPanels.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

namespace {

const char *const kStartHere = "Start here!";
const char *const kSearchTypeTip = "Select the type of search you would like to run";

} // namespace

MainWindow::MainWindow(const WorkingFolder &folder, SettingsStore *settings, QWidget *parent)
    : QMainWindow(parent), m_folder(folder), m_settings(settings), m_brand(modBranding()),
      m_results(folder.root()), m_run(&m_results, settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarvello - Domain Name Manager"));
    setFont(dialogFont());
    setWindowIcon(applicationIcon());
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);
    buildTopStrip();
    buildColumns();
    buildStatusBar();
    buildMenus();
    resize(twips::toPixels(this, 12960), twips::toPixels(this, 12345, true));
    // Never so narrow that the top strip (up to Stop) is cut off.
    setMinimumWidth(twips::toPixels(this, MainLayout::kWebsiteLeft));

    m_chooseListFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Choose a list of names"),
                                            startFolder,
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };

    connect(&m_run, &CheckRun::entryStatusChanged, m_panels[0], &QLabel::setText);
    connect(&m_run, &CheckRun::openConnectionsChanged, m_panels[1], &QLabel::setText);
    connect(&m_run, &CheckRun::connectionStatusChanged, m_panels[2], &QLabel::setText);
    connect(&m_run, &CheckRun::stopped, this, &MainWindow::onRunStopped);
    // Results are never lost silently: a failed write and the earlier
    // results kept before a profile file is written afresh are told in panel 3,
    // and again in the run's summary.
    const auto writeFailed = [this](const QString &path, const QString &cause) {
        tellDuringRun(QStringLiteral("Could not write %1 (%2) - the names stay in the lists.")
                          .arg(QDir::toNativeSeparators(path), cause));
    };
    connect(&m_run, &CheckRun::writeFailed, this, writeFailed);
    connect(&m_results, &ResultLists::writeFailed, this, writeFailed);
    // A full disk or a list changed under the run stops it; Start goes on
    // from the kept position once the cause is mended.
    connect(&m_run, &CheckRun::fileProblemFound, this, [this](const QString &text) {
        tellDuringRun(QStringLiteral("Stopped: ") + text + QLatin1Char('.'));
    });
    // A run that cannot reach its server stops by itself; the summary says why.
    connect(&m_run, &CheckRun::serverUnreachable, this, &MainWindow::tellDuringRun);
    connect(&m_results, &ResultLists::profileFilesKept, this, [this](const QStringList &kept) {
        QStringList names;
        for (const QString &path : kept)
            names << QDir::toNativeSeparators(path);
        tellDuringRun(QStringLiteral("Free names of an earlier run kept in ") +
                      names.join(QStringLiteral(", ")) + QLatin1Char('.'));
    });
    // Progress follows the names that end, with or without a verdict.
    connect(&m_run, &CheckRun::verdict, this, &MainWindow::showRunProgress);
    connect(&m_run, &CheckRun::unchecked, this, &MainWindow::showRunProgress);
    m_results.setFullBackups(
        fullBackupsOn(m_settings->read(QStringLiteral("backup"), QStringLiteral("1"))));
    connect(&m_results, &ResultLists::entriesAppended, this,
            [this](ResultList list, const QStringList &names) {
                m_lists[listIndex(list)]->addItems(names);
            });
    connect(&m_results, &ResultLists::listEmptied, this,
            [this](ResultList list) { m_lists[listIndex(list)]->clear(); });
    connect(&m_results, &ResultLists::captionChanged, this,
            [this](ResultList list, const QString &caption) {
                m_captions[listIndex(list)]->setText(caption);
            });
}

MainWindow::~MainWindow() {
    m_run.stop();
}

void MainWindow::buildTopStrip() {
    QWidget *area = centralWidget();
    m_topStrip = new QFrame(area);
    m_topStrip->setObjectName(QStringLiteral("Frame1"));
    m_topStrip->setFrameShape(QFrame::NoFrame);
    twips::place(m_topStrip, this, -180, 60, 10995, 975);

    const QString typeTip = QString::fromLatin1(kSearchTypeTip);
    m_searchTypeLabel =
        makeLabel(m_topStrip, QStringLiteral("Label6"), QStringLiteral("Search Type:"), typeTip);
    twips::place(m_searchTypeLabel, this, 300, 240, 1755, 255);
    m_searchType = new QComboBox(m_topStrip);
    m_searchType->setObjectName(QStringLiteral("Combo1"));
    m_searchType->setEditable(true);
    m_searchType->setInsertPolicy(QComboBox::NoInsert);
    m_searchType->setToolTip(typeTip);
    for (const SearchType &t : searchTypes())
        m_searchType->addItem(t.caption);
    m_searchType->setCurrentIndex(-1);
    m_searchType->setEditText(QString::fromLatin1(kStartHere));
    twips::place(m_searchType, this, 1620, 180, 2055, 315);
    connect(m_searchType, QOverload<int>::of(&QComboBox::activated), this,
            [this] { selectSearchType(); });

    m_startLabel =
        makeLabel(m_topStrip, QStringLiteral("wLabel1"), QStringLiteral("Start Number:"));
    twips::place(m_startLabel, this, 300, 600, 1515, 255);
    m_startNumber = new QLineEdit(QStringLiteral("1"), m_topStrip);
    m_startNumber->setObjectName(QStringLiteral("txtWordNum"));
    twips::place(m_startNumber, this, 1620, 540, 2055, 315);
    connect(m_startNumber, &QLineEdit::textChanged, this, &MainWindow::clampStartNumber);
    // Enter in a box presses the button it goes with.
    connect(m_startNumber, &QLineEdit::returnPressed, this, [this] {
        if (m_startButton->isEnabled())
            startRun();
    });
    m_ofLabel = makeLabel(m_topStrip, QStringLiteral("wLabel2"), QStringLiteral("Of "));
    twips::place(m_ofLabel, this, 3720, 600, 315, 255);
    m_entryCount = new QLineEdit(QStringLiteral("1"), m_topStrip);
    m_entryCount->setObjectName(QStringLiteral("txtWordMax"));
    m_entryCount->setToolTip(QStringLiteral("The number of entries on your list."));
    m_entryCount->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224);"));
    twips::place(m_entryCount, this, 4020, 540, 1935, 315);

    m_searchTextLabel =
        makeLabel(m_topStrip, QStringLiteral("sLabel1"), QStringLiteral("Search String:"),
                  QStringLiteral("Enter a search string"));
    m_searchTextLabel->setFont(QApplication::font());
    twips::place(m_searchTextLabel, this, 360, 600, 1755, 255);
    m_searchText = new QLineEdit(m_topStrip);
    m_searchText->setObjectName(QStringLiteral("txtSearch"));
    m_searchText->setToolTip(QStringLiteral("Enter a search string"));
    twips::place(m_searchText, this, 1620, 540, 2055, 315);
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] {
        if (m_searchButton->isEnabled())
            emit listBuilderRequested();
    });
    connect(m_searchText, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_searchButton->setEnabled(!text.isEmpty()); });
    m_getLabel = makeLabel(m_topStrip, QStringLiteral("SLabel2"), QStringLiteral("Get"));
    twips::place(m_getLabel, this, 3660, 600, 495, 255);
    m_wantedCount = new QComboBox(m_topStrip);
    m_wantedCount->setObjectName(QStringLiteral("Combo2"));
    m_wantedCount->setEditable(true);
    m_wantedCount->setInsertPolicy(QComboBox::NoInsert);
    m_wantedCount->setToolTip(
        QStringLiteral("The approximate number of domains to find, if available."));
    m_wantedCount->addItems({QStringLiteral("~100 Domains"), QStringLiteral("~200 Domains"),
                             QStringLiteral("~500 Domains"), QStringLiteral("~1000 Domains"),
                             QStringLiteral("~5000 Domains"), QStringLiteral("~10000 Domains")});
    m_wantedCount->setCurrentIndex(-1);
    m_wantedCount->setEditText(QStringLiteral("~100 Domains"));
    twips::place(m_wantedCount, this, 4020, 540, 1935, 315);

    m_searchButton =
        makeToolButton(m_topStrip, QStringLiteral("cmdCreate"), QStringLiteral("Search"),
                       QStringLiteral("Click here to start your internet search!"));
    twips::place(m_searchButton, this, 6000, 180, 795, 675);
    connect(m_searchButton, &QToolButton::clicked, this, &MainWindow::listBuilderRequested);
    m_startButton =
        makeToolButton(m_topStrip, QStringLiteral("cmdDoSearch"), QStringLiteral("Start"),
                       QStringLiteral("Click here to start searching your list."));
    twips::place(m_startButton, this, 6840, 180, 735, 675);
    connect(m_startButton, &QToolButton::clicked, this, &MainWindow::startRun);
    m_stopButton = makeToolButton(m_topStrip, QStringLiteral("Command3"), QStringLiteral("Stop"),
                                  QStringLiteral("Click here to stop searching names"));
    twips::place(m_stopButton, this, 7620, 180, 735, 675);
    connect(m_stopButton, &QToolButton::clicked, this, &MainWindow::stopRun);
    m_websiteButton = new QPushButton(QStringLiteral("Visit ") + m_brand.webAddress, m_topStrip);
    m_websiteButton->setObjectName(QStringLiteral("cmdWebsite"));
    m_websiteButton->setFont(QApplication::font());
    twips::place(m_websiteButton, this, 8400, 180, 2295, 675);
    connect(m_websiteButton, &QPushButton::clicked, this, &MainWindow::websiteRequested);

    showStartRow(false);
    showSearchRow(false);
    for (QWidget *w : {static_cast<QWidget *>(m_startNumber), static_cast<QWidget *>(m_entryCount),
                       static_cast<QWidget *>(m_searchText), static_cast<QWidget *>(m_wantedCount),
                       static_cast<QWidget *>(m_searchButton),
                       static_cast<QWidget *>(m_startButton), static_cast<QWidget *>(m_stopButton)})
        w->setEnabled(false);
}

void MainWindow::buildColumns() {
    QWidget *area = centralWidget();
    struct Column {
        double labelLeft, labelWidth, labelHeight, listWidth;
        const char *tip;
    };
    // In display order: High, Mid, Low, Registered, Saved.
    const Column columns[kResultListCount] = {
        {120, 1335, 255, 1935, "These domains have less than 5 letters."},
        {2100, 1275, 255, 1935, ""},
        {4080, 1335, 255, 1935, "These domains have 8+ characters."},
        {6060, 1335, 195, 1995, "These domain names are already registered."},
        {8340, 1935, 255, 1935, "Drag a domain name here to save it."},
    };
    for (ResultList list : kResultLists) {
        const std::size_t i = listIndex(list);
        const Column &c = columns[i];
        const int number = objectNumber(list);
        const QString tip = QString::fromUtf8(c.tip);
        QLabel *label =
            makeLabel(area, QStringLiteral("Label%1").arg(number), baseCaption(list), tip);
        QFont bold = font();
        bold.setBold(true);
        label->setFont(bold);
        twips::place(label, this, c.labelLeft, 1200, c.labelWidth, c.labelHeight);
        m_captions[i] = label;

        auto *widget = new ResultListWidget(list, area);
        widget->setObjectName(QStringLiteral("List%1").arg(number));
        widget->setToolTip(tip);
        widget->setUniformItemSizes(true);
        const bool freeList =
            list == ResultList::High || list == ResultList::Mid || list == ResultList::Low;
        widget->setSelectionMode(freeList ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
        twips::place(widget, this, c.labelLeft, 1740, c.listWidth, 3960);
        m_lists[i] = widget;
        if (freeList)
            widget->setDragSource(true);
        if (list == ResultList::Saved) {
            widget->setDropHandler([this](const QMimeData *mime) { dropOnSavedDomains(mime); });
            widget->setRemoveHandler([this] { removeSelectedSavedNames(); });
        }
        connect(widget, &QListWidget::doubleClicked, this,
                [this, widget] { openWhoisForCurrent(widget); });

        m_copyButtons[i] = makeToolButton(area, QStringLiteral("cmdCopy%1").arg(number),
                                          QStringLiteral("C"), QStringLiteral("Copy List"));
        twips::place(m_copyButtons[i], this, c.labelLeft, 1440, 250, 250);
        connect(m_copyButtons[i], &QToolButton::clicked, this, [this, list] { copyList(list); });
        m_clearButtons[i] = makeToolButton(area, QStringLiteral("cmdClear%1").arg(number),
                                           QStringLiteral("X"), QStringLiteral("Clear List"));
        twips::place(m_clearButtons[i], this, c.labelLeft + 300, 1440, 250, 250);
        connect(m_clearButtons[i], &QToolButton::clicked, this, [this, list] { clearList(list); });
    }
}

QListWidget *MainWindow::listWidget(ResultList list) const {
    return m_lists[listIndex(list)];
}

void MainWindow::buildStatusBar() {
    m_panels = buildStatusPanels(statusBar(), {1, 1, 2});
    // Shown while a check runs: how far into the list it is, and how fast.
    m_progress = new QProgressBar(statusBar());
    m_progress->setObjectName(QStringLiteral("runProgress"));
    m_progress->setFixedWidth(twips::toPixels(this, 2000));
    m_progress->setTextVisible(true);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
    m_speed = makeLabel(statusBar(), QStringLiteral("runSpeed"), QString());
    m_speed->setFixedWidth(twips::toPixels(this, 1300));
    m_speed->hide();
    statusBar()->addPermanentWidget(m_speed);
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
    m_topStrip->resize(twips::toPixels(this, l.frameWidth), m_topStrip->height());
    m_websiteButton->resize(twips::toPixels(this, l.websiteWidth), m_websiteButton->height());
    // While a check runs the progress bar and the speed take their room from
    // panel 3.
    const int runWidgets =
        m_progress->isVisible() ? m_progress->width() + m_speed->width() + 12 : 0;
    for (int i = 0; i < 3; ++i)
        m_panels[i]->setFixedWidth(
            qMax(0, twips::toPixels(this, l.panelWidths[i]) - 6 - (i == 2 ? runWidgets : 0)));
    for (std::size_t k = 0; k < kResultListCount; ++k) {
        twips::place(m_lists[k], this, l.listLeft[k], MainLayout::kListTop, l.listWidth,
                     qMax(0.0, l.listHeight));
        m_copyButtons[k]->move(twips::toPixels(this, l.copyLeft[k]), m_copyButtons[k]->y());
        m_clearButtons[k]->move(twips::toPixels(this, l.clearLeft[k]), m_clearButtons[k]->y());
        m_captions[k]->setGeometry(twips::toPixels(this, l.listLeft[k]), m_captions[k]->y(),
                                   twips::toPixels(this, l.labelWidth), m_captions[k]->height());
    }
}

void MainWindow::showMessage(const QString &title, const QString &text) {
    showNonModalMessage(this, title, text);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    m_run.stop();
    // Free names a full disk held in the lists go out now if there is room.
    m_results.writeHeldNames();
    emit closing();
    QMainWindow::closeEvent(event);
}
