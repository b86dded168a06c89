#include "app/ProgramWindows.h"

#include "core/check/WhoisEndpoint.h"
#include "core/history/HistoryRecorder.h"
#include "core/util/Branding.h"
#include "gui/main/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ProgramWindows::ProgramWindows(const WorkingFolder &folder, SettingsStore *settings,
                               QObject *parent)
    : QObject(parent), m_folder(folder), m_settings(settings), m_session(folder, settings) {
    connect(&m_session, &CheckSession::overflowed, this, &ProgramWindows::showOverflowNotice);
}

ProgramWindows::~ProgramWindows() {
    closeOtherWindows();
    // Closed windows wait for the event loop to delete them; it has ended.
    delete m_website; // before the application: it holds a browser
    delete m_watcher; // so does the page watcher
    delete m_builder; // and the list builder
    delete m_creator;
    delete m_help; // a top-level window of its own
    delete m_main;
}

namespace {
void bringToFront(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void ProgramWindows::openMainWindow() {
    m_main = new MainWindow(&m_session);
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_main, &MainWindow::closing, this, &ProgramWindows::closeOtherWindows);
    connect(m_main, &MainWindow::helpRequested, this, &ProgramWindows::showHelpWindow);
    connect(m_main, &MainWindow::websiteRequested, this, &ProgramWindows::showWebsiteWindow);
    connect(m_main, &MainWindow::whoisRequested, this, &ProgramWindows::showWhoisWindow);
    connect(m_main, &MainWindow::pageWatcherRequested, this, &ProgramWindows::showWatcherWindow);
    connect(m_main, &MainWindow::creatorRequested, this, &ProgramWindows::showCreatorWindow);
    connect(m_main, &MainWindow::listBuilderRequested, this, &ProgramWindows::showListBuilder);
    m_main->load();
    if (!m_mainTitleNote.isEmpty())
        m_main->setWindowTitle(m_main->windowTitle() + m_mainTitleNote);
    if (!m_startupNote.isEmpty())
        m_main->showStatusNote(m_startupNote.left(1).toUpper() + m_startupNote.mid(1) +
                               QLatin1Char('.'));
    // Without a window manager a maximise request does nothing: fill the
    // screen ourselves first.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    // The help window asked for at start-up opened first: it goes in front of
    // the main window, now and once the window system has shown that one.
    if (m_help) {
        bringToFront(m_help);
        QTimer::singleShot(0, m_help, [help = m_help] { bringToFront(help); });
    }
}

void ProgramWindows::closeOtherWindows() {
    // Every other window the program opened closes here, in this order:
    // Form2, Form3, Form5, Form8, frmMake, frmSplash, frmWebsite, frmWhois.
    const auto closeWindow = [](QWidget *window) {
        if (window)
            window->close();
    };
    closeWindow(m_notice);
    closeWindow(m_builder);
    closeWindow(m_watcher);
    closeWindow(m_help);
    closeWindow(m_creator);
    closeWindow(m_website);
    closeWindow(m_whois);
}

void ProgramWindows::showHelpWindow() {
    if (m_help) {
        bringToFront(m_help);
        return;
    }
    // An ordinary top-level window: the main window can come in front of it.
    auto *help = new HelpWindow(HelpWindow::helpFilePath(m_folder), m_settings);
    if (!help->load())
        return; // the help file is missing: the window said so and closed
    m_help = help;
    help->show();
}

void ProgramWindows::showWebsiteWindow() {
    if (!m_website)
        m_website = new WebsiteWindow;
    m_website->showMaximized();
    bringToFront(m_website);
}

void ProgramWindows::showWhoisWindow(const QString &name) {
    if (m_whois) {
        m_whois->close();
        delete m_whois; // its lookup ends here: nothing of it reaches the new window
    }
    m_whois = new WhoisWindow(name, WhoisEndpoint::parse(m_settings->whoisHost()), m_whoisTimeoutMs,
                              m_main);
    m_whois->show();
}

void ProgramWindows::showOverflowNotice() {
    if (!m_notice)
        m_notice = new NoticeWindow(modBranding().productName, m_main);
    bringToFront(m_notice);
}

void ProgramWindows::showWatcherWindow() {
    if (m_watcher) {
        bringToFront(m_watcher);
        return;
    }
    m_watcher = new WatcherWindow(m_folder, m_settings, m_session.results());
    // One pacing per server for both windows' runs.
    m_watcher->queue()->setPacingBook(m_session.run()->pacingBook());
    // Its names go into the same history, under the page shown when each is
    // decided, and a name taken not long ago is not asked again.
    HistoryRecorder::attach(m_watcher->queue()->checkRun(), m_session.history(),
                            HistoryRecorder::reuseDays(*m_settings),
                            [watcher = QPointer<WatcherWindow>(m_watcher)]() -> QString {
                                const QString page = watcher ? watcher->pageAddress() : QString();
                                return page.isEmpty() ? QStringLiteral("page watcher")
                                                      : QStringLiteral("page watcher: ") + page;
                            });
    m_watcher->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_watcher, &WatcherWindow::whoisRequested, this, &ProgramWindows::showWhoisWindow);
    m_watcher->load();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_watcher->setGeometry(screen->availableGeometry());
    m_watcher->showMaximized();
}

void ProgramWindows::showCreatorWindow() {
    if (m_creator) {
        bringToFront(m_creator);
        return;
    }
    m_creator = new NameCreatorWindow(m_main);
    m_creator->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_creator, &NameCreatorWindow::listWritten, m_main, &MainWindow::runSourceList);
    m_creator->show();
}

void ProgramWindows::showListBuilder() {
    if (m_builder) {
        bringToFront(m_builder);
        return;
    }
    auto *builder =
        new ListBuilderWindow(m_folder, SearchEngineHosts::fromSettings(*m_settings), m_main);
    connect(builder, &ListBuilderWindow::listWritten, m_main, &MainWindow::runSourceList);
    if (!builder->start(m_main->searchRequest())) {
        delete builder;
        return;
    }
    m_builder = builder;
    builder->show();
}
