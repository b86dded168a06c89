#pragma once

#include "core/sources/NameCreator.h"
#include "core/sources/SourceList.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class MainWindow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The domain name creator ("Domain Name Creator"): keeps the prefix/suffix
// words of "Appends.txt", makes names from a base word and those words into
// "CreatedDomains.txt", and hands that list on to be checked.
class NameCreatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit NameCreatorWindow(MainWindow *main, QWidget *parent = nullptr);

    // The window's actions: what its buttons and Enter keys run.
    void loadWords();
    void addWord();
    void removeWord();
    void makeDomains();
    void saveListAs();

    // Asks where to save the list, proposing a path; "" when cancelled.
    // Replaceable so tests never block on a dialog.
    void setSaveFileChooser(std::function<QString(const QString &proposed)> chooser) {
        m_chooseSaveFile = std::move(chooser);
    }

    // Controls, named as their objectName.
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit *Text1 = nullptr; // the base word
    QLineEdit *Text2 = nullptr; // a word to add
    QLineEdit *txtStatus = nullptr;
    QPushButton *Command1 = nullptr; // "Make Domains!"
    QPushButton *Command2 = nullptr; // "Save List As"
    QToolButton *cmdAdd = nullptr, *cmdSub = nullptr;
    std::array<QCheckBox *, 3> chkExt{}; // ".COM", ".NET", ".ORG" (hidden)
    std::array<QCheckBox *, 3> chkAdd{}; // "Prefixes", "Suffixes", "Hyphens"
    QListWidget *List1 = nullptr;        // generated names
    QListWidget *List2 = nullptr;        // prefix/suffix words

signals:
    // "Make Domains!" wrote the list of names: its check should start.
    void listWritten(const SourceList &list);

private:
    void buildControls();
    void setCreatorControlsEnabled(bool enabled);
    CreatorOptions options() const;
    QString createdListPath() const;
    void showMessage(const QString &text);

    QPointer<MainWindow> m_main;
    AppendsFile m_appends;
    std::function<QString(const QString &)> m_chooseSaveFile;
};
