#pragma once

#include <QWidget>

class WebBrowser;

// The vendor web page window: one browser, filling the window, that opens the
// vendor's web address. Shown maximised.
class WebsiteWindow : public QWidget {
    Q_OBJECT
public:
    explicit WebsiteWindow(QWidget *parent = nullptr);

    WebBrowser *WebBrowser1 = nullptr;
};
