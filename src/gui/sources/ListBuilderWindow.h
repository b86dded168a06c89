#pragma once

#include "core/sources/ListBuild.h"
#include "core/sources/SourceList.h"
#include "core/util/WorkingFolder.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLineEdit;
class QMessageBox;
class WebBrowser;

// The list builder ("List Builder - Finding domain names..."): loads the
// result pages of a search in its browser, harvests each completed page, and
// at the end writes the list and reports its size; once the user has closed
// that notice it hands the list on to be checked, and closes.
//
// Closing the window before the build ends cancels it: nothing is written and
// no check starts.
class ListBuilderWindow : public QWidget {
    Q_OBJECT
public:
    // `noticeParent` (the main window) holds the notice at the end.
    ListBuilderWindow(const WorkingFolder &folder, const SearchEngineHosts &hosts,
                      QWidget *noticeParent = nullptr);
    ~ListBuilderWindow() override;

    // Starts a build for the search, loading the first result page. False
    // (and nothing loaded) when the search type is not a search engine's.
    bool start(const SearchRequest &request);
    const ListBuild *build() const { return m_build.get(); }

signals:
    // The list was written and the notice closed: its check should start.
    void listWritten(const SourceList &list);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onDocumentComplete(bool ok);
    void harvest(const QString &page);
    void finishBuild();

    WorkingFolder m_folder;
    SearchEngineHosts m_hosts;
    QPointer<QWidget> m_noticeParent;
    std::unique_ptr<ListBuild> m_build;
    bool m_reading = false; // a page's text is on its way to the harvest
    bool m_cancelled = false;
    QPointer<QMessageBox> m_notice;
    WebBrowser *m_browser = nullptr; // WebBrowser1
    QLineEdit *m_progress = nullptr; // Text1: how many names were found
    // Lives exactly as long as this window's members: page reads check it.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
