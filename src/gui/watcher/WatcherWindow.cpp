/*
 * Runs the watcher window, which browses pages, extracts domain names from them and checks each
 * name through its own queue. Page HTML goes to `m_extractor`; when an extraction ends the queue
 * checks the next name, and its results go into the registered and unregistered lists and the
 * status panels. The queue shares the results store and settings with the main window, but uses a
 * single connection. Resizing lays the controls out in twips, and closing finishes the queue and
 * deletes the extractor's queue file.
 */
#include "gui/watcher/WatcherWindow.h"

#include "core/check/RunOptions.h"
#include "core/layout/WatcherLayout.h"
#include "core/results/ResultLists.h"
#include "core/util/FileHelpers.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFiles.h"
#include "core/zone/ZoneImport.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WebBrowser.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

// The settings key and the default are both read from the setting's descriptor, so they cannot
// drift apart.
const QString WatcherWindow::kHomePageKey = settingName(Setting::WatcherHomePage);
const QString WatcherWindow::kDefaultHomePage = settingInfo(Setting::WatcherHomePage).defaultValue;

WatcherWindow::WatcherWindow(const WorkingFolder &folder, SettingsStore *settings,
                             ResultLists *results, QWidget *parent)
    : QMainWindow(parent), m_folder(folder), m_settings(settings), m_results(results),
      m_extractor(folder.path(WorkingFiles::kBrowserSearch)), m_queue(&m_extractor, results) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Tarvello"));
    setWindowIcon(applicationIcon());
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);
    buildStatusBar();
    buildBrowsers();
    buildButtonRow();
    buildAddressRow();
    buildLists();
    resize(twips::toPixels(this, 11100), twips::toPixels(this, 8610, true));

    // The lambda reads the whois host from settings each time it is called, so later setting
    // changes reach the queue.
    m_queue.setEndpointSource([settings] { return WhoisEndpoint::parse(settings->whoisHost()); });
    m_queue.setUncheckedPath(folder.path(UncheckedFile::kFileName));
    // The main window's way of asking, over the watcher's own single connection.
    RunOptions options = RunOptions::fromSettings(*settings);
    // Every other option comes from the settings; only the connection count is overridden.
    options.connections = WatcherQueue::kConnections;
    m_queue.setOptions(options);
    m_queue.setZoneFolder(ZoneImport::folderOf(folder.root()));
    connectQueue();
}

void WatcherWindow::connectQueue() {
    // Each finished extraction drives the next queue check, so checking keeps pace with
    // extraction.
    connect(&m_extractor, &PageExtractor::extractionEnded, &m_queue, &WatcherQueue::checkNext);
    connect(&m_queue, &WatcherQueue::queryStarted, this, [this](const QString &name) {
        m_panels[0]->setText(QStringLiteral("Checking status of: ") + name);
    });
    // The signal's total is ignored, and the caption counts this window's rows instead.
    connect(&m_queue, &WatcherQueue::filedFree, this, [this](const QString &name, int total) {
        Q_UNUSED(total)
        m_unregistered->addItem(name);
        // The caption counts the rows below it, not the program's totals.
        m_unregisteredLabel->setText(
            QStringLiteral("Unregistered: (%1)").arg(m_unregistered->count()));
        m_panels[0]->setText(QStringLiteral("Unregistered: ") + name);
    });
    connect(&m_queue, &WatcherQueue::filedTaken, this, [this](const QString &name, int count) {
        Q_UNUSED(count)
        m_registered->addItem(name);
        m_registeredLabel->setText(QStringLiteral("Registered: (%1)").arg(m_registered->count()));
        m_panels[1]->setText(QStringLiteral("Registered: ") + name);
    });
}

void WatcherWindow::load() {
    // A queue file left from an earlier session is removed before the first page loads.
    deleteQueueFile();
    const QString home = m_settings->value(Setting::WatcherHomePage);
    m_browser->setHomePage(home);
    m_browser->navigate(home);
}

QString WatcherWindow::statusPanelText(int panel) const {
    // Panels are numbered from 1, so panel 1 is `m_panels[0]`; anything outside 1..3 gives an
    // empty string.
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void WatcherWindow::navigate(const QString &address) {
    m_browser->navigate(address);
}

bool WatcherWindow::eventFilter(QObject *watched, QEvent *event) {
    // Keys reach the combo box (its line edit's focus proxy) or, from tests
    // and input methods, the line edit itself.
    if ((watched == m_address || watched == m_address->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key press is consumed, so it does not also reach the combo box.
            enterAddress();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WatcherWindow::enterAddress() {
    const QString address = m_address->currentText();
    // Duplicates are kept on purpose, and the newest entry is always selected.
    m_address->addItem(address); // also when it is there already
    m_address->setCurrentIndex(m_address->count() - 1);
    navigate(address);
}

QString WatcherWindow::pageAddress() const {
    return m_browser ? m_browser->url().toString() : QString();
}

void WatcherWindow::extractFrom(WebBrowser *browser) {
    // The browser may answer from its own destructor, after this window's:
    // the token has expired by then, and the answer is dropped.
    const QUrl address = browser->url();
    browser->readBodyHtml(
        [this, address, alive = std::weak_ptr<char>(m_alive)](const QString &html) {
            // The URL is captured before the read starts, so the names are tied to the page that
            // was asked for.
            if (!alive.expired())
                m_extractor.extractPageDomains(html, address);
        });
}

void WatcherWindow::copyList(int index) {
    // Index 1 means the unregistered list; any other value selects the registered one.
    const QListWidget *list = index == 1 ? m_unregistered : m_registered;
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    copyLinesToClipboard(lines);
}

void WatcherWindow::clearList(int index) {
    if (index == 1) {
        // The main window's columns keep these names, and their counters too.
        m_unregistered->clear();
        // Forgetting the seen and decided names lets the same names be found and checked again.
        m_extractor.forgetSeenNames();
        m_queue.forgetDecidedNames();
        m_unregisteredLabel->setText(QStringLiteral("Unregistered"));
    } else {
        m_registered->clear();
        // For registered names only the shared counter is reset; the extractor and queue memories
        // stay.
        m_results->setCounter(ResultList::Registered, 0);
        m_registeredLabel->setText(QStringLiteral("Registered"));
    }
}

void WatcherWindow::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    layoutWatcherWindow();
}

void WatcherWindow::layoutWatcherWindow() {
    // A minimized window would report a degenerate frame, so layout waits until it is restored.
    if (isMinimized())
        return;
    const QRect frame = frameGeometry();
    const double w = twips::fromPixels(this, frame.width());
    const double h = twips::fromPixels(this, frame.height(), true);
    // When snapping to the minimum size reports true, this pass stops; any resize it makes
    // triggers another pass.
    if (twips::snapToMinimum(this, WatcherLayout::kMinimum, WatcherLayout::kSnap))
        return;
    const double statusHeight = twips::fromPixels(this, statusBar()->height(), true);
    const WatcherLayout l = WatcherLayout::compute(w, h, statusHeight);
    m_addressRow->resize(twips::toPixels(this, l.frameWidth), m_addressRow->height());
    m_buttonRow->resize(twips::toPixels(this, l.frameWidth), m_buttonRow->height());
    // A panel is as wide as the layout says, or narrower when the bar has no
    // room; it never holds the window at a size.
    for (QLabel *panel : m_panels) {
        panel->setMinimumWidth(1);
        panel->setMaximumWidth(qMax(1, twips::toPixels(this, l.panelWidth)));
    }
    // `qMax` keeps the sizes from going negative when the layout subtracts more than the window
    // holds.
    m_browser->resize(qMax(0, twips::toPixels(this, l.browserWidth)),
                      qMax(0, twips::toPixels(this, l.browserHeight, true)));
    m_unregistered->resize(m_unregistered->width(),
                           qMax(0, twips::toPixels(this, l.listHeight, true)));
    m_address->resize(qMax(0, twips::toPixels(this, l.addressWidth)), m_address->height());
    m_goButton->move(twips::toPixels(this, l.goLeft), m_goButton->y());
}

void WatcherWindow::closeEvent(QCloseEvent *event) {
    // The queue is finished before its file is deleted, so no check writes to the file afterwards.
    m_queue.finish();
    deleteQueueFile();
    QMainWindow::closeEvent(event);
}

void WatcherWindow::deleteQueueFile() {
    // Deletes the file only when it exists.
    const QString path = m_extractor.queuePath();
    if (xfileExists(path))
        QFile::remove(path);
}
