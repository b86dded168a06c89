#pragma once

#include "gui/widgets/Twips.h"

#include <QStringList>

class QFont;
class QIcon;
class QLabel;
class QToolButton;
class QWidget;

// Small helpers the program's windows share.

// A label or a tool button with its objectName, text and tooltip.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text,
                  const QString &tip = QString());
QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &text,
                            const QString &tip = QString());

// The program's icon, carried by every window.
QIcon applicationIcon();

// The font of the main window, the creator and the WHOIS window: Verdana 8.25 pt.
QFont dialogFont();

// Sets up one of the program's small fixed-size windows: its name, caption,
// kind (Qt::Dialog, or Qt::Tool for a tool-window border) with a title and a
// close button only, its client size in layout units, and deletion on close.
void setUpFixedWindow(QWidget *window, const QString &name, const QString &caption,
                      Qt::WindowType kind, double width, double height);

// Moves a window to the middle of the screen it is on.
void centerOnScreen(QWidget *window);

// A message box that is not modal: it never holds up a running check. It
// deletes itself when closed.
void showNonModalMessage(QWidget *parent, const QString &title, const QString &text,
                         bool warning = true);

// Puts the lines on the clipboard, each followed by CR LF.
void copyLinesToClipboard(const QStringList &lines);
