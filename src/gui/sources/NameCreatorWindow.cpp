#include "gui/sources/NameCreatorWindow.h"

#include "core/sources/SearchTypes.h"
#include "core/util/FileHelpers.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral("Domain Name Creator");
const QString kGenerateNames = QStringLiteral("Generate names");

template <typename T> T *named(T *widget, const QString &name, const QString &tip = QString()) {
    widget->setObjectName(name);
    widget->setToolTip(tip);
    return widget;
}

QLabel *boldLabel(QWidget *parent, const QString &name, const QString &text,
                  const QString &tip = QString()) {
    QLabel *label = makeLabel(parent, name, text, tip);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

NameCreatorWindow::NameCreatorWindow(MainWindow *main, QWidget *parent)
    : QWidget(parent, Qt::Window), m_main(main),
      m_appends(main->folder().path(QStringLiteral("Appends.txt"))) {
    setObjectName(QStringLiteral("frmMake"));
    setWindowTitle(kCaption);
    setFont(dialogFont());
    resize(twips::toPixels(this, 5910), twips::toPixels(this, 6360, true));
    centerOnScreen(this);
    buildControls();

    m_chooseSaveFile = [this](const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save List As"), proposed,
                                            QStringLiteral("Text files (*.txt)"));
    };
    loadWords();
}

void NameCreatorWindow::buildControls() {
    const QString baseTip = QStringLiteral("This word will appear in every domain created.");
    Label1 = boldLabel(this, QStringLiteral("Label1"), QStringLiteral("Base Word:"), baseTip);
    twips::place(Label1, this, 60, 120, 1155, 255);
    Text1 = named(new QLineEdit(this), QStringLiteral("Text1"), baseTip);
    twips::place(Text1, this, 1200, 60, 3075, 315);
    connect(Text1, &QLineEdit::returnPressed, this, &NameCreatorWindow::makeDomains);
    Command1 =
        named(new QPushButton(QStringLiteral("Make Domains!"), this), QStringLiteral("Command1"),
              QStringLiteral("Once you have a base word, click here to create your list!"));
    twips::place(Command1, this, 4320, 60, 1575, 315);
    connect(Command1, &QPushButton::clicked, this, &NameCreatorWindow::makeDomains);

    const QString extCaptions[] = {QStringLiteral(".COM"), QStringLiteral(".NET"),
                                   QStringLiteral(".ORG")};
    const QString addCaptions[] = {QStringLiteral("Prefixes"), QStringLiteral("Suffixes"),
                                   QStringLiteral("Hyphens")};
    const double lefts[] = {60, 1620, 3240};
    for (int i = 0; i < 3; ++i) {
        chkExt[i] = named(new QCheckBox(extCaptions[i], this), QStringLiteral("chkExt%1").arg(i));
        chkExt[i]->setChecked(i < 2);
        twips::place(chkExt[i], this, lefts[i], 540, 1515, 255);
        chkAdd[i] = named(new QCheckBox(addCaptions[i], this), QStringLiteral("chkAdd%1").arg(i));
        chkAdd[i]->setChecked(true);
        twips::place(chkAdd[i], this, lefts[i], 900, 1515, 255);
    }
    chkExt[2]->hide();

    Label2 = boldLabel(this, QStringLiteral("Label2"), QStringLiteral("Generated Domains"));
    twips::place(Label2, this, 0, 1320, 2775, 255);
    Label3 = boldLabel(this, QStringLiteral("Label3"), QStringLiteral("Prefixes and Suffixes"));
    twips::place(Label3, this, 2820, 1320, 3075, 255);
    Command2 = named(new QPushButton(QStringLiteral("Save List As"), this),
                     QStringLiteral("Command2"), QStringLiteral("Save your list as a text file."));
    twips::place(Command2, this, 0, 1620, 1470, 390);
    connect(Command2, &QPushButton::clicked, this, &NameCreatorWindow::saveListAs);
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Add:"));
    twips::place(Label4, this, 2880, 1800, 435, 195);
    Text2 = named(new QLineEdit(this), QStringLiteral("Text2"));
    twips::place(Text2, this, 3360, 1740, 1515, 285);
    connect(Text2, &QLineEdit::returnPressed, this, &NameCreatorWindow::addWord);
    cmdAdd =
        named(new QToolButton(this), QStringLiteral("cmdAdd"), QStringLiteral("Add your word."));
    cmdAdd->setText(QStringLiteral("+"));
    twips::place(cmdAdd, this, 4920, 1575, 435, 435);
    connect(cmdAdd, &QToolButton::clicked, this, &NameCreatorWindow::addWord);
    cmdSub = named(new QToolButton(this), QStringLiteral("cmdSub"),
                   QStringLiteral("Remove the selected word."));
    cmdSub->setText(QStringLiteral("-"));
    twips::place(cmdSub, this, 5400, 1560, 435, 435);
    connect(cmdSub, &QToolButton::clicked, this, &NameCreatorWindow::removeWord);

    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    List1->setUniformItemSizes(true);
    twips::place(List1, this, 0, 2040, 2775, 3960);
    List2 = named(new QListWidget(this), QStringLiteral("List2"));
    twips::place(List2, this, 2820, 2040, 3075, 3960);
    txtStatus =
        named(new QLineEdit(QStringLiteral("Status..."), this), QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    twips::place(txtStatus, this, 0, 6060, 5895, 285);
}

void NameCreatorWindow::setCreatorControlsEnabled(bool enabled) {
    for (QWidget *w : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2),
                       static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2),
                       static_cast<QWidget *>(cmdAdd), static_cast<QWidget *>(cmdSub)})
        w->setEnabled(enabled);
    for (int i = 0; i < 3; ++i) {
        chkExt[i]->setEnabled(enabled);
        chkAdd[i]->setEnabled(enabled);
    }
}

CreatorOptions NameCreatorWindow::options() const {
    CreatorOptions o;
    o.com = chkExt[0]->isChecked();
    o.net = chkExt[1]->isChecked();
    o.prefixes = chkAdd[0]->isChecked();
    o.suffixes = chkAdd[1]->isChecked();
    o.hyphens = chkAdd[2]->isChecked();
    return o;
}

QString NameCreatorWindow::createdListPath() const {
    return m_main ? m_main->folder().path(searchTypeByCaption(kGenerateNames)->listFile)
                  : QString();
}

void NameCreatorWindow::loadWords() {
    List2->addItems(m_appends.loadWords());
}

void NameCreatorWindow::addWord() {
    const QString word = Text2->text();
    // A blank word would be an invisible entry that adds nothing.
    if (word.trimmed().isEmpty()) {
        Text2->clear();
        return;
    }
    m_appends.addWord(word);
    List2->addItem(word);
    Text2->clear();
}

void NameCreatorWindow::removeWord() {
    const QList<QListWidgetItem *> selected = List2->selectedItems();
    if (selected.isEmpty()) {
        showMessage(QStringLiteral("You must first select an item to remove from the list."));
        return;
    }
    // Every equal line leaves the file; only the selected entry leaves the list.
    if (m_appends.removeWord(selected.first()->text()))
        delete selected.first();
}

void NameCreatorWindow::makeDomains() {
    if (!m_main)
        return;
    // The list under a running check is never rewritten, and no second run starts.
    if (m_main->isCheckRunning()) {
        txtStatus->setText(QStringLiteral("A check is running: stop it before making a new list."));
        return;
    }
    setCreatorControlsEnabled(false);
    const QStringList words = m_appends.loadWords();
    const QStringList names = createDomainNames(Text1->text(), words, options());
    List1->addItems(names);
    writeWholeFile(createdListPath(), wholeListBytes(names));
    QString status = QStringLiteral("Created %1 Domains...").arg(names.size());
    if (words.isEmpty())
        status += QStringLiteral(" Add prefixes or suffixes first.");
    txtStatus->setText(status);
    setCreatorControlsEnabled(true);
    emit listWritten({kGenerateNames, createdListPath(), names.size()});
}

void NameCreatorWindow::saveListAs() {
    if (!m_main)
        return;
    // In the working folder's CustomLists folder, made when missing, so the
    // dialog never opens wherever the program was started from.
    const QString customLists = m_main->folder().path(QStringLiteral("CustomLists"));
    QDir().mkpath(customLists);
    const QString proposed =
        customLists + QLatin1Char('/') + Text1->text() + QStringLiteral(".txt");
    const QString target = m_chooseSaveFile(proposed);
    if (!target.isEmpty())
        xcopyFile(createdListPath(), target);
}

void NameCreatorWindow::showMessage(const QString &text) {
    showNonModalMessage(this, kCaption, text);
}
