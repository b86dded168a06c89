/*
 * Builds the page watcher's controls and wires their events: the navigation and search-engine
 * button row, the address box, the Registered and Unregistered lists with their copy and clear
 * buttons, the two browsers and the status panels. Every control is placed by twips::place at a
 * fixed spot given in 1/1440-inch units, converted with the window's logical DPI. Some build steps
 * need others done first. buildButtonRow connects its buttons to m_browser, so buildBrowsers must
 * come before it. buildBrowsers reads m_panels while connecting, so buildStatusBar must come
 * before that, and its handlers use m_address.
 */
#include "gui/watcher/WatcherWindow.h"

#include "core/layout/WatcherLayout.h"
#include "core/sources/SearchEngines.h"
#include "core/util/Branding.h"
#include "core/util/SettingsStore.h"
#include "gui/widgets/StatusPanels.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WebBrowser.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

// The controls of the page watcher, at their design places, and what their
// events run.
namespace {

// Shared by the Unregistered label and its list, so both show the same tooltip.
const char *const kUnregisteredTip = "These domain names have not been registered.";

// A flat tool button without text (a picture or a letter goes on it).
QToolButton *makeButton(QWidget *parent, const QString &name, const QString &tip) {
    // The text starts empty; callers add an icon or a letter such as "C" or "X".
    QToolButton *button = makeToolButton(parent, name, QString(), tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

void WatcherWindow::buildButtonRow() {
    m_buttonRow = new QFrame(centralWidget());
    m_buttonRow->setObjectName(QStringLiteral("Frame2"));
    twips::place(m_buttonRow, this, -60, 0, 11055, 675);
    struct Nav {
        const char *name, *tip;
        QStyle::StandardPixmap icon;
        void (WebBrowser::*action)();
    };
    const Nav buttons[] = {
        {"cmdBack", "Go Back", QStyle::SP_ArrowBack, &WebBrowser::goBack},
        {"cmdFwd", "Go Forward", QStyle::SP_ArrowForward, &WebBrowser::goForward},
        {"cmdRefresh", "Refresh", QStyle::SP_BrowserReload, &WebBrowser::refresh},
        {"cmdStop", "Stop", QStyle::SP_BrowserStop, &WebBrowser::stopLoading},
        {"cmdHome", "Home", QStyle::SP_DirHomeIcon, &WebBrowser::goHome},
    };
    // Nav buttons are 445 units square, 480 apart from 120: the fifth ends at 120 + 4*480 + 445 =
    // 2485, left of the first engine button at 2700.
    double left = 120;
    for (const Nav &n : buttons) {
        QToolButton *b =
            makeButton(m_buttonRow, QString::fromLatin1(n.name), QString::fromLatin1(n.tip));
        b->setIcon(style()->standardIcon(n.icon));
        twips::place(b, this, left, 150, 445, 445);
        // A member-function pointer on m_browser, which must already exist; clicked's bool
        // argument is dropped because the slot takes none.
        connect(b, &QToolButton::clicked, m_browser, n.action);
        left += 480;
    }

    // Today's search services, from the table of engines; each address
    // pattern can be changed in the settings.
    const QFont verdana = dialogFont();
    // Engine button i sits at 2700 + 1320*i and is 1260 units wide, leaving a 60-unit gap.
    double engineLeft = 2700;
    int i = 0;
    for (const WatcherSearchEngine &engine : watcherSearchEngines()) {
        auto *b = new QPushButton(engine.caption, m_buttonRow);
        // The names run Command2_0, Command2_1 and on, in table order.
        b->setObjectName(QStringLiteral("Command2_%1").arg(i++));
        b->setFont(verdana);
        b->setToolTip(
            QStringLiteral("Search %1 for the text in the address box").arg(engine.caption));
        twips::place(b, this, engineLeft, 180, 1260, 435);
        engineLeft += 1320;
        // The setting key, not its value, is captured: the pattern is read at click time, so a
        // change in the settings takes effect on the next click.
        const Setting key = engine.setting;
        connect(b, &QPushButton::clicked, this, [this, key] {
            const QString typed = m_address->currentText().trimmed();
            // An address in the box is the page shown, not a search text.
            const QString text = typed.contains(QStringLiteral("://")) ? QString() : typed;
            navigate(watcherSearchAddress(m_settings->value(key), text));
        });
    }
}

void WatcherWindow::buildAddressRow() {
    m_addressRow = new QFrame(centralWidget());
    m_addressRow->setObjectName(QStringLiteral("Frame1"));
    twips::place(m_addressRow, this, -60, 540, 11055, 555);
    m_urlLabel = makeLabel(m_addressRow, QStringLiteral("Label3"), QStringLiteral("URL:"));
    twips::place(m_urlLabel, this, 120, 220, 495, 255);
    m_address = new QComboBox(m_addressRow);
    m_address->setObjectName(QStringLiteral("text1"));
    m_address->setEditable(true);
    // Typed or visited addresses are never added to the drop-down list.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setCompleter(nullptr); // the typed address is taken as typed
    twips::place(m_address, this, 540, 180, 5415, 315);
    m_goButton = makeButton(m_addressRow, QStringLiteral("Command1"),
                            QStringLiteral("Navigate to the current url!"));
    m_goButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    twips::place(m_goButton, this, 6000, 180, 735, 315);
    connect(m_goButton, &QToolButton::clicked, this, &WatcherWindow::enterAddress);
    // The Enter keys (main and keypad).
    m_address->installEventFilter(this);
    // An editable combo box passes its keys to its line edit, so both get the filter that
    // eventFilter uses for the Enter keys.
    m_address->lineEdit()->installEventFilter(this);
    // An entry picked from the drop-down list.
    connect(m_address, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // A negative index is ignored; otherwise the box's current text is loaded, as the Go
        // button does.
        if (index >= 0)
            navigate(m_address->currentText());
    });
}

void WatcherWindow::buildLists() {
    QWidget *area = centralWidget();
    m_registeredLabel = makeLabel(area, QStringLiteral("Label2"), QStringLiteral("Registered:"));
    twips::place(m_registeredLabel, this, 60, 1260, 2955, 255);
    m_registered = new QListWidget(area);
    m_registered->setObjectName(QStringLiteral("List2"));
    twips::place(m_registered, this, 60, 1500, 2895, 3375);
    // A double-click asks for the WHOIS record of the current item; nothing is emitted when there
    // is none.
    connect(m_registered, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_registered->currentItem())
            emit whoisRequested(m_registered->currentItem()->text());
    });

    const QString tip = QString::fromLatin1(kUnregisteredTip);
    m_unregisteredLabel =
        makeLabel(area, QStringLiteral("Label1"), QStringLiteral("Unregistered:"));
    m_unregisteredLabel->setToolTip(tip);
    twips::place(m_unregisteredLabel, this, 60, 4920, 2955, 255);
    m_unregistered = new QListWidget(area);
    m_unregistered->setObjectName(QStringLiteral("List1"));
    m_unregistered->setToolTip(tip);
    twips::place(m_unregistered, this, 60, 5160, 2895, 3765);
    connect(m_unregistered, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_unregistered->currentItem())
            emit whoisRequested(m_unregistered->currentItem()->text());
    });

    // 1 Unregistered, 2 Registered.
    for (int i : {1, 2}) {
        const double top = i == 1 ? 4920 : 1260;
        QToolButton *copy =
            makeButton(area, QStringLiteral("cmdCopy%1").arg(i), QStringLiteral("Copy List"));
        copy->setText(QStringLiteral("C"));
        twips::place(copy, this, 2400, top, 250, 250);
        // i is captured by value, so each button passes its own list number to copyList or
        // clearList.
        connect(copy, &QToolButton::clicked, this, [this, i] { copyList(i); });
        QToolButton *clear =
            makeButton(area, QStringLiteral("cmdClear%1").arg(i), QStringLiteral("Clear List"));
        clear->setText(QStringLiteral("X"));
        twips::place(clear, this, 2700, top, 250, 250);
        connect(clear, &QToolButton::clicked, this, [this, i] { clearList(i); });
    }
}

void WatcherWindow::buildBrowsers() {
    // m_frameBrowser first, so that m_browser covers it.
    m_frameBrowser = new WebBrowser(centralWidget());
    m_frameBrowser->setObjectName(QStringLiteral("WebBrowser2"));
    // This is a 2115-unit square. Because m_browser is created later as a sibling, it is drawn on
    // top.
    twips::place(m_frameBrowser, this, 5880, 3480, 2115, 2115);
    // A page that failed to load shows the browser's own error page: it is
    // never scanned.
    connect(m_frameBrowser, &WebBrowser::documentComplete, this, [this](bool ok) {
        // Clears the "Following Frame" text whether or not the frame page loaded.
        m_panels[1]->clear();
        if (ok)
            extractFrom(m_frameBrowser);
    });

    m_browser = new WebBrowser(centralWidget());
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setToolTip(QStringLiteral("Searching for unique .com, .net and .org domain names."));
    twips::place(m_browser, this, WatcherLayout::kBrowserLeft, WatcherLayout::kBrowserTop, 8175,
                 7695);
    connect(m_browser, &WebBrowser::documentComplete, this, [this](bool ok) {
        // Each new top-level page starts with no frames followed, so its frames load again even if
        // an earlier page followed them.
        m_followedFrames.clear();
        if (ok)
            extractFrom(m_browser);
    });
    // The link under the mouse is shown in the third panel; m_panels must already be built, or
    // this connects to a null label.
    connect(m_browser, &WebBrowser::statusTextChanged, m_panels[2], &QLabel::setText);
    connect(m_browser, &QWebEngineView::titleChanged, this, [this] {
        // Keeps the address box and the window caption in step with the shown page each time its
        // title changes.
        m_address->setEditText(m_browser->currentAddress());
        setWindowTitle(modBranding().productName + QStringLiteral(" - ") +
                       m_browser->locationName());
    });
    connect(&m_extractor, &PageExtractor::frameFound, this, [this](const QString &address) {
        // Each frame address is followed once per page the user opens: a
        // frameset that holds itself (or two that hold each other) would
        // otherwise load for ever.
        if (m_followedFrames.contains(address))
            return;
        m_followedFrames.insert(address);
        // The second panel shows the frame being loaded until m_frameBrowser finishes, when its
        // handler clears it.
        m_panels[1]->setText(QStringLiteral("Following Frame: ") + address);
        // When the frame page completes it is scanned in turn, which can report more frames; the
        // set above stops repeats.
        m_frameBrowser->navigate(address);
    });
}

void WatcherWindow::buildStatusBar() {
    // Equal stretch factors split the bar into three panels of the same width.
    m_panels = buildStatusPanels(statusBar(), {1, 1, 1});
}
