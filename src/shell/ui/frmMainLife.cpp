// The main window's life: its Load handler, leaving the program, the stored placement, the
// bid windows it holds and the scheduler's timers.
#include "AccountTreeWidget.h"
#include "clsMain.h"
#include "frmMain.h"
#include "frmTrayIcon.h"

#include "data/SettingKeys.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ErrorLog.h"
#include "platform/RuntimeError.h"
#include "shell/AccountList.h"
#include "shell/EngineUpdateDue.h"
#include "shell/HelpFile.h"
#include "shell/LeftPaneLayout.h"
#include "shell/MainFormPlacement.h"
#include "shell/ShellDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kExitTitle = QStringLiteral("Exit Tesmarin");

DefaultShellDialogs &cancelledDialogs()
{
    static DefaultShellDialogs dialogs;
    return dialogs;
}

NoBidWindows &noBidWindows()
{
    static NoBidWindows factory;
    return factory;
}

// The window manager's title bar height; the style's until the window is framed.
int titleBarHeight(const QWidget &window)
{
    const int framed = window.geometry().top() - window.frameGeometry().top();
    return framed > 0 ? framed : window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
}

QList<QRect> availableScreens()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

ShellDialogs &frmMain::dialogs() const
{
    return m_services.dialogs ? *m_services.dialogs : cancelledDialogs();
}

const Clock &frmMain::clock() const
{
    return m_services.clock ? *m_services.clock : Clock::current();
}

void frmMain::closeSplash()
{
    if (m_services.closeSplash)
        m_services.closeSplash();
}

void frmMain::create(clsMain *main)
{
    m_oMain = main;
}

// ---------------------------------------------------------------------------------------------
// Load

bool frmMain::Form_Load()
{
    try {
        setMenuItemEnabled(menus::FileItems, 6, !m_startUp.gbSettingsConverted);

        m_bLoaded = true;
        CenterForm(this);

        setPanelVisible(QStringLiteral("Progress"), false);
        setProgressVisible(false);

        const QString programFolder = AppPaths::current().programFolder();
        m_sHelpFile = programFolder + mainwindow::HelpFileName;
        QDir().mkpath(programFolder + QStringLiteral("reports"));

        m_lvwURLs->setColumnWidth(0,
                                  qMax(0, m_lvwURLs->width() - int(std::lround(335.0 / mainwindow::kTwipsPerPixel))));
        m_bURLBoxCollapsed = true;
        setArrowPicture();

        auto engine = std::make_shared<clsEngine>();
        bool engineRead = false;
        engine->loadEngineData(engineRead); // a missing file is reported by the loader itself
        m_oEngine = engine;

        clsPreference preference;
        preference.GetSettings();
        setSchedulerRunning(preference.SchedulerEnable());
        setPanelText(QStringLiteral("AutoRun"),
                     preference.SchedulerEnable() ? QStringLiteral("Scheduler On") : QStringLiteral("Scheduler off"));

        if (!m_oMain)
            throw RuntimeError(91, QStringLiteral("frmMain.Form_Load"), QStringLiteral("Object variable not set"));
        m_oMain->setEngineObject(m_oEngine);
        if (!m_oMain->loadProject()) {
            loadFailed(QString());
            return isVisible();
        }

        m_selection->selectFirstNode();

        show();
        SetWindowPos();
        loadTrayIcon();

        if (mainwindow::engineUpdateDue(preference.UpdateEngineData().toInt(), preference.LastUpdate().toString(),
                                        clock().now().date(), m_startUp.gbNewVersion)) {
            preference.setLastUpdate(clock().now().date());
            preference.SaveSettings();
            UpdateEngineData();
        }

        closeSplash();
        UiServices::current().busy->setBusy(false);

        if (m_startUp.gbNewVersion) {
            showMessage(AppTitle,
                        QStringLiteral("Please read the online Help file carefully for more information about the "
                                       "upgrade before using the new version."),
                        MsgIcon::Information, MsgButtons::Ok);
            mnuHelpItems_Click(1);
        }
    } catch (const std::exception &e) {
        loadFailed(errorDescription(e));
    }
    return isVisible();
}

void frmMain::loadFailed(const QString &description)
{
    UiServices::current().busy->setBusy(false);
    closeSplash();
    // A window that never showed leaves nothing running: no invisible process bids on.
    if (!isVisible())
        m_scheduler.setEnabled(false);
    showMessage(AppTitle,
                QStringLiteral("Error occur while loading the program. Please report this error to the the software "
                               "vendor at '") +
                    modStartUp::supportEmail() + QStringLiteral("'.\n\nError: ") + description,
                MsgIcon::Critical, MsgButtons::Ok);
    WriteLog(QStringLiteral("FrmMain_load_Error: ") + description);
}

void frmMain::setSchedulerRunning(bool on)
{
    m_scheduler.setEnabled(on);
}

void frmMain::UpdateEngineData()
{
    dialogs().startEngineUpdate();
}

// ---------------------------------------------------------------------------------------------
// Placement
//
// "MainFormPos" holds the client area, saved with `geometry()` and restored with `setGeometry()`.
// Saving the frame's corner and restoring it with `move()` made the window climb by its title bar
// at each start: the window manager had not framed the window yet when it was placed, so the
// frame's corner was taken as the client's.

void frmMain::SetWindowPos()
{
    try {
        const QString position = preferencekeys::read(preferencekeys::MainFormPos);
        const QString box = preferencekeys::read(preferencekeys::URLBoxStatus);
        m_bURLBoxCollapsed = mainwindow::storedBoolean(box);
        setArrowPicture();
        if (!isMinimized() && !isMaximized()) {
            if (const std::optional<QRect> placement = mainwindow::parseMainFormPos(position))
                setGeometry(mainwindow::keepTitleBarOnScreen(*placement, titleBarHeight(*this), availableScreens()));
        }
    } catch (const std::exception &e) {
        showMessage(AppTitle, QStringLiteral("SetWindowPos_Error: ") + errorDescription(e), MsgIcon::None,
                    MsgButtons::Ok);
    }
    resizeControl();
}

// ---------------------------------------------------------------------------------------------
// Leaving

void frmMain::closeEvent(QCloseEvent *event)
{
    // The window goes only through Unload, which ends the program.
    event->ignore();
    try {
        if (QueryUnload(true))
            Unload();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_QueryUnload error: ") + errorDescription(e));
    }
}

void frmMain::onSessionEnd(QSessionManager &manager)
{
    sessionEnd({manager.allowsInteraction(), [&manager] { manager.release(); }, [&manager] { manager.cancel(); }});
}

void frmMain::sessionEnd(const SessionEnd &end)
{
    try {
        const bool goOn = QueryUnload(end.interaction);
        if (end.interaction && end.release)
            end.release();
        if (!goOn) {
            if (!m_bUnloading && end.cancel)
                end.cancel();
            return;
        }
        Unload();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_QueryUnload error: ") + errorDescription(e));
    }
}

bool frmMain::QueryUnload(bool interactionAllowed)
{
    // A request while the user is being asked, or after the closing was accepted, is ignored.
    if (m_bAsking || m_bUnloading)
        return false;
    m_bAsking = true;
    auto answer = [&](const QString &text, MsgIcon icon) {
        return showMessage(kExitTitle, text, icon, MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes;
    };
    bool goOn = !interactionAllowed || answer(QStringLiteral("Are you sure you want to exit?"), MsgIcon::Question);
    BidWindow *hidden = m_scheduler.hiddenWindow();
    const bool hiddenOnline = goOn && hidden && hidden->Online();
    if (hiddenOnline && interactionAllowed)
        goOn = answer(QStringLiteral("Auto bidding is currently running, do you want to cancel the AutoBid and close "
                                     "the program?"),
                      MsgIcon::Information);
    // The shown bid window's edits are saved while the user can still choose: nothing has been
    // ended yet if they choose to stay.
    if (goOn && interactionAllowed)
        goOn = editsSavedOrGivenUp();
    m_bAsking = false;
    if (!goOn)
        return false;

    // From here on nothing may start: no tick, no follow-up of a run that ends now.
    m_bUnloading = true;
    m_scheduler.shutDown();
    if (hiddenOnline) {
        if (BidWindow *running = m_scheduler.hiddenWindow())
            running->Disconnect();
    }
    return true;
}

bool frmMain::editsSavedOrGivenUp()
{
    BidWindow *shown = m_frmBid.data();
    QString why;
    if (!shown || shown->saveEdits(&why))
        return true;
    const QSharedPointer<clsAccount> account = shown->Account();
    const QString what = QStringLiteral("The changes to the keywords of ") +
                         (account ? account->Engine() + QStringLiteral(" - ") + account->AccountName()
                                  : QStringLiteral("the account shown"));
    // An edit lost here is often a lowered limit, which scheduled runs would bid past after a
    // restart: staying is the default.
    if (showMessage(kExitTitle,
                    what + QStringLiteral(" could not be saved: ") + why +
                        QStringLiteral("\n\nDo you want to exit anyway and lose these changes?"),
                    MsgIcon::Exclamation, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    WriteLog(QStringLiteral("frmMain_QueryUnload: ") + what + QStringLiteral(" could not be saved (") + why +
             QStringLiteral(") and are lost at exit"));
    return true;
}

void frmMain::releaseBidWindow(QPointer<BidWindow> &window)
{
    if (BidWindow *w = window.data()) {
        window.clear();
        // It may be on the stack of a nested loop.
        w->deleteLater();
    }
}

void frmMain::Unload()
{
    m_bUnloading = true;
    try {
        if (!isMinimized()) {
            preferencekeys::write(preferencekeys::MainFormPos, mainwindow::mainFormPosText(geometry()));
            preferencekeys::write(preferencekeys::URLBoxStatus,
                                  m_bURLBoxCollapsed ? QStringLiteral("True") : QStringLiteral("False"));
        }
        m_oEngine.reset();
        m_scheduler.releaseHiddenWindow();
        releaseBidWindow(m_frmBid);
        m_selection->forgetLastNode();
        errorlog::close();
        unloadTrayIcon();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_unLoad_error: ") + errorDescription(e));
    }
    hide();
    if (m_services.quit)
        m_services.quit(0);
    else
        QCoreApplication::exit(0);
}

void frmMain::loadTrayIcon()
{
    if (!m_tray)
        m_tray = new frmTrayIcon(
            this, [this] { dialogs().showAbout(); }, this);
    // Without a notification area the icon waits: the first minimise after one appears adds it.
    if (trayAvailable())
        m_tray->Form_Load();
}

void frmMain::unloadTrayIcon()
{
    if (frmTrayIcon *tray = m_tray) {
        m_tray = nullptr;
        tray->Form_Unload();
        tray->deleteLater();
    }
}

bool frmMain::trayAvailable() const
{
    return m_services.trayAvailable ? m_services.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Without a notification area the minimised window must stay in the task bar.
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !m_tray || m_bUnloading || !trayAvailable())
        return;
    m_tray->Form_Load();
    QTimer::singleShot(0, this, [this] { hideInTray(); });
}

void frmMain::hideInTray()
{
    if (!isMinimized() || !m_tray || !m_tray->isShown() || m_bUnloading || !trayAvailable())
        return;
    // Only unmapped. A state change now would map the hidden window again on X11 (an empty black
    // frame); Open brings it back in normal size, also when it was maximised before.
    hide();
}

// ---------------------------------------------------------------------------------------------
// Bid windows and the scheduler

BidWindow *frmMain::openInteractiveBidWindow()
{
    if (!m_frmBid && !m_bUnloading) {
        BidWindowFactory &factory = m_services.bidWindows ? *m_services.bidWindows : noBidWindows();
        m_frmBid = factory.createInteractive(this);
        if (m_frmBid)
            m_scheduler.tellInteractiveWindow();
    }
    return m_frmBid;
}

BidWindow *frmMain::startHiddenBidWindow()
{
    return m_bUnloading ? nullptr : m_scheduler.startHiddenBidWindow();
}

void frmMain::tmrScheduler_Timer()
{
    m_scheduler.tmrScheduler_Timer();
}

void frmMain::m_frmAutoBid_Completed()
{
    m_scheduler.m_frmAutoBid_Completed();
}

void frmMain::tmrNext_Timer()
{
    m_scheduler.tmrNext_Timer();
}

QList<AccountNodeRef> frmMain::accountNodes() const
{
    QList<AccountNodeRef> nodes;
    if (!m_oMain)
        return nodes;
    for (const QString &key : m_oMain->accountKeys()) {
        const QTreeWidgetItem *item = m_tree->node(key);
        if (item && item->parent())
            nodes.append({item->parent()->text(0), item->text(0)});
    }
    return nodes;
}
