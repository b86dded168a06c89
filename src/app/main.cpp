// tarvello: the desktop program.
#include "app/ProgramWindows.h"
#include "core/util/Branding.h"
#include "core/util/FolderLock.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"
#include "gui/dialogs/SplashWindow.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    // The embedded browser's sandbox cannot run as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    QApplication::setOrganizationName(QStringLiteral("Tarvello"));
    QApplication::setWindowIcon(applicationIcon());

    // One program (or tarvello-check) per working folder: a second one would
    // interleave its rewrites of the same list files.
    const QString folder = WorkingFolder::locate();
    FolderLock lock(folder);
    if (lock.tryLock() != FolderLock::Result::Locked) {
        const QString message = lock.refusal();
        std::fprintf(stderr, "tarvello: %s\n", qPrintable(message));
        QMessageBox::critical(nullptr, modBranding().productName,
                              message.left(1).toUpper() + message.mid(1) + QLatin1Char('.'));
        return 2;
    }

    if (!lock.takeOverNote().isEmpty())
        std::fprintf(stderr, "tarvello: %s\n", qPrintable(lock.takeOverNote()));

    SettingsStore settings;
    ProgramWindows windows(WorkingFolder(folder), &settings);
    windows.setStartupNote(lock.takeOverNote());
    // scripts/run.sh --demo points the program at the local simulator.
    if (!qEnvironmentVariableIsEmpty("TARVELLO_DEMO"))
        windows.setMainTitleNote(QStringLiteral(" — answers from the local simulator"));
    auto *splash = new SplashWindow(modBranding().productName, [&] { windows.openMainWindow(); });
    splash->show();
    return app.exec();
}
