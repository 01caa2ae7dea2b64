#include "bidmanager/ui/BidSessionWindow.h"
#include "platform/Clock.h"
#include "platform/FileSizeSignal.h"
#include "platform/HeapPolicy.h"
#include "shell/ui/CorvaneShell.h"

#include <QApplication>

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
    return shell.run(Clock::current());
}
