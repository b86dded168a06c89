#pragma once

#include <QRect>
#include <QWidget>
#include <cmath>

// Layout units of 1/1440 inch, converted with the screen's logical DPI.
namespace twips {

inline int toPixels(const QWidget *w, double units, bool vertical = false) {
    const double dpi = vertical ? w->logicalDpiY() : w->logicalDpiX();
    return int(std::lround(units * dpi / 1440.0));
}

inline double fromPixels(const QWidget *w, int pixels, bool vertical = false) {
    const double dpi = vertical ? w->logicalDpiY() : w->logicalDpiX();
    return pixels * 1440.0 / dpi;
}

// Places `child` at left, top, width by height layout units of `reference`.
inline void place(QWidget *child, const QWidget *reference, double left, double top, double width,
                  double height) {
    child->setGeometry(toPixels(reference, left), toPixels(reference, top, true),
                       toPixels(reference, width), toPixels(reference, height, true));
}

// Snaps a window whose outer size is below `minimum` layout units on a side:
// that side becomes `snap` units, rounded up to whole pixels so that it is not
// below the minimum again. Returns true when a side was too small (the resize
// that follows lays the window out); a maximised or full-screen window is left
// as it is.
inline bool snapToMinimum(QWidget *window, double minimum, double snap) {
    const QRect frame = window->frameGeometry();
    const bool narrow = fromPixels(window, frame.width()) < minimum;
    const bool low = fromPixels(window, frame.height(), true) < minimum;
    if (!narrow && !low)
        return false;
    const auto snapped = [window, snap](bool vertical) {
        const double dpi = vertical ? window->logicalDpiY() : window->logicalDpiX();
        return int(std::ceil(snap * dpi / 1440.0));
    };
    if (!window->isMaximized() && !window->isFullScreen())
        window->resize(
            narrow ? snapped(false) - (frame.width() - window->width()) : window->width(),
            low ? snapped(true) - (frame.height() - window->height()) : window->height());
    return true;
}

} // namespace twips
