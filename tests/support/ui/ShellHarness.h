#pragma once

#include "FakeBidWindow.h"
#include "FakeShellDialogs.h"
#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "shell/ui/CorvaneShell.h"

#include <QList>
#include <QStringList>

#include <memory>

class clsMain;
class frmMain;

// The program as it starts, in temporary folders, with every user-facing service faked: message
// boxes answered from a script, the dialogs and bid windows recorded, a standing clock, and the
// program's end recorded instead of taken.
class ShellHarness final
{
public:
    // A factory given here (the program's own bid windows) makes the bid windows in place of the
    // recording fakes below.
    explicit ShellHarness(BidWindowFactory *bidWindowFactory = nullptr);
    ~ShellHarness();
    Q_DISABLE_COPY_MOVE(ShellHarness)

    // Runs the start-up; false when it ended the program.
    bool start();

    // A start after the first: the version is recorded already.
    void recordVersion();
    // Such a start, with the simulated engines' data file unless a test wrote its own.
    bool startLater();
    // Writes Account.vtx in the program folder.
    void writeAccountList(const QByteArray &bytes);
    // Sets a value under the Preference key.
    void setPreference(const QString &name, const QString &value);
    QString preference(const QString &name) const;

    frmMain &window();
    clsMain &tree();
    // The texts of the message boxes shown so far.
    QStringList messageTexts() const;

    TestEnvironment env;
    FakeUi ui;
    MockClock clock;
    FakeShellDialogs dialogs;
    FakeBidWindowFactory bidWindows;
    QList<int> quitCodes;
    // Whether the desktop has a notification area (offscreen it has none), and the beeps made.
    bool trayAvailable = false;
    int beeps = 0;
    std::unique_ptr<CorvaneShell> shell;
};
