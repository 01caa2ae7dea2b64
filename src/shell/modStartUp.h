#pragma once

#include "frame/AppTitle.h"
#include "platform/HomeLock.h"

#include <QString>
#include <QStringList>

class AppPaths;
class Clock;
class ShellDialogs;

// Start-up: the one entry point of the program, the first-start check and the take-over of an
// older installation's data.

// What the start-up found, read by the main window for the rest of the run.
struct StartUpState
{
    // No version was recorded: the first start on this machine.
    bool gbNewVersion = false;
    // False only when, at a first start, the take-over of an older installation was declined,
    // impossible or failed; the File menu then offers the import.
    bool gbSettingsConverted = true;
};

// The small window shown while the data of an older installation is copied.
class WaitBox
{
public:
    virtual ~WaitBox() = default;
    virtual void show() = 0;
    virtual void close() = 0;
};

// What a start found when it took its home.
struct HomeClaim
{
    // False when another program holds the home, or a lock file is a link: the start ends there.
    bool taken = true;
    // Then the lock file that program holds, and the holder its text names ("" when it names none).
    QString lockFile;
    QString holder;
    // The lock files that could not be made or locked, and why, for the error log.
    QList<HomeLock::Unguarded> notPossible;
    // No lock file at all is held: nothing stops a second program.
    bool unlocked = false;
    // Not taken because lockFile is a link, which the program never writes through.
    bool link = false;
};

// The windows of start-up, made by the shell.
class StartUpWindows
{
public:
    virtual ~StartUpWindows() = default;
    // Takes the home of `paths` for this program for as long as the windows live. Where a lock
    // cannot be made, the program starts all the same, and the claim says why.
    virtual HomeClaim takeHome(const AppPaths &paths) = 0;
    // Why the handling of termination signals could not be set up; "" when it was.
    virtual QString terminationSetUpFailure() const { return {}; }
    virtual ShellDialogs &dialogs() = 0;
    virtual WaitBox &convertSettingBox() = 0;
    // Shows the splash window and lets it paint.
    virtual void showSplash() = 0;
    // Closes it; nothing when it is closed already.
    virtual void closeSplash() = 0;
    // Creates the account tree controller and loads the main window. False when the main window
    // could not be loaded and is not shown.
    virtual bool Display(const StartUpState &state) = 0;
};

namespace modStartUp {

// Runs the start-up up to the shown main window. False when the program must end: another program
// runs on the same home, an error before the main window exists, a main window that failed to
// load, or one that a termination ended while it loaded.
bool Main(StartUpWindows &windows, const Clock &clock);

// The box of a start on a home that another program holds: the lock file held, and its holder
// when the file names one.
QString alreadyRunningText(const QString &lockFile, const QString &holder);
// The box of a start whose lock file is a link.
QString lockFileIsALinkText(const QString &lockFile);

// The first-start check: records version and folder and offers the take-over. The result is
// False only when a first start's take-over was declined, impossible or failed.
bool CheckInstalledVersion(StartUpState &state, WaitBox &box);

// Copies the data of the older installation named by "Location" under the key Setting, after
// asking. True when there is nothing to take over or the copy succeeded.
bool UpGradeVersion(WaitBox &box);

// The vendor's support address, a build setting.
QString supportEmail();

// The warning shown when the take-over failed, at a first start or from the File menu.
QString convertWarning();

} // namespace modStartUp
