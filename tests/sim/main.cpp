// corvane-sim: the simulated engines of the test suites as one program on loopback, for trying
// Corvane without an engine account (make demo) and for the end-to-end test. It serves until it
// gets SIGTERM or SIGINT.
//
//     corvane-sim [--home DIR]
//
// With --home, the demo home DIR (the program's XDG_DATA_HOME is DIR/data, its XDG_CONFIG_HOME
// DIR/config) is pointed at the servers of this start before "ready": its settings store gets their
// values (and the demo's report address when it has none), its engine data file (when it has one)
// the file served here.
#include "Simulator.h"
#include "TestEnvironment.h"
#include "platform/TerminationSignal.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("The demo home to point at the servers."),
                                  QStringLiteral("DIR"));
    options.addOption(home);
    options.process(app);
    // The fakes keep their own files (the data file they are read from, their settings): in a
    // temporary folder, never the user's.
    TestEnvironment files;
    TerminationSignal termination({SIGTERM, SIGINT});
    QObject::connect(&termination, &TerminationSignal::received, &app, [] { QCoreApplication::quit(); });
    Simulator simulator(stdout);
    if (!files.isValid() || !simulator.start(options.value(home))) {
        std::fputs("corvane-sim: a simulated server could not start\n", stderr);
        return 1;
    }
    return QCoreApplication::exec();
}
