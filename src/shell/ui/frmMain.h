#pragma once

#include "AccountTreeWidget.h"
#include "MainWindowFileCommands.h"
#include "MainWindowSelection.h"
#include "ShellWindowPort.h"
#include "frame/BidWindow.h"
#include "shell/Scheduler.h"
#include "shell/modStartUp.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSessionManager;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class ShellDialogs;
class clsEngine;
class clsAccount;
class clsMain;
class frmTrayIcon;

// The main window: a frame for the bid window, with the menus, the toolbar, the account tree and
// the competitor list on the left, and the status bar with its keyed panels and progress bar.
// The account selection and the File commands are parts of their own that reach the window
// through ShellWindowPort.
class frmMain final : public QMainWindow, public ShellWindowPort
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMain)

public:
    // What the window is handed; a null member takes its default (every dialog cancelled, no bid
    // window, the process clock, the program's own wait box, the application's quit, the
    // desktop's notification area as Qt finds it, the computer's beep).
    struct Services
    {
        ShellDialogs *dialogs = nullptr;
        BidWindowFactory *bidWindows = nullptr;
        WaitBox *convertSettingBox = nullptr;
        const Clock *clock = nullptr;
        std::function<void()> closeSplash;
        std::function<void(int)> quit;
        std::function<bool()> trayAvailable;
        std::function<void()> beep;
    };

    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    void setServices(const Services &services);

    // MainWindowPort
    void setPanelText(const QString &key, const QString &text) override;
    QString panelText(const QString &key) const override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    int progressMaximum() const override;
    int progressValue() const override;
    void setProgressMinimum(int minimum) override;
    int progressMinimum() const override;
    void setProgressVisible(bool visible) override;
    void setPanelVisible(const QString &key, bool visible) override;
    void setMenuItemEnabled(const QString &menu, int index, bool enabled) override;
    void setMenuItemChecked(const QString &menu, int index, bool checked) override;
    void setToolbarButtonEnabled(const QString &key, bool enabled) override;
    void setToolbarEntryEnabled(const QString &buttonKey, int position, bool enabled) override;
    QString selectedNodeKey() const override;
    QString selectedNodeText() const override;
    void setTreeIdle(bool idle) override;
    bool addTreeNode(const QString &parentKey, const QString &key, const QString &text,
                     const QString &imageKey) override;
    bool hasTreeNode(const QString &key) const override;

    // Life.
    void create(clsMain *main);
    void setStartUpState(const StartUpState &state) { m_startUp = state; }
    // The Load handler; true when the window is shown at its end.
    bool Form_Load();
    // Asks before leaving (only when the user may be asked), taking the open cell editor's text
    // and saving the shown bid window's edits; true when the closing goes on.
    bool QueryUnload(bool interactionAllowed);
    // The desktop's session end, as its manager puts it: whether the user may be asked, and how
    // to hand the interaction back and to cancel the end. Leaves as the close box does, or cancels.
    struct SessionEnd
    {
        bool interaction = false;
        std::function<void()> release;
        std::function<void()> cancel;
    };
    void sessionEnd(const SessionEnd &end);
    // A termination signal (named for the log): the program ends at once without asking anyone,
    // also while a box is up. Open boxes and dialogs close as their Cancel or Escape would, the
    // text of an open cell editor is taken, the shown bid window's edits are saved (logged as lost
    // when they cannot be), a scheduled run online is disconnected, and Unload follows. False
    // while the window has not been shown yet: nothing of the user's could need saving then.
    bool Terminate(const QString &signalName);
    // Saves the placement, releases everything and ends the program.
    void Unload();
    void SetWindowPos();
    void UpdateEngineData();

    // Menu and toolbar commands by item index and key; the File menu's are fileCommands().
    void mnuKeywordsItem_Click(int index);
    void mnuViewItems_Click(int index);
    void mnuURLItems_Click(int index);
    void mnuRunItems_Click(int index);
    void mnuRunMenuBidsItems_Click(int index);
    void mnuReportItems_Click(int index);
    void mnuHelpItems_Click(int index);
    void tlbToolbar_ButtonClick(const QString &key);
    void tlbToolbar_ButtonMenuClick(const QString &buttonKey, int position);
    // Runs the command of an item array (without regard to case) and index.
    void runMenuCommand(const QString &itemArray, int index);

    // The account selection with the UI state that follows it, the tree's commands and the
    // competitor pane; and the File menu's commands.
    MainWindowSelection &selection() { return *m_selection; }
    MainWindowFileCommands &fileCommands() { return *m_fileCommands; }

    // The scheduler.
    void tmrScheduler_Timer();
    void m_frmAutoBid_Completed();
    void tmrNext_Timer();
    Scheduler &scheduler() { return m_scheduler; }

    // The bid windows: the interactive one made through the factory on first use, and the hidden
    // one of a scheduled run (at most one; its Completed reaches m_frmAutoBid_Completed).
    BidWindow *openInteractiveBidWindow() override;
    BidWindow *startHiddenBidWindow();
    BidWindow *interactiveBidWindow() const override { return m_frmBid; }
    BidWindow *hiddenBidWindow() const override { return m_scheduler.hiddenWindow(); }

    // Layout.
    void resizeControl();
    void cmdArrow_Click();
    bool urlBoxCollapsed() const { return m_bURLBoxCollapsed; }

    // The window's parts, for the parts of the program that use them directly and for tests.
    AccountTreeWidget *accountTree() const { return m_tree; }
    QTreeWidget *urlList() const { return m_lvwURLs; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QWidget *leftPane() const { return m_picLeft; }
    QSplitter *splitter() const { return m_splitter; }
    QLabel *projectTitle() const { return m_lblProjectTitle; }
    QLabel *urlTitle() const { return m_lblURLs; }
    QToolButton *arrowButton() const { return m_cmdArrow; }
    QToolBar *toolbar() const { return m_toolbar; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *panel(const QString &key) const;
    // The menu of an item array (the "Manual Bids" submenu and the tree's popup "mnuOpenPageItem"
    // included); the item at a 1-based index, separators counted.
    QMenu *menu(const QString &itemArray) const;
    QAction *menuItem(const QString &itemArray, int index) const;
    QToolButton *toolbarButton(const QString &key) const;
    QAction *toolbarEntry(const QString &buttonKey, int position) const;
    QTimer &schedulerTimer() { return m_scheduler.schedulerTimer(); }
    QTimer &nextTimer() { return m_scheduler.nextTimer(); }
    std::shared_ptr<clsEngine> engineTable() const override { return m_oEngine; }
    clsMain *accountTreeController() const override { return m_oMain; }
    frmTrayIcon *trayIcon() const { return m_tray; }
    // Whether a notification area is there to hide the minimised window in.
    bool trayAvailable() const;
    QString helpFile() const { return m_sHelpFile; }
    bool isUnloading() const { return m_bUnloading; }

    static constexpr int kSchedulerIntervalMs = Scheduler::kSchedulerIntervalMs;
    static constexpr int kNextIntervalMs = Scheduler::kNextIntervalMs;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildLeftPane();
    void resetPointerOver(QWidget *widget);
    void onSessionEnd(QSessionManager &manager);

    // ShellWindowPort, for the window's own parts only.
    void releaseInteractiveBidWindow() override;
    void setEngineTable(std::shared_ptr<clsEngine> engine) override;
    void triggerMenuItem(const QString &itemArray, int index) override;
    void popUpMenu(const QString &itemArray, const QPoint &globalPosition) override;
    void closeWindow() override;
    ShellDialogs &dialogs() const override;
    const Clock &clock() const override;
    void beep() override;
    WaitBox *convertSettingBox() const override;

    void closeSplash();
    void releaseBidWindow(QPointer<BidWindow> &window);
    // The questions of a close with a user to ask, then the shown bid window's open editor and
    // the save of its edits; false when the user stays.
    bool userLetsGo();
    // The exit's save of the shown bid window's edits; when it fails, the user chooses between
    // staying (false) and leaving without them (true).
    bool editsSavedOrGivenUp();
    // The same without a user to ask: the open editor's text taken, the edits saved, or the log
    // told that they are lost.
    void editsSavedOrLost();
    // The closing is accepted: the scheduler stops, a scheduled run online is disconnected.
    void leave();
    void closeOpenBoxes();
    void loadFailed(const QString &description);
    void setArrowPicture();
    void setSchedulerRunning(bool on);
    void loadTrayIcon();
    void unloadTrayIcon();
    void hideInTray();
    QList<AccountNodeRef> accountNodes() const;

    Services m_services;
    StartUpState m_startUp;
    clsMain *m_oMain = nullptr;
    std::shared_ptr<clsEngine> m_oEngine;
    QPointer<BidWindow> m_frmBid;
    frmTrayIcon *m_tray = nullptr;
    QString m_sHelpFile;
    bool m_bLoaded = false;
    // Shown and placed by Form_Load: from then on the window has a placement and edits to keep.
    bool m_bShown = false;
    bool m_bURLBoxCollapsed = false;
    bool m_bAsking = false;
    bool m_bUnloading = false;

    // The hidden bid window of a scheduled run is the scheduler's.
    Scheduler m_scheduler;
    // The window's parts, made once its widgets exist.
    std::unique_ptr<MainWindowSelection> m_selection;
    std::unique_ptr<MainWindowFileCommands> m_fileCommands;

    QSplitter *m_splitter = nullptr;
    QWidget *m_picLeft = nullptr;
    QLabel *m_lblProjectTitle = nullptr;
    AccountTreeWidget *m_tree = nullptr;
    QLabel *m_lblURLs = nullptr;
    QToolButton *m_cmdArrow = nullptr;
    QTreeWidget *m_lvwURLs = nullptr;
    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolbar = nullptr;
    QProgressBar *m_progress = nullptr;
    QHash<QString, QLabel *> m_panels;                 // key in lower case
    QHash<QString, QMenu *> m_menus;                   // item array in lower case
    QHash<QString, QList<QAction *>> m_menuItems;      // item array in lower case
    QHash<QString, QToolButton *> m_buttons;           // key in lower case
    QHash<QString, QList<QAction *>> m_toolbarEntries; // button key in lower case
};
