#include "gui/sources/ListBuilderWindow.h"

#include "core/sources/SearchTypes.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WebBrowser.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>

ListBuilderWindow::ListBuilderWindow(const WorkingFolder &folder, const SearchEngineHosts &hosts,
                                     QWidget *noticeParent)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_folder(folder), m_hosts(hosts), m_noticeParent(noticeParent) {
    setObjectName(QStringLiteral("Form3"));
    // The window goes when it closes: by the user, or itself once the check
    // of its list has started.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("List Builder - Finding domain names..."));
    setFixedSize(twips::toPixels(this, 11100), twips::toPixels(this, 8610, true));
    centerOnScreen(this);

    m_browser = new WebBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setToolTip(QStringLiteral("Searching for unique .com, .net and .org domain names."));
    twips::place(m_browser, this, 0, 0, 11115, 8175);
    connect(m_browser, &WebBrowser::documentComplete, this, &ListBuilderWindow::onDocumentComplete);

    m_progress = new QLineEdit(QStringLiteral("Status..."), this);
    m_progress->setObjectName(QStringLiteral("Text1"));
    m_progress->setToolTip(
        QStringLiteral("This shows the number of unique .com, .org and .net domain names found."));
    m_progress->setEnabled(false);
    twips::place(m_progress, this, 0, 8280, 11115, 315);
}

ListBuilderWindow::~ListBuilderWindow() {
    // The notice must not start a check once this window is gone.
    if (m_notice) {
        m_notice->disconnect(this);
        delete m_notice;
    }
}

bool ListBuilderWindow::start(const SearchRequest &request) {
    SearchEngine engine;
    if (!searchEngineForCaption(request.caption, &engine))
        return false;
    m_build = std::make_unique<ListBuild>(engine, request.text, request.targetCount, m_hosts);
    m_browser->navigate(m_build->pageAddress());
    return true;
}

void ListBuilderWindow::onDocumentComplete(bool ok) {
    if (!m_build || m_build->finished() || m_cancelled)
        return;
    // A page whose text is still on its way: its harvest moves the build on,
    // which settles this event too. No two harvests run at once.
    if (m_reading)
        return;
    // A page that failed to load shows the browser's own error page: it is
    // never scanned, and counts as a page without results.
    if (!ok) {
        harvest(QString());
        return;
    }
    m_reading = true;
    // The browser may answer from its own destructor, after this window's:
    // the token has expired by then, and the answer is dropped.
    m_browser->readBodyHtml([this, alive = std::weak_ptr<char>(m_alive)](const QString &page) {
        if (alive.expired())
            return;
        m_reading = false;
        harvest(page);
    });
}

void ListBuilderWindow::harvest(const QString &page) {
    if (m_cancelled || m_build->finished())
        return;
    const bool more = m_build->harvestPage(page);
    m_progress->setText(QStringLiteral("Extracted %1 unique domain names (.com, .net).")
                            .arg(m_build->foundCount()));
    if (more)
        m_browser->navigate(m_build->pageAddress());
    else
        finishBuild();
}

void ListBuilderWindow::finishBuild() {
    const qint64 entries = m_build->writeList(m_folder);
    const QString caption = searchTypeCaption(m_build->engine());
    const SourceList list{caption, m_folder.path(searchTypeByCaption(caption)->listFile), entries};
    const int found = m_build->foundCount();
    m_progress->setText(QStringLiteral("Finished! Extracted %1 domain names.").arg(found));
    m_browser->stopLoading();
    hide();

    // The check starts once the user has closed the notice; the notice holds
    // the program's windows, but not its event loop, while it is open.
    m_notice = new QMessageBox(
        QMessageBox::Information, windowTitle(),
        QStringLiteral("List of %1 unique domains was created successfully!").arg(found),
        QMessageBox::Ok, m_noticeParent);
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    m_notice->setWindowModality(Qt::ApplicationModal);
    connect(m_notice, &QMessageBox::finished, this, [this, list] {
        emit listWritten(list);
        close();
    });
    m_notice->show();
}

void ListBuilderWindow::closeEvent(QCloseEvent *event) {
    if (m_build && !m_build->finished()) {
        m_cancelled = true;
        m_browser->stopLoading();
    }
    QWidget::closeEvent(event);
}
