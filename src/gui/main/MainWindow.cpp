#include "gui/main/MainWindow.h"

#include "core/lists/StartNumber.h"
#include "core/sources/NameCreator.h"
#include "core/sources/SearchTypes.h"
#include "core/util/FileHelpers.h"
#include "gui/main/ResultListWidget.h"
#include "gui/main/RunStatusTexts.h"
#include "gui/widgets/StatusPanels.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char *const kStartHere = "Start here!";
const char *const kSearchTypeTip = "Select the type of search you would like to run";

} // namespace

MainWindow::MainWindow(CheckSession *session, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_folder(session->folder()),
      m_settings(session->settings()), m_brand(modBranding()), m_results(*session->results()),
      m_run(*session->run()) {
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

    m_chooseListFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Choose a list of names"),
                                            startFolder,
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };
    m_chooseSaveFile = [this](const QString &startFolder) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save the selected names"),
                                            startFolder,
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };

    // Panel 1 counts what the progress bar counts (showRunProgress()).
    // Stop keeps the names being asked for the next Start, which asks them
    // first: nothing stopped lands in Unchecked.txt to be asked by hand.
    m_run.setKeepOpenOnStop(true);
    connect(&m_run, &CheckRun::progressChanged, this, [this](const RunProgress &progress) {
        m_panels[1]->setText(openConnectionsText(progress));
    });
    connect(&m_run, &CheckRun::queryStarted, this,
            [this](int slot, const QString &query, bool paced) {
                if (!paced) // the pacing's own words stay in view while it lasts
                    m_panels[2]->setText(queryStartedText(slot, query));
            });
    connect(&m_run, &CheckRun::pacingChanged, this, [this](const ChannelPacing::State &state) {
        const QString text = pacingText(state, int(m_run.pacing().size()));
        if (!text.isEmpty())
            m_panels[2]->setText(text);
    });
    connect(&m_run, &CheckRun::stopped, this, &MainWindow::onRunStopped);
    // Results are never lost silently: a failed write and the earlier
    // results kept before a profile file is written afresh are told in panel 3,
    // and again in the run's summary.
    const auto writeFailed = [this](const QString &path, const QString &cause) {
        tellDuringRun(QStringLiteral("Could not write %1 (%2) - the names stay in the lists.")
                          .arg(QDir::toNativeSeparators(path), cause));
    };
    connect(m_session, &CheckSession::writeFailed, this, writeFailed);
    // A full disk or a list changed under the run stops it; Start goes on
    // from the kept position once the cause is mended.
    connect(&m_run, &CheckRun::fileProblemFound, this, [this](const QString &text) {
        tellDuringRun(QStringLiteral("Stopped: ") + text + QLatin1Char('.'));
    });
    // A run that cannot reach its server stops by itself; the summary says why.
    connect(&m_run, &CheckRun::serverUnreachable, this, &MainWindow::tellDuringRun);
    connect(&m_run, &CheckRun::zoneOutdated, this, &MainWindow::tellDuringRun);
    connect(m_session, &CheckSession::profileFilesKept, this, [this](const QStringList &kept) {
        QStringList names;
        for (const QString &path : kept)
            names << QDir::toNativeSeparators(path);
        tellDuringRun(QStringLiteral("Free names of an earlier run kept in ") +
                      names.join(QStringLiteral(", ")) + QLatin1Char('.'));
    });
    // Progress follows the names that end, with or without a verdict.
    connect(&m_run, &CheckRun::verdict, this, &MainWindow::showRunProgress);
    connect(&m_run, &CheckRun::unchecked, this, &MainWindow::showRunProgress);
    connect(&m_results, &ResultLists::entriesAppended, this,
            [this](ResultList list, const QStringList &names) {
                m_lists[listIndex(list)]->addItems(names);
                showCaptionTip(list);
            });
    connect(&m_results, &ResultLists::listEmptied, this, [this](ResultList list) {
        m_lists[listIndex(list)]->clear();
        showCaptionTip(list);
    });
    connect(&m_results, &ResultLists::counterChanged, this, [this](ResultList list, int counter) {
        m_captions[listIndex(list)]->setText(listCaption(list, counter));
        showCaptionTip(list);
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
    m_topStrip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    const QString typeTip = QString::fromLatin1(kSearchTypeTip);
    m_searchTypeLabel =
        makeLabel(m_topStrip, QStringLiteral("Label6"), QStringLiteral("Search Type:"), typeTip);
    m_searchType = new QComboBox(m_topStrip);
    m_searchType->setObjectName(QStringLiteral("Combo1"));
    m_searchType->setEditable(true);
    m_searchType->setInsertPolicy(QComboBox::NoInsert);
    m_searchType->setToolTip(typeTip);
    for (const SearchType &t : searchTypes())
        m_searchType->addItem(t.caption);
    m_searchType->setCurrentIndex(-1);
    m_searchType->setEditText(QString::fromLatin1(kStartHere));
    connect(m_searchType, QOverload<int>::of(&QComboBox::activated), this,
            [this] { selectSearchType(); });

    m_startLabel =
        makeLabel(m_topStrip, QStringLiteral("wLabel1"), QStringLiteral("Start Number:"));
    m_startNumber = new QLineEdit(QStringLiteral("1"), m_topStrip);
    m_startNumber->setObjectName(QStringLiteral("txtWordNum"));
    connect(m_startNumber, &QLineEdit::textChanged, this, &MainWindow::clampStartNumber);
    // Enter in a box presses the button it goes with.
    connect(m_startNumber, &QLineEdit::returnPressed, this, [this] {
        if (m_startButton->isEnabled())
            startRun();
    });
    m_ofLabel = makeLabel(m_topStrip, QStringLiteral("wLabel2"), QStringLiteral("Of "));
    m_entryCount = new QLineEdit(QStringLiteral("1"), m_topStrip);
    m_entryCount->setObjectName(QStringLiteral("txtWordMax"));
    m_entryCount->setToolTip(QStringLiteral("The number of entries on your list."));
    // Always disabled: the palette's disabled colours grey it, light or dark.

    m_searchTextLabel =
        makeLabel(m_topStrip, QStringLiteral("sLabel1"), QStringLiteral("Search String:"),
                  QStringLiteral("Enter a search string"));
    m_searchTextLabel->setFont(QApplication::font());
    m_searchText = new QLineEdit(m_topStrip);
    m_searchText->setObjectName(QStringLiteral("txtSearch"));
    m_searchText->setToolTip(QStringLiteral("Enter a search string"));
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] {
        if (m_searchButton->isEnabled())
            emit listBuilderRequested();
    });
    connect(m_searchText, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_searchButton->setEnabled(!text.isEmpty()); });
    m_getLabel = makeLabel(m_topStrip, QStringLiteral("SLabel2"), QStringLiteral("Get"));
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

    m_searchButton =
        makeToolButton(m_topStrip, QStringLiteral("cmdCreate"), QStringLiteral("Search"),
                       QStringLiteral("Click here to start your internet search!"));
    connect(m_searchButton, &QToolButton::clicked, this, &MainWindow::listBuilderRequested);
    m_startButton =
        makeToolButton(m_topStrip, QStringLiteral("cmdDoSearch"), QStringLiteral("Start"),
                       QStringLiteral("Click here to start searching your list."));
    connect(m_startButton, &QToolButton::clicked, this, &MainWindow::startRun);
    m_stopButton = makeToolButton(m_topStrip, QStringLiteral("Command3"), QStringLiteral("Stop"),
                                  QStringLiteral("Click here to stop searching names"));
    connect(m_stopButton, &QToolButton::clicked, this, &MainWindow::stopRun);
    m_websiteButton = new QPushButton(QStringLiteral("Visit ") + m_brand.webAddress, m_topStrip);
    m_websiteButton->setObjectName(QStringLiteral("cmdWebsite"));
    m_websiteButton->setFont(QApplication::font());
    connect(m_websiteButton, &QPushButton::clicked, this, &MainWindow::websiteRequested);

    // Two rows: the search type above, the start number or the search string
    // below (one pair shows at a time); the buttons span both. The boxes keep
    // their designed widths as a minimum, and everything grows with the font.
    auto *grid = new QGridLayout(m_topStrip);
    grid->setContentsMargins(twips::toPixels(this, 120), twips::toPixels(this, 120, true),
                             twips::toPixels(this, 120), twips::toPixels(this, 60, true));
    grid->setHorizontalSpacing(twips::toPixels(this, 60));
    grid->setVerticalSpacing(twips::toPixels(this, 60, true));
    grid->addWidget(m_searchTypeLabel, 0, 0);
    grid->addWidget(m_searchType, 0, 1);
    grid->addWidget(m_startLabel, 1, 0);
    grid->addWidget(m_searchTextLabel, 1, 0);
    grid->addWidget(m_startNumber, 1, 1);
    grid->addWidget(m_searchText, 1, 1);
    grid->addWidget(m_ofLabel, 1, 2);
    grid->addWidget(m_getLabel, 1, 2);
    grid->addWidget(m_entryCount, 1, 3);
    grid->addWidget(m_wantedCount, 1, 3);
    grid->addWidget(m_searchButton, 0, 4, 2, 1);
    grid->addWidget(m_startButton, 0, 5, 2, 1);
    grid->addWidget(m_stopButton, 0, 6, 2, 1);
    grid->addWidget(m_websiteButton, 0, 7, 2, 1);
    grid->setColumnStretch(7, 1);
    // Hidden rows keep their room, so the buttons never move.
    grid->setColumnMinimumWidth(0, twips::toPixels(this, 1300));
    grid->setColumnMinimumWidth(2, twips::toPixels(this, 300));
    grid->setColumnMinimumWidth(3, twips::toPixels(this, 1935));
    for (QWidget *box :
         {static_cast<QWidget *>(m_searchType), static_cast<QWidget *>(m_startNumber),
          static_cast<QWidget *>(m_searchText)})
        box->setMinimumWidth(twips::toPixels(this, 2055));
    for (QToolButton *button : {m_searchButton, m_startButton, m_stopButton}) {
        button->setMinimumSize(twips::toPixels(this, 735), twips::toPixels(this, 675, true));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    }
    m_websiteButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Its whole caption shows, at any font size.
    m_websiteButton->setMinimumWidth(m_websiteButton->sizeHint().width());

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
    // In display order: High, Mid, Low, Registered, Saved.
    const char *const tips[kResultListCount] = {
        "These domains have less than 5 letters.", "", "These domains have 8+ characters.",
        "These domain names are already registered.", "Drag a domain name here to save it."};
    // The five columns share the width equally; the three free-name columns
    // stand closer together than the last two.
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->setContentsMargins(twips::toPixels(this, 125), 0, twips::toPixels(this, 125),
                                twips::toPixels(this, 120, true));
    const double gapBefore[kResultListCount] = {0, 75, 75, 300, 300};
    for (ResultList list : kResultLists) {
        const std::size_t i = listIndex(list);
        const int number = objectNumber(list);
        const QString tip = QString::fromUtf8(tips[i]);
        QLabel *label =
            makeLabel(area, QStringLiteral("Label%1").arg(number), baseCaption(list), tip);
        QFont bold = font();
        bold.setBold(true);
        label->setFont(bold);
        // A long caption never widens its column; its tooltip says it whole.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_captions[i] = label;

        auto *widget = new ResultListWidget(list, area);
        widget->setObjectName(QStringLiteral("List%1").arg(number));
        widget->setToolTip(tip);
        widget->setUniformItemSizes(true);
        widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_lists[i] = widget;
        if (list != ResultList::Saved)
            widget->setDragSource(true);
        widget->setSaveHandler([this](const QStringList &names) { saveNamesAs(names); });
        widget->setCheckAgainHandler([this](const QStringList &names) { checkNamesAgain(names); });
        widget->setLookUpHandler([this](const QString &name) { emit whoisRequested(name); });
        if (list == ResultList::Saved) {
            widget->setDropHandler([this](const QMimeData *mime) { dropOnSavedDomains(mime); });
            widget->setRemoveHandler([this] { removeSelectedSavedNames(); });
        }
        connect(widget, &QListWidget::doubleClicked, this,
                [this, widget] { openWhoisForCurrent(widget); });

        m_copyButtons[i] = makeToolButton(area, QStringLiteral("cmdCopy%1").arg(number),
                                          QStringLiteral("C"), QStringLiteral("Copy List"));
        connect(m_copyButtons[i], &QToolButton::clicked, this, [this, list] { copyList(list); });
        m_clearButtons[i] = makeToolButton(area, QStringLiteral("cmdClear%1").arg(number),
                                           QStringLiteral("X"), QStringLiteral("Clear List"));
        connect(m_clearButtons[i], &QToolButton::clicked, this, [this, list] { clearList(list); });

        for (QToolButton *button : {m_copyButtons[i], m_clearButtons[i]})
            button->setMinimumSize(twips::toPixels(this, 250), twips::toPixels(this, 250, true));
        widget->setMinimumHeight(twips::toPixels(this, 1500, true));
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(twips::toPixels(this, 50));
        buttons->addWidget(m_copyButtons[i]);
        buttons->addWidget(m_clearButtons[i]);
        buttons->addStretch(1);
        auto *column = new QVBoxLayout;
        column->setSpacing(twips::toPixels(this, 40, true));
        column->addWidget(label);
        column->addLayout(buttons);
        column->addWidget(widget, 1);
        if (gapBefore[i] > 0)
            columns->addSpacing(twips::toPixels(this, gapBefore[i]));
        columns->addLayout(column, 1);
    }
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(twips::toPixels(this, 120, true));
    areaLayout->addWidget(m_topStrip);
    areaLayout->addLayout(columns, 1);
}

void MainWindow::showCaptionTip(ResultList list) {
    // The counters count this run's names; the lists show what they hold.
    const int shown = int(m_results.entries(list).size());
    const int counted = m_results.counter(list);
    QString tip;
    switch (list) {
    case ResultList::Registered:
        tip = QStringLiteral("%1 taken this run; the list keeps the last %2 (%3 shown).")
                  .arg(counted)
                  .arg(ResultLists::kRegisteredLimit + 1)
                  .arg(shown);
        break;
    case ResultList::Saved:
        tip = QStringLiteral("%1 saved names, kept in Remembered.txt.").arg(shown);
        break;
    default:
        tip = QStringLiteral("%1 free this run; the list shows %2, earlier runs' names included.")
                  .arg(counted)
                  .arg(shown);
        break;
    }
    m_captions[listIndex(list)]->setToolTip(tip);
}

QListWidget *MainWindow::listWidget(ResultList list) const {
    return m_lists[listIndex(list)];
}

void MainWindow::buildStatusBar() {
    m_panels = buildStatusPanels(statusBar(), {1, 1, 2});
    // The panels share the bar by their stretch, whatever their texts; a
    // long end-of-run summary wraps instead of being cut off.
    // Two lines of text at most, so the bar keeps its height.
    const int twoLines = 2 * fontMetrics().lineSpacing() + 6;
    for (QLabel *panel : m_panels) {
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        panel->setFixedHeight(twoLines);
    }
    m_panels[2]->setWordWrap(true);
    // Shown while a check runs: how far into the list it is, and how fast.
    m_progress = new QProgressBar(statusBar());
    m_progress->setObjectName(QStringLiteral("runProgress"));
    m_progress->setMinimumWidth(twips::toPixels(this, 2000));
    m_progress->setTextVisible(true);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
    m_speed = makeLabel(statusBar(), QStringLiteral("runSpeed"), QString());
    m_speed->setMinimumWidth(twips::toPixels(this, 1300));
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
    // A new user's name creator starts with a few prefix and suffix words.
    m_folder.createMissingFiles({{QStringLiteral("Appends.txt"), joinCrLf(kStarterAppendWords)}});
    // The status bar's three panels are built empty in the constructor. The
    // columns show what their files hold, as the last program run left them.
    m_results.loadProfileFiles();
    loadSavedNames();
    m_folder.createMissingFolders();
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
