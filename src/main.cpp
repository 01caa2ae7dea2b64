#include "bidmanager/ui/BidSessionWindow.h"
#include "platform/Clock.h"
#include "platform/FileSizeSignal.h"
#include "platform/HeapPolicy.h"
#include "platform/TerminationSignal.h"
#include "shell/modStartUp.h"
#include "shell/ui/CorvaneShell.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    keepFreedHeapForReuse();
    failWritesOverFileSizeLimit();
    QApplication app(argc, argv);
    // Outlives the shell: the main window releases its bid windows before it goes.
    BidSessionWindows bidWindows;
    CorvaneShell::Options options;
    options.window.bidWindows = &bidWindows;
    CorvaneShell shell(options);
    if (!modStartUp::Main(shell, Clock::current()))
        return 1;
    // SIGTERM is how a session manager without a conversation, a service manager or a script ends
    // the program: the desktop's session end where the user cannot be asked. Pending changes are
    // saved and a scheduled run that is online is disconnected.
    TerminationSignal termination({SIGTERM});
    QObject::connect(&termination, &TerminationSignal::received, &shell.mainWindow(), [&shell] {
        frmMain &window = shell.mainWindow();
        if (window.QueryUnload(false))
            window.Unload();
    });
    return QApplication::exec();
}
