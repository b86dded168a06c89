#pragma once

#include "core/check/WhoisLookup.h"
#include "core/session/CheckSession.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/NoticeWindow.h"
#include "gui/dialogs/WebsiteWindow.h"
#include "gui/dialogs/WhoisWindow.h"
#include "gui/main/MainWindow.h"
#include "gui/sources/ListBuilderWindow.h"
#include "gui/sources/NameCreatorWindow.h"
#include "gui/watcher/WatcherWindow.h"

#include <QObject>
#include <QPointer>

// Owns the program's check session and its windows: opens the main window on
// the session after the splash, opens the other windows when the main window
// asks for them, and closes them all when the main window closes.
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    ProgramWindows(const WorkingFolder &folder, SettingsStore *settings, QObject *parent = nullptr);
    ~ProgramWindows() override;

    // Creates, loads and shows the main window, maximised.
    void openMainWindow();
    MainWindow *mainWindow() const { return m_main; }
    CheckSession *session() { return &m_session; }

    // The other windows, each opened without blocking.
    void showHelpWindow();
    void showWebsiteWindow();
    // Closes the WHOIS information window if it is open and opens it anew
    // for `name`, so each opening runs a fresh lookup.
    void showWhoisWindow(const QString &name);
    // The notice that the lists overflowed; one window however many overflows.
    void showOverflowNotice();
    // The page watcher ("Browse for names"): opened maximised on its home
    // page, or brought forward when it is open.
    void showWatcherWindow();
    // The domain name creator ("Generate names"), brought forward when open.
    void showCreatorWindow();
    // The list builder ("Search"): starts a build, or only brings the window
    // forward while one is under way.
    void showListBuilder();
    // How long the WHOIS information window waits for the server.
    void setWhoisTimeout(int ms) { m_whoisTimeoutMs = ms; }
    // Text appended to the main window's title (" — answers from the local
    // simulator" in the demo); set before openMainWindow().
    void setMainTitleNote(const QString &note) { m_mainTitleNote = note; }
    // A note for the main window's status bar once it opens (a lock of the
    // working folder left behind and taken over).
    void setStartupNote(const QString &note) { m_startupNote = note; }

    NoticeWindow *noticeWindow() const { return m_notice; }
    HelpWindow *helpWindow() const { return m_help; }
    WebsiteWindow *websiteWindow() const { return m_website; }
    WhoisWindow *whoisWindow() const { return m_whois; }
    WatcherWindow *watcherWindow() const { return m_watcher; }
    NameCreatorWindow *creatorWindow() const { return m_creator; }
    ListBuilderWindow *listBuilderWindow() const { return m_builder; }

private:
    void closeOtherWindows();

    WorkingFolder m_folder;
    SettingsStore *m_settings;
    CheckSession m_session;
    QPointer<MainWindow> m_main;
    QPointer<NoticeWindow> m_notice;
    QPointer<HelpWindow> m_help;
    QPointer<WebsiteWindow> m_website;
    QPointer<WhoisWindow> m_whois;
    QPointer<WatcherWindow> m_watcher;
    QPointer<NameCreatorWindow> m_creator;
    QPointer<ListBuilderWindow> m_builder;
    int m_whoisTimeoutMs = WhoisLookup::kDefaultTimeoutMs;
    QString m_mainTitleNote;
    QString m_startupNote;
};
