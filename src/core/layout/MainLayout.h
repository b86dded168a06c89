#pragma once

#include <array>
#include <cstddef>

// Where the main window's five result columns go for a given outer window
// size, in layout units of 1/1440 inch. Only the horizontal places and the
// list height change; tops stay where the window was designed.
struct MainLayout {
    static constexpr double kMinimum = 6500; // below this a side snaps to kSnap
    static constexpr double kSnap = 6501;

    // The result columns, left to right (High, Mid, Low, Registered, Saved).
    static constexpr std::size_t kColumns = 5;
    std::array<double, kColumns> listLeft{};
    double listWidth = 0;
    double listHeight = 0;
    std::array<double, kColumns> copyLeft{};
    std::array<double, kColumns> clearLeft{};
    double labelWidth = 0;
    double frameWidth = 0;
    double websiteWidth = 0;
    std::array<double, 3> panelWidths{};

    static constexpr double kListTop = 1740;
    static constexpr double kButtonWidth = 250;
    static constexpr double kWebsiteLeft = 8400;

    // The layout for outer size w x h (both at least kMinimum) with a status
    // bar `statusHeight` high.
    static MainLayout compute(double w, double h, double statusHeight);
    // What a side of the window becomes: below kMinimum it snaps to kSnap.
    static double snapped(double side) { return side < kMinimum ? kSnap : side; }
};
