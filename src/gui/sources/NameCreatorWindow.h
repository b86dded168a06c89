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

    // The controls; their objectNames in comments.
    QLabel *m_baseLabel = nullptr;              // Label1
    QLineEdit *m_baseWord = nullptr;            // Text1
    QPushButton *m_makeButton = nullptr;        // Command1, "Make Domains!"
    std::array<QCheckBox *, 3> m_endingBoxes{}; // chkExt0..2: ".COM", ".NET", ".ORG" (hidden)
    std::array<QCheckBox *, 3> m_formBoxes{};   // chkAdd0..2: "Prefixes", "Suffixes", "Hyphens"
    QLabel *m_generatedLabel = nullptr;         // Label2
    QLabel *m_wordsLabel = nullptr;             // Label3
    QPushButton *m_saveButton = nullptr;        // Command2, "Save List As"
    QLabel *m_addLabel = nullptr;               // Label4
    QLineEdit *m_newWord = nullptr;             // Text2, a word to add
    QToolButton *m_addButton = nullptr;         // cmdAdd
    QToolButton *m_removeButton = nullptr;      // cmdSub
    QListWidget *m_generated = nullptr;         // List1, the names made
    QListWidget *m_words = nullptr;             // List2, prefix/suffix words
    QLineEdit *m_status = nullptr;              // txtStatus
};
