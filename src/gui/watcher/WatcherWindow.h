#pragma once

#include "core/results/Classification.h"
#include "core/util/WorkingFolder.h"
#include "core/watcher/PageExtractor.h"
#include "core/watcher/WatcherQueue.h"

#include <QMainWindow>
#include <QSet>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class ResultLists;
class SettingsStore;
class WebBrowser;

// The page watcher: a small web browser whose every loaded page is scanned for
// domain names (PageExtractor); the names found are checked in the order
// found, by a check run over the queue (WatcherQueue), and listed here under "Registered:" and
// "Unregistered:", and in the shared result lists of the main window.
//
// WebBrowser2 loads the frame pages of framesets; it lies behind WebBrowser1.
class WatcherWindow : public QMainWindow {
    Q_OBJECT
public:
    // The settings key of the page opened when the window loads, and its default.
    static const QString kHomePageKey; // "WatcherHomePage"
    static const QString kDefaultHomePage;

    WatcherWindow(const WorkingFolder &folder, SettingsStore *settings, ResultLists *results,
                  QWidget *parent = nullptr);

    // The load of the window: a fresh queue file, then the home page. The
    // caller shows the window maximised.
    void load();

    PageExtractor *extractor() { return &m_extractor; }
    WatcherQueue *queue() { return &m_queue; }
    QString statusPanelText(int panel) const;
    // The address of the page shown.
    QString pageAddress() const;
    // Navigates the visible browser (the address row and the search buttons).
    void navigate(const QString &address);

signals:
    // The WHOIS record of a name should be shown.
    void whoisRequested(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildButtonRow();
    void buildAddressRow();
    void buildLists();
    void buildBrowsers();
    void buildStatusBar();
    void connectQueue();
    void layoutWatcherWindow();
    void enterAddress();
    void copyList(int index);
    void clearList(int index);
    void extractFrom(WebBrowser *browser);
    void deleteQueueFile();

    WorkingFolder m_folder;
    SettingsStore *m_settings;
    ResultLists *m_results;
    PageExtractor m_extractor;
    WatcherQueue m_queue;
    std::array<QLabel *, 3> m_panels{};
    QSet<QString> m_followedFrames; // frame addresses followed for the current page
    // Lives exactly as long as this window's members: page reads check it.
    std::shared_ptr<char> m_alive = std::make_shared<char>();

    // The controls; their objectNames in comments.
    QFrame *m_buttonRow = nullptr;         // Frame2: navigation and search-engine buttons
    QFrame *m_addressRow = nullptr;        // Frame1
    QLabel *m_urlLabel = nullptr;          // Label3
    QComboBox *m_address = nullptr;        // text1
    QToolButton *m_goButton = nullptr;     // Command1
    QLabel *m_registeredLabel = nullptr;   // Label2
    QListWidget *m_registered = nullptr;   // List2
    QLabel *m_unregisteredLabel = nullptr; // Label1
    QListWidget *m_unregistered = nullptr; // List1
    WebBrowser *m_browser = nullptr;       // WebBrowser1
    WebBrowser *m_frameBrowser = nullptr;  // WebBrowser2, behind WebBrowser1
};
