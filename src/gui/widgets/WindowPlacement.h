#pragma once

#include "gui/widgets/Twips.h"

#include <QScreen>
#include <QWidget>

// Sets up one of the program's small fixed-size windows: its name, caption,
// kind (Qt::Dialog, or Qt::Tool for a tool-window border) with a title and a
// close button only, its client size in layout units, and deletion on close.
inline void setUpFixedWindow(QWidget *window, const QString &name, const QString &caption,
                             Qt::WindowType kind, double width, double height) {
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(twips::toPixels(window, width), twips::toPixels(window, height, true));
}

// Moves a window to the middle of the screen it is on.
inline void centerOnScreen(QWidget *window) {
    if (QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
