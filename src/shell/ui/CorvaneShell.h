#pragma once

#include "QtShellDialogs.h"
#include "frame/BidWindow.h"
#include "frmConvertSetting.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "shell/ShellDialogs.h"
#include "shell/modStartUp.h"

#include <QPointer>

#include <memory>

class Clock;
class HomeLock;
class QtBusyPointer;
class QtDesktop;
class QtFileDialog;
class QtMessageBox;
class TerminationSignal;
class clsMain;

// The program's windows for the start-up: the main window (made at once, so that everything
// reaching the main window finds it), the splash, the wait box, the dialogs and the bid windows.
// Installs the user-interface services for its lifetime, holds the locks of the home it runs on,
// and hands SIGTERM, SIGINT and SIGHUP to the main window (a signal before the window has been
// shown ends the program as it would without the shell: nothing needs saving yet; one its starter
// had ignored stays ignored).
class CorvaneShell final : public StartUpWindows
{
public:
    // A null member takes the program's own: the Qt message box, file dialog, desktop and pointer,
    // the program's dialogs, no bid window. The main window is always this shell's own; it closes
    // the splash through the shell.
    struct Options
    {
        UiServices services;
        frmMain::Services window;
        int splashMs = 2500;
    };

    CorvaneShell();
    explicit CorvaneShell(const Options &options);
    ~CorvaneShell() override;
    Q_DISABLE_COPY_MOVE(CorvaneShell)

    // The program: the start-up, then the event loop; the exit status.
    int run(const Clock &clock);

    HomeClaim takeHome(const AppPaths &paths) override;
    QString terminationSetUpFailure() const override;
    ShellDialogs &dialogs() override;
    WaitBox &convertSettingBox() override;
    void showSplash() override;
    void closeSplash() override;
    bool Display(const StartUpState &state) override;

    frmMain &mainWindow() { return *m_window; }
    clsMain *accountTreeController() { return m_main.get(); }
    frmSplash *splash() const { return m_splash; }

private:
    Options m_options;
    std::unique_ptr<QtMessageBox> m_messageBox;
    std::unique_ptr<QtFileDialog> m_fileDialog;
    std::unique_ptr<QtDesktop> m_desktop;
    std::unique_ptr<QtBusyPointer> m_busy;
    NoBidWindows m_noBidWindows;
    ConvertSettingBox m_convertBox;
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<QtShellDialogs> m_dialogs;
    std::unique_ptr<clsMain> m_main;
    QPointer<frmSplash> m_splash;
    std::unique_ptr<HomeLock> m_homeLock;
    std::unique_ptr<TerminationSignal> m_termination;
};
