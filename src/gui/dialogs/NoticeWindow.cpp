/*
 * Builds a fixed-size tool window telling that the lists overflowed and were backed up. The static
 * text() composes its message, so the text is available without a window. Its widgets are placed
 * in twips, and the window is re-centred on each show.
 */
#include "gui/dialogs/NoticeWindow.h"

#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

QString NoticeWindow::text(const QString &productName) {
    // %1 is replaced by productName.
    return QStringLiteral("One of your lists has reached 20000 entries.  They have been saved and "
                          "cleared.  You may find your backed up lists in the %1 /overflow/ "
                          "directory.")
        .arg(productName);
}

NoticeWindow::NoticeWindow(const QString &productName, QWidget *parent) : QDialog(parent) {
    setUpFixedWindow(this, QStringLiteral("Form2"), QStringLiteral("File backup"), Qt::Tool, 3840,
                     1500);

    Label1 = new QLabel(text(productName), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    twips::place(Label1, this, 60, 60, 3795, 1275);

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    twips::place(Command1, this, 2580, 1020, 1155, 375);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void NoticeWindow::showEvent(QShowEvent *event) {
    // Runs on every show, so a window that was moved comes back to the centre when it is shown
    // again.
    centerOnScreen(this);
    QDialog::showEvent(event);
}
