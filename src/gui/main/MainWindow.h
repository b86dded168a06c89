#pragma once

#include "core/check/CheckRun.h"
#include "core/results/ResultLists.h"
#include "core/session/CheckSession.h"
#include "core/sources/SourceList.h"
#include "core/util/Branding.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QProgressBar;
class QPushButton;
class QToolButton;
class ResultListWidget;
class ZoneWindow;

// The main window: the search-type strip at the top, the five result columns
// with their captions and Copy/Clear buttons, the three-panel status bar and
// the File, Edit, Tools and Help menus. It reads its controls and drives the
// check session it is given (check run, result lists); what those report is
// shown here.
// Other windows talk to it through the methods below, never through its
// controls; tests find the controls by their objectName.
//
// The list commands (copy, clear, Saved Domains, double-click) are in
// MainListCommands.cpp, the menus in MainMenus.cpp, the search controls and
// the run in MainSearchControls.cpp.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `session` outlives the window; its folder and settings are the window's.
    explicit MainWindow(CheckSession *session, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence of the window (caption, help window when wanted,
    // working files, status bar, saved names, folders); the caller then shows
    // it maximised.
    void load();

    // Shows `caption` in the search-type list and readies it, as choosing it
    // there does.
    void chooseSearchType(const QString &caption);
    // What the search-type list and the Start/Stop buttons run.
    void selectSearchType();
    void startRun();
    void stopRun();
    bool isCheckRunning() const { return m_run.isRunning(); }
    // The search the list builder should run: the search type, the search
    // string and the number of names wanted.
    SearchRequest searchRequest() const;
    // A source window wrote `list`: unless a check runs, the window reads it
    // (choosing its search type again when another one is shown), shows its
    // entry count and start number 1, and starts its check.
    void runSourceList(const SourceList &list);

    // Chooses the file of a "Custom List"; replaceable so tests never block on
    // a dialog. Returns "" when cancelled.
    void setListFileChooser(std::function<QString(const QString &startFolder)> chooser) {
        m_chooseListFile = std::move(chooser);
    }

    // Chooses the file "Save selected as…" writes; replaceable like the list
    // chooser. Returns "" when cancelled.
    void setSaveFileChooser(std::function<QString(const QString &startFolder)> chooser) {
        m_chooseSaveFile = std::move(chooser);
    }
    // Answers the question asked before a list that holds names is cleared
    // (true: go on); replaceable so tests never wait on a question. Without
    // one, a message box asks, with "Don't ask again".
    void setConfirmer(std::function<bool(const QString &question)> confirmer) {
        m_confirm = std::move(confirmer);
    }

    // Chooses the zone file "Import zone file…" reads; replaceable like the
    // list chooser. Returns "" when cancelled.
    void setZoneFileChooser(std::function<QString(const QString &startFolder)> chooser) {
        m_chooseZoneFile = std::move(chooser);
    }
    // File → "Import zone file…": asks for a zone file and imports it in the
    // zone window, which also offers the names that left the zone for a check
    // (MainZoneImport.cpp).
    void importZoneFile();
    ZoneWindow *zoneWindow() const;

    void copyList(ResultList list);
    // Clears a list after asking (when it holds names). A free-name list's
    // profile file goes to the backups folder first; Saved Domains empties
    // Remembered.txt too. The Clear buttons start the counters again; the
    // Edit menu's items leave them (`restartCounter` false).
    void clearList(ResultList list, bool restartCounter = true);
    void clearLists(const QVector<ResultList> &lists, bool restartCounter);

    // Saved Domains: filled from Remembered.txt at start-up; the file is
    // rewritten at once after every drop, removal and clearing.
    void loadSavedNames();
    bool saveSavedNames();
    // Adds the names not saved yet (letter case ignored); returns how many.
    int addSavedNames(const QStringList &names);
    // A drop on Saved Domains: adds the entries that the drag names from the
    // free-name list it came from, then rewrites Remembered.txt.
    void dropOnSavedDomains(const QMimeData *data);
    // Writes names to a file the user chooses (context menu).
    void saveNamesAs(const QStringList &names);
    // Checks the names again as a list of their own (CheckAgain.txt in the
    // working folder), unless a check runs.
    void checkNamesAgain(const QStringList &names);
    // Readies the list file as a custom list and starts its check.
    void checkListFile(const QString &path, qint64 entryCount);
    // Removes the selected entries of Saved Domains (Delete key, context menu)
    // and rewrites Remembered.txt.
    void removeSelectedSavedNames();

    QString listPath() const { return m_listPath; }
    const WorkingFolder &folder() const { return m_folder; }
    SettingsStore *settings() { return m_settings; }
    CheckSession *session() { return m_session; }
    ResultLists *results() { return &m_results; }
    CheckRun *checkRun() { return &m_run; }
    QString statusPanelText(int panel) const;
    // Shows a note in status panel 3 until a run starts (a lock taken over
    // at start-up).
    void showStatusNote(const QString &note);
    // The list widget of a result list (objectName List1..List5).
    QListWidget *listWidget(ResultList list) const;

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
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopStrip();
    void buildColumns();
    void buildStatusBar();
    void buildMenus();
    void editItem(int index);
    void toolsItem(int index);
    void showAbout();
    void openWhoisForCurrent(QListWidget *list);
    void clearListsNow(const QVector<ResultList> &lists, bool restartCounter);
    void showCaptionTip(ResultList list);
    void confirm(const QString &question, std::function<void()> onYes);
    void showStartRow(bool visible);
    void showSearchRow(bool visible);
    void clampStartNumber();
    void setStartNumber(const QString &text);
    void onRunStarted(qint64 firstEntry, qint64 entryCount);
    void showRunProgress();
    // Shows `note` in panel 3 now, and again after the summary of the run.
    void tellDuringRun(const QString &note);
    void onRunStopped(bool endOfList);
    void showMessage(const QString &title, const QString &text);

    CheckSession *m_session;
    WorkingFolder m_folder;
    SettingsStore *m_settings;
    Branding m_brand;
    // The session's lists and run, shown and driven here.
    ResultLists &m_results;
    CheckRun &m_run;
    QString m_listPath;
    std::function<QString(const QString &)> m_chooseListFile;
    std::function<QString(const QString &)> m_chooseSaveFile;
    std::function<bool(const QString &)> m_confirm;
    std::function<QString(const QString &)> m_chooseZoneFile;
    QPointer<ZoneWindow> m_zoneWindow;

    // The top strip.
    QFrame *m_topStrip = nullptr;           // Frame1
    QLabel *m_searchTypeLabel = nullptr;    // Label6
    QComboBox *m_searchType = nullptr;      // Combo1
    QLabel *m_startLabel = nullptr;         // wLabel1
    QLineEdit *m_startNumber = nullptr;     // txtWordNum
    QLabel *m_ofLabel = nullptr;            // wLabel2
    QLineEdit *m_entryCount = nullptr;      // txtWordMax
    QLabel *m_searchTextLabel = nullptr;    // sLabel1
    QLineEdit *m_searchText = nullptr;      // txtSearch
    QLabel *m_getLabel = nullptr;           // SLabel2
    QComboBox *m_wantedCount = nullptr;     // Combo2
    QToolButton *m_searchButton = nullptr;  // cmdCreate
    QToolButton *m_startButton = nullptr;   // cmdDoSearch
    QToolButton *m_stopButton = nullptr;    // Command3
    QPushButton *m_websiteButton = nullptr; // cmdWebsite
    // The result columns, in display order.
    std::array<ResultListWidget *, kResultListCount> m_lists{};   // List1..List5
    std::array<QLabel *, kResultListCount> m_captions{};          // Label1..Label5
    std::array<QToolButton *, kResultListCount> m_copyButtons{};  // cmdCopy1..5
    std::array<QToolButton *, kResultListCount> m_clearButtons{}; // cmdClear1..5
    // The status bar.
    std::array<QLabel *, 3> m_panels{};
    QProgressBar *m_progress = nullptr;
    QLabel *m_speed = nullptr;
    QElapsedTimer m_runClock;
    qint64 m_runFirstEntry = 1;
    qint64 m_runEntryCount = 0;
    qint64 m_speedShownAt = 0; // m_runClock ms when names/s was last shown
    QStringList m_runNotes;    // what the summary repeats after its totals
};
