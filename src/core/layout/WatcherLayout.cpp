/*
 * Derives the watcher's stretching sizes by subtracting fixed design places and margins from the
 * outer size. For example, w = 9000 gives status panels 2950 wide.
 */
#include "core/layout/WatcherLayout.h"

WatcherLayout WatcherLayout::compute(double w, double h, double statusHeight) {
    WatcherLayout l;
    l.frameWidth = w;
    l.panelWidth = w / 3 - 50;
    l.browserWidth = w - kBrowserLeft - 250;
    l.listHeight = h - kUnregisteredTop - statusHeight - 800;
    l.browserHeight = h - kBrowserTop - statusHeight - 400;
    l.addressWidth = w - kAddressLeft - kGoWidth - 250;
    l.goLeft = l.addressWidth + kAddressLeft + 100;
    return l;
}
