// tarvello: the desktop program.
#include "app/ProgramWindows.h"
#include "core/util/Branding.h"
#include "core/util/SettingsStore.h"
#include "core/util/WorkingFolder.h"
#include "gui/dialogs/SplashWindow.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QApplication>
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

    SettingsStore settings;
    ProgramWindows windows(WorkingFolder(WorkingFolder::locate()), &settings);
    auto *splash = new SplashWindow(modBranding().productName, [&] { windows.openMainWindow(); });
    splash->show();
    return app.exec();
}
