#include "gui/watcher/WatcherWindow.h"

#include "core/layout/WatcherLayout.h"
#include "core/util/Branding.h"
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

const char *const kUnregisteredTip = "These domain names have not been registered.";

// A flat tool button without text (a picture or a letter goes on it).
QToolButton *makeButton(QWidget *parent, const QString &name, const QString &tip) {
    QToolButton *button = makeToolButton(parent, name, QString(), tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

void WatcherWindow::buildButtonRow() {
    Frame2 = new QFrame(centralWidget());
    Frame2->setObjectName(QStringLiteral("Frame2"));
    twips::place(Frame2, this, -60, 0, 11055, 675);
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
    const QFont verdana = dialogFont();
    for (int i = 0; i < 9; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(engines[i].caption), Frame2);
        b->setObjectName(QStringLiteral("Command2_%1").arg(i));
        b->setFont(verdana);
        twips::place(b, this, engines[i].left, 180, 900, 435);
        connect(b, &QPushButton::clicked, this, [this, b] {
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

void WatcherWindow::buildBrowsers() {
    // WebBrowser2 first, so that WebBrowser1 covers it.
    WebBrowser2 = new WebBrowser(centralWidget());
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    twips::place(WebBrowser2, this, 5880, 3480, 2115, 2115);
    connect(WebBrowser2, &WebBrowser::documentComplete, this, [this] {
        m_panels[1]->clear();
        extractFrom(WebBrowser2);
    });

    WebBrowser1 = new WebBrowser(centralWidget());
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setToolTip(
        QStringLiteral("Searching for unique .com, .net and .org domain names."));
    twips::place(WebBrowser1, this, WatcherLayout::kBrowserLeft, WatcherLayout::kBrowserTop, 8175,
                 7695);
    connect(WebBrowser1, &WebBrowser::documentComplete, this, [this] {
        m_followedFrames.clear();
        extractFrom(WebBrowser1);
    });
    connect(WebBrowser1, &WebBrowser::statusTextChanged, m_panels[2], &QLabel::setText);
    connect(WebBrowser1, &QWebEngineView::titleChanged, this, [this] {
        text1->setEditText(WebBrowser1->currentAddress());
        setWindowTitle(modBranding().productName + QStringLiteral(" - ") +
                       WebBrowser1->locationName());
    });
    connect(&m_extractor, &PageExtractor::frameFound, this, [this](const QString &address) {
        // Each frame address is followed once per page the user opens: a
        // frameset that holds itself (or two that hold each other) would
        // otherwise load for ever.
        if (m_followedFrames.contains(address))
            return;
        m_followedFrames.insert(address);
        m_panels[1]->setText(QStringLiteral("Following Frame: ") + address);
        WebBrowser2->navigate(address);
    });
}

void WatcherWindow::buildStatusBar() {
    m_panels = buildStatusPanels(statusBar(), {1, 1, 1});
}
