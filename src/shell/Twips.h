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

} // namespace twips
