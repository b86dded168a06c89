#pragma once

#include <QScreen>
#include <QWidget>

// Moves a window to the middle of the screen it is on.
inline void centerOnScreen(QWidget *window) {
    if (QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
