#pragma once

#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/util/Branding.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"

#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMimeData;
class QPushButton;
class QToolButton;

// The main window: the search-type strip at the top, the five result columns
// with their captions and Copy/Clear buttons, the three-panel status bar and
// the File, Edit, Tools and Help menus. It reads its controls and drives the
// core objects (check run, result lists); what those report is shown here.
//
// The list commands (copy, clear, Saved Domains, double-click) are in
// MainListCommands.cpp, the menus in MainMenus.cpp.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const WorkingFolder &folder, SettingsStore *settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence of the window (caption, help window when wanted,
    // working files, status bar, saved names, folders); the caller then shows
    // it maximised.
    void load();

    // What the search-type list and the Start/Stop buttons run.
    void selectSearchType();
    void startRun();
    void stopRun();

    // Chooses the file of a "Custom List"; replaceable so tests never block on
    // a dialog. Returns "" when cancelled.
    void setListFileChooser(std::function<QString(const QString &startFolder)> chooser) {
        m_chooseListFile = std::move(chooser);
    }

    // The list commands, by list number.
    void copyList(ListNumber list);
    void clearList(ListNumber list);
    // The Edit and Tools menu commands, by item index.
    void editItem(int index);
    void toolsItem(int index);

    // Saved Domains: filled from Remembered.txt at start-up; the file is
    // rewritten after every drop.
    void loadSavedNames();
    void saveSavedNames();
    // A drop on Saved Domains: appends the entries that the drag text names
    // from the free-name list clicked last, then rewrites Remembered.txt.
    void dropOnSavedDomains(const QMimeData *data);
    // The free-name list clicked last (1, 3 or 4); 0 before any.
    int dragSourceList() const { return m_dragSourceList; }

    QString listPath() const { return m_listPath; }
    const WorkingFolder &folder() const { return m_folder; }
    SettingsStore *settings() { return m_settings; }
    ResultLists *results() { return &m_results; }
    CheckRun *checkRun() { return &m_run; }
    QString statusPanelText(int panel) const;

    // Controls, named as their objectName.
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLineEdit *txtWordNum = nullptr;
    QLineEdit *txtWordMax = nullptr;
    QLineEdit *txtSearch = nullptr;
    QToolButton *cmdCreate = nullptr;
    QToolButton *cmdDoSearch = nullptr;
    QToolButton *Command3 = nullptr;
    QPushButton *cmdWebsite = nullptr;
    QLabel *Label6 = nullptr, *wLabel1 = nullptr, *wLabel2 = nullptr, *sLabel1 = nullptr,
           *SLabel2 = nullptr;
    QFrame *Frame1 = nullptr;
    std::array<QListWidget *, 6> lists{};   // List1..List5 by list number
    std::array<QLabel *, 6> labels{};       // Label1..Label5
    std::array<QToolButton *, 6> cmdCopy{}; // by list number
    std::array<QToolButton *, 6> cmdClear{};
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuTools = nullptr, *mnuHelp = nullptr;
    std::array<QAction *, 1> mnuFileItem{};
    std::array<QAction *, 10> mnuEditItem{};
    std::array<QAction *, 9> mnuToolsItem{};
    std::array<QAction *, 1> mnuHelpItem{};

signals:
    // Search types whose windows come from elsewhere.
    void creatorRequested();
    void pageWatcherRequested();
    void listBuilderRequested();
    void websiteRequested();
    // The help window should open (start-up with "showHelp" on, Help menu).
    void helpRequested();
    // The WHOIS record of a name should be shown.
    void whoisRequested(const QString &name);
    // The window is closing: the program's other windows close with it.
    void closing();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopStrip();
    void buildColumns();
    void buildStatusBar();
    void buildMenus();
    void openWhoisForCurrent(QListWidget *list);
    void layoutMainWindow();
    void showStartRow(bool visible);
    void showSearchRow(bool visible);
    void clampStartNumber();
    void setStartNumber(const QString &text);
    void onRunStopped();
    void showMessage(const QString &title, const QString &text);

    WorkingFolder m_folder;
    SettingsStore *m_settings;
    Branding m_brand;
    ResultLists m_results;
    CheckRun m_run;
    QString m_listPath;
    std::array<QLabel *, 3> m_panels{};
    std::function<QString(const QString &)> m_chooseListFile;
    int m_dragSourceList = 0;
};
