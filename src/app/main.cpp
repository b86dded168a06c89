// tarvello: the desktop program.
#include "shell/Branding.h"
#include "shell/MainWindow.h"
#include "shell/SettingsStore.h"
#include "shell/SplashWindow.h"
#include "shell/WorkingFolder.h"

#include <QApplication>
#include <QPointer>
#include <unistd.h>

int main(int argc, char **argv) {
    // The embedded browser's sandbox cannot run as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    QApplication::setOrganizationName(QStringLiteral("Tarvello"));

    SettingsStore settings;
    const WorkingFolder folder(WorkingFolder::locate());
    const Branding brand = modBranding();

    QPointer<MainWindow> main;
    auto *splash = new SplashWindow(brand.productName, [&] {
        main = new MainWindow(folder, &settings);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->load();
        main->showMaximized();
    });
    splash->show();
    return app.exec();
}
