#include "data/clsEngine.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ErrorLog.h"
#include "platform/ui/QtUiServices.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmSplash.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Quennet"));

    const AppPaths &paths = AppPaths::current();
    paths.ensureFolders();
    errorlog::startRun(paths, Clock::current());

    frmMain mainWindow;
    QtMessageBox messageBox(&mainWindow);
    QtFileDialog fileDialog;
    QtDesktop desktop;
    QtBusyPointer busy;
    UiServices::install({&messageBox, &fileDialog, &desktop, &busy, &mainWindow});

    QPointer<frmSplash> splash = new frmSplash;
    // The engine table closes the splash before it reports a missing engine data file.
    clsEngine::setSplashCloser([splash] {
        if (splash)
            splash->close();
    });
    splash->show();
    mainWindow.show();
    splash->raise();

    const int rc = QApplication::exec();
    clsEngine::setSplashCloser({});
    errorlog::close();
    return rc;
}
