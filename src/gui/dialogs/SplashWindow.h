#pragma once

#include <QWidget>
#include <functional>

class QTimer;

// The splash window: shows the product's picture for seven ticks of its timer
// (3.5 s at 500 ms), then runs `openMain` and closes itself.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow(const QString &productName, std::function<void()> openMain, int tickMs = 500,
                 QWidget *parent = nullptr);

    int ticks() const { return m_ticks; }

private:
    void onTick();

    std::function<void()> m_openMain;
    QTimer *m_timer;
    int m_ticks = 0;
};
