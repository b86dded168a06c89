/*
 * Runs a page watcher window: one embedded browser shows the pages the user visits, and every
 * finished page has its body HTML passed to a PageExtractor, which writes found domain names to a
 * queue file in the working folder. When the extractor finishes, the WatcherQueue checks the next
 * name against the whois endpoint read from settings and reports each result. Results go to the
 * Unregistered list (List1) or the Registered list (List2). A second, smaller browser loads the
 * frames the extractor reports so that their pages are read too. Widgets are placed in twips, and
 * the window lays them out again on every resize.
 */
#include "WatcherWindow.h"

#include "WatcherLayout.h"
#include "results/ResultLists.h"
#include "shell/Branding.h"
#include "shell/FileHelpers.h"
#include "shell/SettingsStore.h"
#include "shell/Twips.h"
#include "shell/WebBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <cmath>

const QString WatcherWindow::kHomePageKey = QStringLiteral("WatcherHomePage");
const QString WatcherWindow::kDefaultHomePage = QStringLiteral("http://www.yahoo.com/");

namespace {

const char *const kUnregisteredTip = "These domain names have not been registered.";

QToolButton *makeButton(QWidget *parent, const QString &name, const QString &tip) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

WatcherWindow::WatcherWindow(const WorkingFolder &folder, SettingsStore *settings,
                             ResultLists *results, QWidget *parent)
    : QMainWindow(parent), m_folder(folder), m_settings(settings), m_results(results),
      m_extractor(folder.path(QStringLiteral("BrowserSearch.txt"))),
      m_queue(&m_extractor, results) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Tarvello"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    setCentralWidget(central);
    buildStatusBar();
    buildBrowsers();
    buildButtonRow();
    buildAddressRow();
    buildLists();
    // Sizes are in twips, and the true flag marks the vertical axis; at 96 dpi, 11100 by 8610
    // twips is 740 by 574 pixels.
    resize(twips::toPixels(this, 11100), twips::toPixels(this, 8610, true));

    // The lambda keeps the settings pointer, so the settings store must outlive the window. The
    // host is read and parsed each time the queue calls it, not once here.
    m_queue.setEndpointSource([settings] { return WhoisEndpoint::parse(settings->whoisHost()); });
    connectQueue();
}

// Builds the navigation and search-site row. Must run after buildBrowsers, because each navigation
// button is connected straight to the WebBrowser1 pointer as it is at connect time.
void WatcherWindow::buildButtonRow() {
    Frame2 = new QFrame(centralWidget());
    Frame2->setObjectName(QStringLiteral("Frame2"));
    twips::place(Frame2, this, -60, 0, 11055, 675);
    // A pointer to member lets one loop create each navigation button, store it in its own member
    // and connect it to its browser action.
    struct Nav {
        QToolButton *WatcherWindow::*button;
        const char *name, *tip;
        QStyle::StandardPixmap icon;
        void (WebBrowser::*action)();
    };
    const Nav buttons[] = {
        {&WatcherWindow::cmdBack, "cmdBack", "Go Back", QStyle::SP_ArrowBack, &WebBrowser::goBack},
        {&WatcherWindow::cmdFwd, "cmdFwd", "Go Forward", QStyle::SP_ArrowForward,
         &WebBrowser::goForward},
        {&WatcherWindow::cmdRefresh, "cmdRefresh", "Refresh", QStyle::SP_BrowserReload,
         &WebBrowser::refresh},
        {&WatcherWindow::cmdStop, "cmdStop", "Stop", QStyle::SP_BrowserStop,
         &WebBrowser::stopLoading},
        {&WatcherWindow::cmdHome, "cmdHome", "Home", QStyle::SP_DirHomeIcon, &WebBrowser::goHome},
    };
    double left = 120;
    for (const Nav &n : buttons) {
        QToolButton *b =
            makeButton(Frame2, QString::fromLatin1(n.name), QString::fromLatin1(n.tip));
        b->setIcon(style()->standardIcon(n.icon));
        twips::place(b, this, left, 150, 445, 445);
        connect(b, &QToolButton::clicked, WebBrowser1, n.action);
        this->*n.button = b;
        // Buttons are 445 twips wide with a 35-twip gap, so they start at 120, 600, 1080, 1560 and
        // 2040.
        left += 480;
    }

    // Left to right: Yahoo, Google, Froogle, DMOZ, AfterNIC, Altavista, Hotbot,
    // MSN, Dogpile. Each leads to "http://www." + its caption + ".com".
    const struct {
        const char *caption;
        double left;
    } engines[] = {{"Yahoo", 2700},    {"Google", 3660},    {"DMOZ", 5580},
                   {"AfterNIC", 6540}, {"Altavista", 7500}, {"Hotbot", 8460},
                   {"MSN", 9420},      {"Froogle", 4620},   {"Dogpile", 10380}};
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(8.25);
    // The bound 9 matches the nine entries. Command2 is indexed in array order, not by position,
    // so Command2[7] is the button at 4620.
    for (int i = 0; i < 9; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(engines[i].caption), Frame2);
        b->setObjectName(QStringLiteral("Command2_%1").arg(i));
        b->setFont(verdana);
        twips::place(b, this, engines[i].left, 180, 900, 435);
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The caption is read at click time and placed between the fixed prefix and suffix to
            // form the address.
            navigate(QStringLiteral("http://www.") + b->text() + QStringLiteral(".com"));
        });
        Command2[i] = b;
    }
}

void WatcherWindow::buildAddressRow() {
    Frame1 = new QFrame(centralWidget());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    twips::place(Frame1, this, -60, 540, 11055, 555);
    Label3 = makeLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("URL:"));
    twips::place(Label3, this, 120, 220, 495, 255);
    text1 = new QComboBox(Frame1);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setEditable(true);
    // With NoInsert the combo box never adds typed text by itself; enterAddress adds it, so each
    // entry is added once.
    text1->setInsertPolicy(QComboBox::NoInsert);
    text1->setCompleter(nullptr); // the typed address is taken as typed
    twips::place(text1, this, 540, 180, 5415, 315);
    Command1 = makeButton(Frame1, QStringLiteral("Command1"),
                          QStringLiteral("Navigate to the current url!"));
    Command1->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    twips::place(Command1, this, 6000, 180, 735, 315);
    connect(Command1, &QToolButton::clicked, this, &WatcherWindow::enterAddress);
    text1->lineEdit()->installEventFilter(this); // the Enter key
    // An entry picked from the drop-down list.
    connect(text1, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // A negative index means no entry, so nothing is loaded.
        if (index >= 0)
            navigate(text1->currentText());
    });
}

void WatcherWindow::buildLists() {
    QWidget *area = centralWidget();
    Label2 = makeLabel(area, QStringLiteral("Label2"), QStringLiteral("Registered:"));
    twips::place(Label2, this, 60, 1260, 2955, 255);
    List2 = new QListWidget(area);
    List2->setObjectName(QStringLiteral("List2"));
    twips::place(List2, this, 60, 1500, 2895, 3375);
    // The Registered list answers a double click, while the Unregistered list below answers a
    // single click. Both request whois for the current item and ignore the click when there is
    // none.
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] {
        if (List2->currentItem())
            emit whoisRequested(List2->currentItem()->text());
    });

    const QString tip = QString::fromLatin1(kUnregisteredTip);
    Label1 = makeLabel(area, QStringLiteral("Label1"), QStringLiteral("Unregistered:"));
    Label1->setToolTip(tip);
    twips::place(Label1, this, 60, 4920, 2955, 255);
    List1 = new QListWidget(area);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setToolTip(tip);
    twips::place(List1, this, 60, 5160, 2895, 3765);
    connect(List1, &QListWidget::itemClicked, this, [this] {
        if (List1->currentItem())
            emit whoisRequested(List1->currentItem()->text());
    });

    // Index 1 is the Unregistered row (List1, top 4920) and index 2 the Registered row (List2, top
    // 1260). copyList and clearList use the same numbering.
    for (int i : {1, 2}) {
        const double top = i == 1 ? 4920 : 1260;
        cmdCopy[i] =
            makeButton(area, QStringLiteral("cmdCopy%1").arg(i), QStringLiteral("Copy List"));
        cmdCopy[i]->setText(QStringLiteral("C"));
        twips::place(cmdCopy[i], this, 2400, top, 250, 250);
        connect(cmdCopy[i], &QToolButton::clicked, this, [this, i] { copyList(i); });
        cmdClear[i] =
            makeButton(area, QStringLiteral("cmdClear%1").arg(i), QStringLiteral("Clear List"));
        cmdClear[i]->setText(QStringLiteral("X"));
        twips::place(cmdClear[i], this, 2700, top, 250, 250);
        connect(cmdClear[i], &QToolButton::clicked, this, [this, i] { clearList(i); });
    }
}

// Must run after buildStatusBar: the statusTextChanged connection takes the m_panels[2] pointer at
// connect time, and the lambdas use m_panels[1].
void WatcherWindow::buildBrowsers() {
    // WebBrowser2 first, so that WebBrowser1 covers it.
    WebBrowser2 = new WebBrowser(centralWidget());
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    twips::place(WebBrowser2, this, 5880, 3480, 2115, 2115);
    connect(WebBrowser2, &WebBrowser::documentComplete, this, [this] {
        // The second panel is cleared so the frame message shown when the frame was followed goes
        // away once that frame has loaded.
        m_panels[1]->clear();
        extractFrom(WebBrowser2);
    });

    WebBrowser1 = new WebBrowser(centralWidget());
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setToolTip(
        QStringLiteral("Searching for unique .com, .net and .org domain names."));
    twips::place(WebBrowser1, this, WatcherLayout::kBrowserLeft, WatcherLayout::kBrowserTop, 8175,
                 7695);
    connect(WebBrowser1, &WebBrowser::documentComplete, this, [this] { extractFrom(WebBrowser1); });
    connect(WebBrowser1, &WebBrowser::statusTextChanged, m_panels[2], &QLabel::setText);
    connect(WebBrowser1, &QWebEngineView::titleChanged, this, [this] {
        text1->setEditText(WebBrowser1->currentAddress());
        setWindowTitle(modBranding().productName + QStringLiteral(" - ") +
                       WebBrowser1->locationName());
    });
    // Each frame address the extractor reports is loaded in WebBrowser2, whose finished page then
    // goes through extractFrom as well.
    connect(&m_extractor, &PageExtractor::frameFound, this, [this](const QString &address) {
        m_panels[1]->setText(QStringLiteral("Following Frame: ") + address);
        WebBrowser2->navigate(address);
    });
}

void WatcherWindow::buildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Three equally stretched panels: m_panels[0] shows the queue's progress and free names,
    // m_panels[1] registered names and frames, and m_panels[2] the main browser's status text.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(m_panels[i], 1);
    }
}

void WatcherWindow::connectQueue() {
    // Each extraction run that ends moves the queue to its next name, which ties whois checks to
    // page loads.
    connect(&m_extractor, &PageExtractor::extractionEnded, &m_queue, &WatcherQueue::checkNext);
    connect(&m_queue, &WatcherQueue::queryStarted, this, [this](const QString &name) {
        m_panels[0]->setText(QStringLiteral("Checking status of: ") + name);
    });
    connect(&m_queue, &WatcherQueue::filedFree, this, [this](const QString &name, int total) {
        // The total sent with the signal replaces the count in the label, instead of the label
        // counting the list rows.
        Label1->setText(QStringLiteral("Unregistered: (%1)").arg(total));
        List1->addItem(name);
        m_panels[0]->setText(QStringLiteral("Unregistered: ") + name);
    });
    connect(&m_queue, &WatcherQueue::filedTaken, this, [this](const QString &name, int count) {
        Label2->setText(QStringLiteral("Registered: (%1)").arg(count));
        List2->addItem(name);
        m_panels[1]->setText(QStringLiteral("Registered: ") + name);
    });
}

// The queue file is removed before the first page loads, so names from an earlier session are not
// checked again.
void WatcherWindow::load() {
    deleteQueueFile();
    const QString home = m_settings->read(kHomePageKey, kDefaultHomePage);
    WebBrowser1->setHomePage(home);
    WebBrowser1->navigate(home);
}

QString WatcherWindow::statusPanelText(int panel) const {
    // Panels are numbered from 1; any other number, such as 0 or 4, gives an empty string.
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void WatcherWindow::navigate(const QString &address) {
    WebBrowser1->navigate(address);
}

bool WatcherWindow::eventFilter(QObject *watched, QEvent *event) {
    // Only Return and Enter in the address box's line edit are taken. They are consumed so the
    // combo box does not also act on them, and every other event goes on to QMainWindow.
    if (watched == text1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterAddress();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WatcherWindow::enterAddress() {
    const QString address = text1->currentText();
    // The new entry is selected at once, so the combo box shows exactly the text that was typed.
    text1->addItem(address); // also when it is there already
    text1->setCurrentIndex(text1->count() - 1);
    navigate(address);
}

void WatcherWindow::extractFrom(WebBrowser *browser) {
    // The page HTML is handed to the extractor inside the callback, once the browser delivers it.
    browser->readBodyHtml([this](const QString &html) { m_extractor.extractPageDomains(html); });
}

void WatcherWindow::copyList(int index) {
    const QListWidget *list = index == 1 ? List1 : List2;
    QString text;
    // Each name is followed by CRLF, the last one too; an empty list puts an empty string on the
    // clipboard.
    for (int row = 0; row < list->count(); ++row)
        text += list->item(row)->text() + QStringLiteral("\r\n");
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void WatcherWindow::clearList(int index) {
    if (index == 1) {
        // The main window's columns keep these names, and their counters too.
        List1->clear();
        m_extractor.forgetSeenNames();
        Label1->setText(QStringLiteral("Unregistered"));
    } else {
        List2->clear();
        // The Registered side resets the shared registered counter, while the Unregistered side
        // makes the extractor forget the names it has already seen.
        m_results->setCounter(RegisteredList, 0);
        Label2->setText(QStringLiteral("Registered"));
    }
}

void WatcherWindow::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    layoutWatcherWindow();
}

// Converts the outer frame size to twips, lets WatcherLayout::compute work out the sizes that
// change, and applies them; every other widget keeps the place it was given.
void WatcherWindow::layoutWatcherWindow() {
    // A minimized window is left as it is.
    if (isMinimized())
        return;
    const QRect frame = frameGeometry();
    const double w = twips::fromPixels(this, frame.width());
    const double h = twips::fromPixels(this, frame.height(), true);
    if (w < WatcherLayout::kMinimum || h < WatcherLayout::kMinimum) {
        // Snap the side that is too small, to whole pixels no fewer than the
        // snap size (rounding down would leave it too small); the resize that
        // follows lays out.
        const auto outer = [this](double side, int pixels, bool vertical) {
            if (side >= WatcherLayout::kMinimum)
                return pixels;
            const double dpi = vertical ? logicalDpiY() : logicalDpiX();
            // Pixels are twips × dpi / 1440, rounded up. For example, 300.2 pixels becomes 301,
            // which is never below the snap size.
            return int(std::ceil(WatcherLayout::kSnap * dpi / 1440.0));
        };
        // resize takes the client size, so the frame's border is subtracted. With an outer width
        // of 820 and a client width of 804, an outer target of 301 becomes 285. A maximized or
        // full-screen window is not resized.
        if (!isMaximized() && !isFullScreen())
            resize(outer(w, frame.width(), false) - (frame.width() - width()),
                   outer(h, frame.height(), true) - (frame.height() - height()));
        return;
    }
    const double statusHeight = twips::fromPixels(this, statusBar()->height(), true);
    const WatcherLayout l = WatcherLayout::compute(w, h, statusHeight);
    Frame1->resize(twips::toPixels(this, l.frameWidth), Frame1->height());
    Frame2->resize(twips::toPixels(this, l.frameWidth), Frame2->height());
    // A panel is as wide as the layout says, or narrower when the bar has no
    // room; it never holds the window at a size.
    for (QLabel *panel : m_panels) {
        // A minimum of 1 and a maximum of at least 1 let the status bar shrink the panels, so they
        // never hold the window at a size.
        panel->setMinimumWidth(1);
        panel->setMaximumWidth(qMax(1, twips::toPixels(this, l.panelWidth)));
    }
    // Negative computed sizes are clamped to 0 before use.
    WebBrowser1->resize(qMax(0, twips::toPixels(this, l.browserWidth)),
                        qMax(0, twips::toPixels(this, l.browserHeight, true)));
    List1->resize(List1->width(), qMax(0, twips::toPixels(this, l.listHeight, true)));
    text1->resize(qMax(0, twips::toPixels(this, l.addressWidth)), text1->height());
    Command1->move(twips::toPixels(this, l.goLeft), Command1->y());
}

void WatcherWindow::closeEvent(QCloseEvent *event) {
    // The queue file is removed on close as well as on load, so no queue is left behind between
    // runs.
    deleteQueueFile();
    QMainWindow::closeEvent(event);
}

void WatcherWindow::deleteQueueFile() {
    const QString path = m_extractor.queuePath();
    // The file is removed only when it exists.
    if (xfileExists(path))
        QFile::remove(path);
}
