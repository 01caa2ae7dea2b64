// The main window's life: its Load handler, the stored placement, the tray icon, the bid windows
// it holds and the scheduler's timers. Leaving the program is frmMainExit.cpp.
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
#include "platform/RuntimeError.h"
#include "shell/AccountList.h"
#include "shell/EngineUpdateDue.h"
#include "shell/HelpFile.h"
#include "shell/LeftPaneLayout.h"
#include "shell/MainFormPlacement.h"
#include "shell/ShellDialogs.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>

namespace {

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
        m_bShown = true;
        loadTrayIcon();

        if (mainwindow::engineUpdateDue(preference.UpdateEngineData().toInt(), preference.LastUpdate().toString(),
                                        clock().now().date(), m_startUp.gbNewVersion)) {
            preference.setLastUpdate(clock().now().date());
            preference.SaveSettings();
            UpdateEngineData();
        }
        // A termination during a box or dialog of the start has ended the program: nothing more
        // is opened.
        if (m_bUnloading)
            return false;

        closeSplash();
        UiServices::current().busy->setBusy(false);

        if (m_startUp.gbNewVersion) {
            showMessage(AppTitle,
                        QStringLiteral("Please read the online Help file carefully for more information about the "
                                       "upgrade before using the new version."),
                        MsgIcon::Information, MsgButtons::Ok);
            if (m_bUnloading)
                return false;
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
