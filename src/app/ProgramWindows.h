#pragma once

#include "shell/MainWindow.h"
#include "shell/SettingsStore.h"
#include "shell/WorkingFolder.h"

#include <QObject>
#include <QPointer>

// Owns the program's windows: opens the main window after the splash, opens
// the other windows when the main window asks for them, and closes them all
// when the main window closes.
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    ProgramWindows(const WorkingFolder &folder, SettingsStore *settings, QObject *parent = nullptr);
    ~ProgramWindows() override;

    // Creates, loads and shows the main window, maximised.
    void openMainWindow();
    MainWindow *mainWindow() const { return m_main; }

private:
    void closeOtherWindows();

    WorkingFolder m_folder;
    SettingsStore *m_settings;
    QPointer<MainWindow> m_main;
};
