/*
 * Small builders shared by the windows. Labels and tool buttons get an objectName and tooltip, and
 * fixed windows get their flags and a size in layout units. The file also centres windows, shows
 * non-modal messages and copies CR LF lines to the clipboard.
 */
#include "gui/widgets/WidgetHelpers.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QString &tip) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(tip);
    return label;
}

QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &text,
                            const QString &tip) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

QIcon applicationIcon() {
    // Read from the Qt resource system, not from disk.
    return QIcon(QStringLiteral(":/tarvello.png"));
}

QFont dialogFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    return font;
}

void setUpFixedWindow(QWidget *window, const QString &name, const QString &caption,
                      Qt::WindowType kind, double width, double height) {
    window->setObjectName(name);
    window->setWindowTitle(caption);
    // These flags replace any the window had, leaving only a title and a close button.
    window->setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Converted at the window's own DPI: 4800 units at 96 DPI gives 320 pixels.
    window->setFixedSize(twips::toPixels(window, width), twips::toPixels(window, height, true));
}

void centerOnScreen(QWidget *window) {
    QScreen *screen = window->screen();
    // A window not yet on a screen falls back to the primary screen; with neither, the window is
    // not moved.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void showNonModalMessage(QWidget *parent, const QString &title, const QString &text, bool warning) {
    auto *box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, title,
                                text, QMessageBox::Ok, parent);
    // The box frees itself on close, and show returns at once, so the caller keeps no pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void copyLinesToClipboard(const QStringList &lines) {
    QString text;
    // The last line gets CR LF too; an empty list yields empty text.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
