#include "CorvaneShell.h"

#include "clsMain.h"
#include "frmMain.h"
#include "frmSplash.h"

#include "data/clsEngine.h"
#include "platform/HomeLock.h"
#include "platform/TerminationSignal.h"
#include "platform/ui/QtUiServices.h"

#include <QApplication>

#include <csignal>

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

    // A session manager ends the program with SIGTERM (and may follow with SIGHUP), a terminal with
    // SIGINT (Ctrl-C) or SIGHUP (closed): each saves as the close box does, without asking.
    m_termination = std::make_unique<TerminationSignal>(std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP});
    QObject::connect(m_termination.get(), &TerminationSignal::received, m_window.get(), [this](int number) {
        if (!m_window->Terminate(TerminationSignal::name(number)))
            TerminationSignal::endByDefault(number);
    });
}

CorvaneShell::~CorvaneShell()
{
    // A signal that comes while the windows go (a session manager's SIGHUP after its SIGTERM) is
    // taken and let be: the bid windows still write what they hold as they go.
    QObject::disconnect(m_termination.get(), nullptr, nullptr, nullptr);
    clsEngine::setSplashCloser({});
    if (m_splash)
        delete m_splash.data();
    m_main.reset();
    UiServices::install({});
    DocumentOpener::install(nullptr);
    m_dialogs.reset();
    m_window.reset();
    m_termination.reset();
}

int CorvaneShell::run(const Clock &clock)
{
    const bool started = modStartUp::Main(*this, clock);
    // A termination during the start has saved what there was and ended the program already.
    if (m_window->isUnloading())
        return 0;
    return started ? QApplication::exec() : 1;
}

HomeClaim CorvaneShell::takeHome(const AppPaths &paths)
{
    m_homeLock = std::make_unique<HomeLock>(paths);
    HomeClaim claim;
    const HomeLock::Outcome outcome = m_homeLock->take();
    claim.notPossible = m_homeLock->notPossible();
    claim.unlocked = outcome != HomeLock::Outcome::Taken;
    if (outcome == HomeLock::Outcome::HeldByAnother || outcome == HomeLock::Outcome::IsALink) {
        claim.taken = false;
        claim.link = outcome == HomeLock::Outcome::IsALink;
        claim.lockFile = m_homeLock->heldPath();
        if (const std::optional<HomeLock::Owner> owner = m_homeLock->owner())
            claim.holder = owner->text();
        m_homeLock.reset();
    }
    return claim;
}

QString CorvaneShell::terminationSetUpFailure() const
{
    return m_termination->failure();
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
