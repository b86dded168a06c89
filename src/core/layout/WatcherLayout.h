#pragma once

// Where the page watcher's stretching controls go for a given outer window
// size, in layout units of 1/1440 inch (LayoutWatcherWindow). Only the two
// frames, the status panels, the address box, the Go button, the visible
// browser and the Unregistered list change; everything else keeps its design
// place and size.
struct WatcherLayout {
    static constexpr double kMinimum = 6500; // below this a side snaps to kSnap
    static constexpr double kSnap = 6501;

    // Design places of the controls the layout depends on.
    static constexpr double kBrowserLeft = 3000;
    static constexpr double kBrowserTop = 1260;
    static constexpr double kUnregisteredTop = 5160;
    static constexpr double kAddressLeft = 540;
    static constexpr double kGoWidth = 735;

    double frameWidth = 0;    // Frame1 and Frame2
    double panelWidth = 0;    // each of the three status panels
    double browserWidth = 0;  // WebBrowser1
    double browserHeight = 0; // WebBrowser1
    double listHeight = 0;    // List1
    double addressWidth = 0;  // text1
    double goLeft = 0;        // Command1

    // The layout for outer size w x h (both at least kMinimum) with a status
    // bar `statusHeight` high.
    static WatcherLayout compute(double w, double h, double statusHeight);
};
