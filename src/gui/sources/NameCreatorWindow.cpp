/*
 * Runs the name creator window: a fixed grid of controls edits a word file, builds names from a
 * base word and writes them to the creator's list file. The prefix/suffix words live in
 * `m_appends`, and every add or remove goes to that file first. Making names rereads the words
 * from the file, writes the names and emits `listWritten` so the main window can check them. The
 * main window supplies the working folder and the running-check state, and is held through a
 * guarded pointer, so the actions that need it stop once it is gone.
 */
#include "gui/sources/NameCreatorWindow.h"

#include "core/sources/SearchTypes.h"
#include "core/util/FileHelpers.h"
#include "core/util/WorkingFiles.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral("Domain Name Creator");
const QString kGenerateNames = QStringLiteral("Generate names");

// Sets the object name and tooltip together; an empty `tip` leaves the widget without a tooltip.
template <typename T> T *named(T *widget, const QString &name, const QString &tip = QString()) {
    widget->setObjectName(name);
    widget->setToolTip(tip);
    return widget;
}

// Copies the label's font, sets it bold and assigns it back, because `font()` returns a copy.
QLabel *boldLabel(QWidget *parent, const QString &name, const QString &text,
                  const QString &tip = QString()) {
    QLabel *label = makeLabel(parent, name, text, tip);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// `main` must be non-null here, since the appends path is read from its folder; later methods
// check `m_main` again because the window may outlive it.
NameCreatorWindow::NameCreatorWindow(MainWindow *main, QWidget *parent)
    : QWidget(parent, Qt::Window), m_main(main),
      m_appends(main->folder().path(WorkingFiles::kAppends)) {
    setObjectName(QStringLiteral("frmMake"));
    setWindowTitle(kCaption);
    setFont(dialogFont());
    resize(twips::toPixels(this, 5910), twips::toPixels(this, 6360, true));
    centerOnScreen(this);
    buildControls();

    // The default chooser opens a modal save dialog; `setSaveFileChooser` can replace it.
    m_chooseSaveFile = [this](const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save List As"), proposed,
                                            QStringLiteral("Text files (*.txt)"));
    };
    // Runs after `buildControls`, because it fills `m_words`.
    loadWords();
}

void NameCreatorWindow::buildControls() {
    const QString baseTip = QStringLiteral("This word will appear in every domain created.");
    m_baseLabel = boldLabel(this, QStringLiteral("Label1"), QStringLiteral("Base Word:"), baseTip);
    twips::place(m_baseLabel, this, 60, 120, 1155, 255);
    m_baseWord = named(new QLineEdit(this), QStringLiteral("Text1"), baseTip);
    twips::place(m_baseWord, this, 1200, 60, 3075, 315);
    connect(m_baseWord, &QLineEdit::returnPressed, this, &NameCreatorWindow::makeDomains);
    m_makeButton =
        named(new QPushButton(QStringLiteral("Make Domains!"), this), QStringLiteral("Command1"),
              QStringLiteral("Once you have a base word, click here to create your list!"));
    twips::place(m_makeButton, this, 4320, 60, 1575, 315);
    connect(m_makeButton, &QPushButton::clicked, this, &NameCreatorWindow::makeDomains);

    const QString extCaptions[] = {QStringLiteral(".COM"), QStringLiteral(".NET"),
                                   QStringLiteral(".ORG")};
    const QString addCaptions[] = {QStringLiteral("Prefixes"), QStringLiteral("Suffixes"),
                                   QStringLiteral("Hyphens")};
    const double lefts[] = {60, 1620, 3240};
    // Each column index pairs one ending box with one form box at the same left edge. The endings
    // .COM and .NET start ticked and .ORG does not, while all three form boxes start ticked.
    for (int i = 0; i < 3; ++i) {
        m_endingBoxes[i] =
            named(new QCheckBox(extCaptions[i], this), QStringLiteral("chkExt%1").arg(i));
        m_endingBoxes[i]->setChecked(i < 2);
        twips::place(m_endingBoxes[i], this, lefts[i], 540, 1515, 255);
        m_formBoxes[i] =
            named(new QCheckBox(addCaptions[i], this), QStringLiteral("chkAdd%1").arg(i));
        m_formBoxes[i]->setChecked(true);
        twips::place(m_formBoxes[i], this, lefts[i], 900, 1515, 255);
    }
    // The .ORG box is hidden and `options()` never reads it, so it has no effect on the names
    // made.
    m_endingBoxes[2]->hide();

    m_generatedLabel =
        boldLabel(this, QStringLiteral("Label2"), QStringLiteral("Generated Domains"));
    twips::place(m_generatedLabel, this, 0, 1320, 2775, 255);
    m_wordsLabel =
        boldLabel(this, QStringLiteral("Label3"), QStringLiteral("Prefixes and Suffixes"));
    twips::place(m_wordsLabel, this, 2820, 1320, 3075, 255);
    m_saveButton =
        named(new QPushButton(QStringLiteral("Save List As"), this), QStringLiteral("Command2"),
              QStringLiteral("Save your list as a text file."));
    twips::place(m_saveButton, this, 0, 1620, 1470, 390);
    connect(m_saveButton, &QPushButton::clicked, this, &NameCreatorWindow::saveListAs);
    m_addLabel = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Add:"));
    twips::place(m_addLabel, this, 2880, 1800, 435, 195);
    m_newWord = named(new QLineEdit(this), QStringLiteral("Text2"));
    twips::place(m_newWord, this, 3360, 1740, 1515, 285);
    connect(m_newWord, &QLineEdit::returnPressed, this, &NameCreatorWindow::addWord);
    m_addButton =
        named(new QToolButton(this), QStringLiteral("cmdAdd"), QStringLiteral("Add your word."));
    m_addButton->setText(QStringLiteral("+"));
    twips::place(m_addButton, this, 4920, 1575, 435, 435);
    connect(m_addButton, &QToolButton::clicked, this, &NameCreatorWindow::addWord);
    m_removeButton = named(new QToolButton(this), QStringLiteral("cmdSub"),
                           QStringLiteral("Remove the selected word."));
    m_removeButton->setText(QStringLiteral("-"));
    twips::place(m_removeButton, this, 5400, 1560, 435, 435);
    connect(m_removeButton, &QToolButton::clicked, this, &NameCreatorWindow::removeWord);

    m_generated = named(new QListWidget(this), QStringLiteral("List1"));
    m_generated->setUniformItemSizes(true);
    twips::place(m_generated, this, 0, 2040, 2775, 3960);
    m_words = named(new QListWidget(this), QStringLiteral("List2"));
    twips::place(m_words, this, 2820, 2040, 3075, 3960);
    m_status = named(new QLineEdit(QStringLiteral("Status..."), this), QStringLiteral("txtStatus"));
    m_status->setReadOnly(true);
    twips::place(m_status, this, 0, 6060, 5895, 285);
}

// Covers the edits, buttons and check boxes only; the two lists and the status line stay as they
// are.
void NameCreatorWindow::setCreatorControlsEnabled(bool enabled) {
    for (QWidget *w : {static_cast<QWidget *>(m_baseWord), static_cast<QWidget *>(m_newWord),
                       static_cast<QWidget *>(m_makeButton), static_cast<QWidget *>(m_saveButton),
                       static_cast<QWidget *>(m_addButton), static_cast<QWidget *>(m_removeButton)})
        w->setEnabled(enabled);
    for (int i = 0; i < 3; ++i) {
        m_endingBoxes[i]->setEnabled(enabled);
        m_formBoxes[i]->setEnabled(enabled);
    }
}

CreatorOptions NameCreatorWindow::options() const {
    CreatorOptions o;
    o.com = m_endingBoxes[0]->isChecked();
    o.net = m_endingBoxes[1]->isChecked();
    o.prefixes = m_formBoxes[0]->isChecked();
    o.suffixes = m_formBoxes[1]->isChecked();
    o.hyphens = m_formBoxes[2]->isChecked();
    return o;
}

// Empty once the main window is gone; writing or copying to that path then has nothing to work on.
QString NameCreatorWindow::createdListPath() const {
    return m_main ? m_main->folder().path(searchTypeByCaption(kGenerateNames)->listFile)
                  : QString();
}

void NameCreatorWindow::loadWords() {
    // Appends to whatever the list already holds, so a second call would show every word twice.
    m_words->addItems(m_appends.loadWords());
}

void NameCreatorWindow::addWord() {
    const QString word = m_newWord->text();
    // A blank word would be an invisible entry that adds nothing.
    if (word.trimmed().isEmpty()) {
        m_newWord->clear();
        return;
    }
    m_appends.addWord(word);
    m_words->addItem(word);
    m_newWord->clear();
}

// Only the first selected item is considered; the list item is removed only when the file removal
// reports success.
void NameCreatorWindow::removeWord() {
    const QList<QListWidgetItem *> selected = m_words->selectedItems();
    if (selected.isEmpty()) {
        showMessage(QStringLiteral("You must first select an item to remove from the list."));
        return;
    }
    // Every equal line leaves the file; only the selected entry leaves the list.
    if (m_appends.removeWord(selected.first()->text()))
        delete selected.first();
}

// Refuses to run without a main window or while a check runs, and needs a non-blank base word.
void NameCreatorWindow::makeDomains() {
    if (!m_main)
        return;
    // The list under a running check is never rewritten, and no second run starts.
    if (m_main->isCheckRunning()) {
        m_status->setText(QStringLiteral("A check is running: stop it before making a new list."));
        return;
    }
    if (m_baseWord->text().trimmed().isEmpty()) {
        m_status->setText(QStringLiteral("Enter a base word first."));
        showMessage(QStringLiteral("Enter a base word first: every name made holds it."));
        return;
    }
    // The words come from the file, not from `m_words`, so the file is the source of truth for the
    // names.
    const QStringList words = m_appends.loadWords();
    const QStringList names = createDomainNames(m_baseWord->text(), words, options());
    // An empty result leaves the shown list and the file untouched; the status points at the
    // endings as the cause.
    if (names.isEmpty()) {
        m_status->setText(QStringLiteral("No names: tick .COM or .NET."));
        return;
    }
    // The controls stay disabled while the list is replaced and the file is written.
    setCreatorControlsEnabled(false);
    // The list shows what the check will read: this make's names only.
    m_generated->clear();
    m_generated->addItems(names);
    // On a failed write the shown list already holds the new names while the file does not;
    // controls come back on and no signal is emitted.
    if (!writeWholeFile(createdListPath(), wholeListBytes(names))) {
        m_status->setText(QStringLiteral("%1 could not be written.")
                              .arg(QDir::toNativeSeparators(createdListPath())));
        setCreatorControlsEnabled(true);
        return;
    }
    QString status = QStringLiteral("Created %1 Domains...").arg(names.size());
    // With no prefix/suffix words, the names come from the base word and endings alone, hence the
    // hint.
    if (words.isEmpty())
        status += QStringLiteral(" Add prefixes or suffixes for more.");
    m_status->setText(status);
    setCreatorControlsEnabled(true);
    // The source list carries the "Generate names" caption, the file path and the name count, e.g.
    // 12 names give an entry count of 12.
    emit listWritten({kGenerateNames, createdListPath(), names.size()});
}

void NameCreatorWindow::saveListAs() {
    if (!m_main)
        return;
    // In the working folder's CustomLists folder, made when missing, so the
    // dialog never opens wherever the program was started from.
    const QString customLists = m_main->folder().path(QStringLiteral("CustomLists"));
    QDir().mkpath(customLists);
    // The base word is used as typed for the file name; an empty one proposes ".txt".
    const QString proposed =
        customLists + QLatin1Char('/') + m_baseWord->text() + QStringLiteral(".txt");
    const QString target = m_chooseSaveFile(proposed);
    // Copies the written list file, not the visible list, so it saves whatever the last successful
    // make wrote.
    if (!target.isEmpty())
        xcopyFile(createdListPath(), target);
}

// Non-modal, so the window stays usable while the message is shown.
void NameCreatorWindow::showMessage(const QString &text) {
    showNonModalMessage(this, kCaption, text);
}
