// The main window's zone commands: File → "Import zone file…" and the check
// of the names that left the zone.
#include "gui/main/MainWindow.h"

#include "core/zone/ZoneImport.h"
#include "gui/dialogs/ZoneWindow.h"

#include <QFileDialog>

void MainWindow::importZoneFile() {
    // Unless a test has set a chooser, a file dialog is installed here once and kept for later
    // calls. It opens in the working folder's root.
    if (!m_chooseZoneFile)
        m_chooseZoneFile = [this](const QString &startFolder) {
            return QFileDialog::getOpenFileName(
                this, QStringLiteral("Import zone file"), startFolder,
                QStringLiteral("Zone files (*.gz *.zone *.txt);;All files (*)"));
        };
    // While an import is still running, no second file is asked for; the running window is brought
    // forward instead.
    if (m_zoneWindow && m_zoneWindow->isImporting()) {
        m_zoneWindow->raise();
        m_zoneWindow->activateWindow();
        return;
    }
    const QString path = m_chooseZoneFile(m_folder.root());
    if (path.isEmpty())
        return;
    // The zone window is made once and kept. QPointer turns null if the window is destroyed, so
    // the next import builds a new one.
    if (!m_zoneWindow) {
        m_zoneWindow = new ZoneWindow(ZoneImport::folderOf(m_folder.root()), this);
        m_zoneWindow->setWindowFlag(Qt::Window);
        // The window's check offer follows the run: off while a check runs and on again when it
        // stops. After a request, it stays off if checkListFile got a run going.
        m_zoneWindow->setCheckAllowed(!m_run.isRunning());
        connect(&m_run, &CheckRun::stopped, m_zoneWindow,
                [this] { m_zoneWindow->setCheckAllowed(true); });
        connect(m_zoneWindow, &ZoneWindow::checkRequested, this,
                [this](const QString &list, qint64 count) {
                    checkListFile(list, count);
                    m_zoneWindow->setCheckAllowed(!m_run.isRunning());
                });
    }
    m_zoneWindow->show();
    m_zoneWindow->raise();
    m_zoneWindow->import(path);
}

ZoneWindow *MainWindow::zoneWindow() const {
    return m_zoneWindow;
}
