#include "gui/dialogs/WebsiteWindow.h"

#include "core/util/Branding.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WebBrowser.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QVBoxLayout>

// Builds a window, deleted when closed, whose only child is a WebBrowser that fills it with no
// margins and is pointed at the branding's web address.
WebsiteWindow::WebsiteWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmWebsite"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twips::toPixels(this, 4680), twips::toPixels(this, 3195, true));
    // One Branding value supplies both the title and the page that is loaded, so the window is
    // titled with the address it opens.
    const Branding brand = modBranding();
    setWindowTitle(brand.webAddress);
    setWindowIcon(applicationIcon());

    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The browser fills the window at every size; when minimised it keeps
    // its size.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    WebBrowser1->navigate(brand.webAddress);
}
