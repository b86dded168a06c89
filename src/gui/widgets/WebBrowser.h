#pragma once

#include <QWebEngineView>
#include <functional>
#include <memory>

// The embedded web browser the windows hold: navigate, history, home page,
// stop, and the events the program relies on (document complete, title and
// status text changes). The page text is read from the body of the current
// top-level document; for a frameset page that body is the frameset, holding
// the frame tags.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);

    void navigate(const QString &address);
    void goBack();
    void goForward();
    void goHome();
    void refresh();
    void stopLoading();

    void setHomePage(const QString &address) { m_home = address; }

    // The address and the title of the current page.
    QString currentAddress() const;
    QString locationName() const;

    // Reads the inner HTML of the current top-level document's body; `done`
    // gets it later (empty text when the page has no body). Safe if the
    // browser is destroyed first: `done` is then never called.
    void readBodyHtml(std::function<void(const QString &)> done);

signals:
    // A page finished loading (successfully or not).
    void documentComplete(bool ok);
    void statusTextChanged(const QString &text);

private:
    QString m_home;
    // Expires with this browser's members, before the view is torn down.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
