#include "core/layout/MainLayout.h"

#include <cmath>

MainLayout MainLayout::compute(double w, double h, double statusHeight) {
    MainLayout l;
    const double column = w / 5;
    l.frameWidth = w + 200;
    l.websiteWidth = std::fabs(l.frameWidth - kWebsiteLeft - 200);
    l.panelWidths = {w / 4, w / 4, w / 2};
    l.listWidth = column - 250;
    // Left to right the columns are High, Mid, Low, Registered, Saved: gaps of
    // 75 between the free-name lists, 300 after them.
    const double gapBefore[kColumns] = {0, 75, 75, 300, 300};
    l.listLeft[0] = 125;
    for (std::size_t k = 1; k < kColumns; ++k)
        l.listLeft[k] = l.listLeft[k - 1] + l.listWidth + gapBefore[k];
    l.listHeight = h - kListTop - statusHeight - 1000;
    for (std::size_t k = 0; k < kColumns; ++k) {
        l.copyLeft[k] = l.listLeft[k];
        l.clearLeft[k] = l.copyLeft[k] + kButtonWidth + 25;
    }
    l.labelWidth = l.listWidth;
    return l;
}
