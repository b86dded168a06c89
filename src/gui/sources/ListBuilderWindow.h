#pragma once

#include "core/util/WorkingFolder.h"
#include "core/sources/ListBuild.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class MainWindow;
class QLineEdit;
class QMessageBox;
class WebBrowser;

// The list builder ("List Builder - Finding domain names..."): loads the
// result pages of the main window's search in its browser, harvests each
// completed page, and at the end writes the list, reports its size and starts
// its check on the main window; then it closes.
//
// Closing the window before the build ends cancels it: nothing is written and
// no check starts.
class ListBuilderWindow : public QWidget {
    Q_OBJECT
public:
    explicit ListBuilderWindow(MainWindow *main, QWidget *parent = nullptr);
    ~ListBuilderWindow() override;

    // Starts a build from the main window's search string, wanted number and
    // search type, loading the first result page. False (and nothing loaded)
    // when the search type is not a search engine's.
    bool start();
    const ListBuild *build() const { return m_build.get(); }

    WebBrowser *WebBrowser1 = nullptr;
    QLineEdit *Text1 = nullptr; // progress

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onDocumentComplete(bool ok);
    void harvest(const QString &page);
    void finishBuild();

    QPointer<MainWindow> m_main;
    WorkingFolder m_folder;
    std::unique_ptr<ListBuild> m_build;
    bool m_reading = false; // a page's text is on its way to the harvest
    bool m_cancelled = false;
    QPointer<QMessageBox> m_notice;
    // Lives exactly as long as this window's members: page reads check it.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
