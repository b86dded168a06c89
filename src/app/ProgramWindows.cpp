#include "ProgramWindows.h"

#include "shell/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>

ProgramWindows::ProgramWindows(const WorkingFolder &folder, SettingsStore *settings,
                               QObject *parent)
    : QObject(parent), m_folder(folder), m_settings(settings) {}

ProgramWindows::~ProgramWindows() {
    closeOtherWindows();
    delete m_main;
}

void ProgramWindows::openMainWindow() {
    m_main = new MainWindow(m_folder, m_settings);
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_main, &MainWindow::closing, this, &ProgramWindows::closeOtherWindows);
    m_main->load();
    // Without a window manager a maximise request does nothing: fill the
    // screen ourselves first.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
}

void ProgramWindows::closeOtherWindows() {
    // Every other window the program opened closes here.
}
