/*
 * Wraps QWebEngineView for the program's windows. It forwards loadFinished as documentComplete and
 * link hovering as status text, adds a home page, and reads the page body through an asynchronous
 * script.
 */
#include "gui/widgets/WebBrowser.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

WebBrowser::WebBrowser(QWidget *parent) : QWebEngineView(parent) {
    connect(this, &QWebEngineView::loadFinished, this, &WebBrowser::documentComplete);
    connect(page(), &QWebEnginePage::linkHovered, this, &WebBrowser::statusTextChanged);
}

void WebBrowser::navigate(const QString &address) {
    // Bare text such as "example.com" becomes an http address; an address that is not valid is
    // dropped and nothing loads.
    const QUrl url = QUrl::fromUserInput(address);
    if (url.isValid())
        load(url);
}

void WebBrowser::goBack() {
    back();
}
void WebBrowser::goForward() {
    forward();
}

void WebBrowser::goHome() {
    // With no home page set, Home does nothing.
    if (!m_home.isEmpty())
        navigate(m_home);
}

void WebBrowser::refresh() {
    reload();
}
void WebBrowser::stopLoading() {
    stop();
}

QString WebBrowser::currentAddress() const {
    return url().toString();
}
QString WebBrowser::locationName() const {
    return title();
}

// m_alive is a member, so it is destroyed before the QWebEngineView base destructor runs; a
// callback arriving later finds the weak pointer expired.
void WebBrowser::readBodyHtml(std::function<void(const QString &)> done) {
    // A QPointer to this browser would still be set while the view's destructor
    // runs the pending callbacks; the token expires before that.
    page()->runJavaScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
                          QWebEngineScript::ApplicationWorld,
                          [alive = std::weak_ptr<char>(m_alive), done](const QVariant &result) {
                              // A missing done is also skipped; the script yields '' when the
                              // document has no body.
                              if (!alive.expired() && done)
                                  done(result.toString());
                          });
}
