#pragma once

#include "core/util/SettingsTable.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;

// Edit -> Settings...: every setting the program reads that a user may
// change, one row each from the settings table, with its default beside it.
// A value is checked as it is typed (settingRefusal()); while one is refused
// the dialog says why under it and OK stays off. OK writes the rows changed
// to the settings file, which stays a plain ini file to read and edit by hand.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(SettingsStore *settings, QWidget *parent = nullptr);

    // The value a row shows ("1"/"0" for a switch), and to set it as typing
    // would.
    QString shownValue(Setting key) const;
    void setShownValue(Setting key, const QString &value);
    // Why the row's value is refused; empty when it is not.
    QString refusal(Setting key) const;

public slots:
    void restoreDefaults();
    void accept() override;

private:
    struct Row {
        QLineEdit *edit = nullptr;
        QCheckBox *check = nullptr;
        QComboBox *choice = nullptr;
        QLabel *reason = nullptr;
    };
    QWidget *editorFor(const SettingInfo &info, Row *row);
    void recheck();

    SettingsStore *m_settings;
    QHash<int, Row> m_rows;
    QPushButton *m_ok = nullptr;
};
