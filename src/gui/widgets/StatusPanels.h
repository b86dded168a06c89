#pragma once

#include <QLabel>
#include <QStatusBar>
#include <array>

// The three sunken text panels of a window's status bar ("StatusBar1",
// panels "StatusBar1Panel1" to 3), stretched by the given factors.
inline std::array<QLabel *, 3> buildStatusPanels(QStatusBar *bar,
                                                 const std::array<int, 3> &stretch) {
    std::array<QLabel *, 3> panels{};
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel(bar);
        panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panels[i], stretch[i]);
    }
    return panels;
}
