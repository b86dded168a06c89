#include "core/layout/MainLayout.h"

#include <cmath>

MainLayout MainLayout::compute(double w, double h, double statusHeight) {
    MainLayout l;
    const double column = w / 5;
    l.frameWidth = w + 200;
    l.websiteWidth = std::fabs(l.frameWidth - kWebsiteLeft - 200);
    l.panelWidths = {w / 4, w / 4, w / 2};
    l.listWidth = column - 250;
    // Left to right the columns are High (3), Mid (4), Low (1), Registered (2),
    // Saved (5): gaps of 75 between the free-name lists, 300 after them.
    l.listLeft[3] = 125;
    l.listLeft[4] = l.listLeft[3] + l.listWidth + 75;
    l.listLeft[1] = l.listLeft[4] + l.listWidth + 75;
    l.listLeft[2] = l.listLeft[1] + l.listWidth + 300;
    l.listLeft[5] = l.listLeft[2] + l.listWidth + 300;
    l.listHeight = h - kListTop - statusHeight - 1000;
    for (int k = 1; k <= 5; ++k) {
        l.copyLeft[k] = l.listLeft[k];
        l.clearLeft[k] = l.copyLeft[k] + kButtonWidth + 25;
    }
    l.labelWidth = l.listWidth;
    return l;
}
