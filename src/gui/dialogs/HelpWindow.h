#pragma once

#include <QDialog>

class QCheckBox;
class QTextEdit;
class SettingsStore;
class WorkingFolder;

// The help window: shows the help file as rich text in an ordinary top-level
// window, and keeps the "Show at Startup" choice in the showHelp setting.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow(const QString &helpFile, SettingsStore *settings, QWidget *parent = nullptr);

    // The help file: Help.rtf in the working folder, or the one shipped beside
    // the program when the working folder has none.
    static QString helpFilePath(const WorkingFolder &folder);

    // Fills the window. When the help file is missing it says so in a message
    // box and closes itself; the result is then false.
    bool load();

    QTextEdit *rtf1 = nullptr;
    QCheckBox *Check1 = nullptr;

private:
    QString m_helpFile;
    SettingsStore *m_settings;
};
