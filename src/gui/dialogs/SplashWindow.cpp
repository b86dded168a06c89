/*
 * Shows a frameless, always-on-top splash window in the highlight colours, with the product name
 * as large text and centred on the screen. A repeating timer drives onTick(). On its seventh
 * timeout the window stops the timer, runs the open-main callback and closes, and WA_DeleteOnClose
 * then deletes it.
 */
#include "gui/dialogs/SplashWindow.h"

#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

SplashWindow::SplashWindow(const QString &productName, std::function<void()> openMain, int tickMs,
                           QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_openMain(std::move(openMain)), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    // The background takes the active Highlight colour and the text the HighlightedText colour, so
    // the splash follows the platform palette.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    resize(twips::toPixels(this, 7140), twips::toPixels(this, 4710, true));

    // Image1: the product's picture, drawn as its name.
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAlignment(Qt::AlignCenter);
    // The name is HTML-escaped because the label renders this string as rich text.
    image->setText(QStringLiteral("<div style='font-size:40pt; font-weight:bold'>%1</div>"
                                  "<div style='font-size:13pt'>finds the .com and .net names "
                                  "nobody has taken yet</div>")
                       .arg(productName.toHtmlEscaped()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image);

    centerOnScreen(this);

    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::onTick);
    m_timer->start();
}

void SplashWindow::onTick() {
    // m_ticks counts the timeouts before this one, so it is 0 at the first and this branch runs on
    // the seventh: 3.5 s at the default 500 ms.
    if (m_ticks == 6) {
        m_timer->stop();
        if (m_openMain)
            m_openMain();
        close();
    }
    ++m_ticks;
}
