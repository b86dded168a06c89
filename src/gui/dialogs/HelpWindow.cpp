/*
 * Builds the help window at fixed twip positions, fills it with an RTF help file and binds its
 * "Show at Startup" box to the ShowHelp setting. load() must follow construction: it either fills
 * the window or closes and disposes of it.
 */
#include "gui/dialogs/HelpWindow.h"

#include "core/util/Branding.h"
#include "core/util/FileHelpers.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"
#include "gui/dialogs/RichTextDocument.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QTextEdit>

HelpWindow::HelpWindow(const QString &helpFile, SettingsStore *settings, QWidget *parent)
    : QDialog(parent), m_helpFile(helpFile), m_settings(settings) {
    setUpFixedWindow(this, QStringLiteral("Form8"), QStringLiteral("Readme/Help"), Qt::Dialog,
                     10290, 7920);
    setWindowIcon(applicationIcon());

    rtf1 = new QTextEdit(this);
    rtf1->setObjectName(QStringLiteral("rtf1"));
    rtf1->setReadOnly(true);
    twips::place(rtf1, this, 0, 0, 10275, 7515);

    Check1 = new QCheckBox(QStringLiteral("Show at Startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // Checked by default, so a ShowHelp value other than "1" or "0" leaves it checked in load()
    // and writes nothing.
    Check1->setChecked(true);
    twips::place(Check1, this, 60, 7620, 1995, 255);
    // Every change is stored at once, also the one load() makes.
    connect(Check1, &QCheckBox::toggled, this, [this](bool checked) {
        m_settings->setValue(Setting::ShowHelp,
                             checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

QString HelpWindow::helpFilePath(const WorkingFolder &folder) {
    const QString own = folder.path(QStringLiteral("Help.rtf"));
    // The working folder's copy comes first. When neither file exists the working-folder path is
    // returned, so load() reports the file missing.
    if (xfileExists(own))
        return own;
    const QString shipped = WorkingFolder::shippedFile(QStringLiteral("Help.rtf"));
    return shipped.isEmpty() ? own : shipped;
}

bool HelpWindow::load() {
    if (!xfileExists(m_helpFile)) {
        showNonModalMessage(parentWidget(), windowTitle(),
                            QStringLiteral("Help file 'Help.rtf' not found."), false);
        close();
        // The window deletes itself once control returns to the event loop, so a caller that gets
        // false must not use it again.
        deleteLater();
        return false;
    }
    QFile file(resolvePathCase(m_helpFile));
    // A file that exists but cannot be opened leaves the text empty, and load() still returns
    // true.
    if (file.open(QIODevice::ReadOnly))
        fillTextDocument(rtf1->document(), readRtf(file.readAll()));
    rtf1->moveCursor(QTextCursor::Start);
    const QString show = m_settings->value(Setting::ShowHelp);
    if (show == QLatin1String("1"))
        Check1->setChecked(true);
    else if (show == QLatin1String("0"))
        Check1->setChecked(false);
    return true;
}
