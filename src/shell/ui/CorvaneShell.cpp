#include "CorvaneShell.h"

#include "clsMain.h"
#include "frmMain.h"
#include "frmSplash.h"

#include "data/clsEngine.h"
#include "platform/ui/QtUiServices.h"

#include <QApplication>

CorvaneShell::CorvaneShell() : CorvaneShell(Options{}) {}

CorvaneShell::CorvaneShell(const Options &options) : m_options(options)
{
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Quennet"));
    m_window = std::make_unique<frmMain>();
    m_dialogs = std::make_unique<QtShellDialogs>(*m_window);
    m_messageBox = std::make_unique<QtMessageBox>(m_window.get());
    m_fileDialog = std::make_unique<QtFileDialog>();
    m_desktop = std::make_unique<QtDesktop>();
    m_busy = std::make_unique<QtBusyPointer>();
    const UiServices &given = m_options.services;
    UiServices::install({given.messageBox ? given.messageBox : m_messageBox.get(),
                         given.fileDialog ? given.fileDialog : m_fileDialog.get(),
                         given.desktop ? given.desktop : m_desktop.get(), given.busy ? given.busy : m_busy.get(),
                         m_window.get()});
    // A desktop service given in place of the real one opens alone, judged by its answer.
    DocumentOpener::install(given.desktop ? nullptr : m_desktop.get());

    frmMain::Services services = m_options.window;
    services.dialogs = &dialogs();
    if (!services.bidWindows)
        services.bidWindows = &m_noBidWindows;
    services.convertSettingBox = &convertSettingBox();
    services.closeSplash = [this] { closeSplash(); };
    m_window->setServices(services);
}

CorvaneShell::~CorvaneShell()
{
    clsEngine::setSplashCloser({});
    if (m_splash)
        delete m_splash.data();
    m_main.reset();
    UiServices::install({});
    DocumentOpener::install(nullptr);
    m_dialogs.reset();
    m_window.reset();
}

ShellDialogs &CorvaneShell::dialogs()
{
    return m_options.window.dialogs ? *m_options.window.dialogs : *m_dialogs;
}

WaitBox &CorvaneShell::convertSettingBox()
{
    return m_options.window.convertSettingBox ? *m_options.window.convertSettingBox : m_convertBox;
}

void CorvaneShell::showSplash()
{
    if (!m_splash)
        m_splash = new frmSplash(m_options.splashMs);
    m_splash->showAndPaint();
}

void CorvaneShell::closeSplash()
{
    if (m_splash)
        m_splash->close();
}

bool CorvaneShell::Display(const StartUpState &state)
{
    m_main = std::make_unique<clsMain>(m_window.get());
    m_window->setStartUpState(state);
    return m_main->Display();
}
