// corvane-sim: the simulated engines of the test suites as one program on loopback, for trying
// Corvane without an engine account (make demo) and for the end-to-end test. It serves until it
// gets SIGTERM or SIGINT.
#include "Simulator.h"
#include "TestEnvironment.h"
#include "platform/TerminationSignal.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The fakes keep their own files (the data file they are read from, their settings): in a
    // temporary folder, never the user's.
    TestEnvironment files;
    TerminationSignal termination({SIGTERM, SIGINT});
    QObject::connect(&termination, &TerminationSignal::received, &app, [] { QCoreApplication::quit(); });
    Simulator simulator(stdout);
    if (!files.isValid() || !simulator.start()) {
        std::fputs("corvane-sim: a simulated server could not start\n", stderr);
        return 1;
    }
    return QCoreApplication::exec();
}
