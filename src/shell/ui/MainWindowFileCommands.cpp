// The main window's File menu commands.
#include "MainWindowFileCommands.h"

#include "MainWindowSelection.h"
#include "ShellWindowPort.h"
#include "clsMain.h"

#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"
#include "shell/AccountList.h"
#include "shell/Scheduler.h"
#include "shell/SchedulerRules.h"
#include "shell/ShellDialogs.h"
#include "shell/UnsavedEditsText.h"
#include "shell/modStartUp.h"

namespace {

// The program's own wait box when none is handed in: nothing to show.
class NoWaitBox final : public WaitBox
{
public:
    void show() override {}
    void close() override {}
};

} // namespace

MainWindowFileCommands::MainWindowFileCommands(ShellWindowPort &window, MainWindowSelection &selection,
                                               Scheduler &scheduler)
    : m_window(window), m_selection(selection), m_scheduler(scheduler)
{}

void MainWindowFileCommands::mnuFileItems_Click(int index)
{
    try {
        switch (index) {
        case 1:
            AddAccount();
            saveAccountTree();
            break;
        case 2:
            EditAccount();
            saveAccountTree();
            break;
        case 3:
            deleteSelectedAccount();
            break;
        case 5:
            Engingsetting();
            saveAccountTree();
            break;
        case 6:
            importKeywordSettings();
            break;
        case 8:
            m_window.dialogs().showEngineUpdate();
            reloadEngineTable();
            break;
        case 9:
            ShowConfiguration();
            break;
        case 11:
            m_window.closeWindow();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_mnuFileItems_Clcik error: ") + errorDescription(e));
    }
}

void MainWindowFileCommands::saveAccountTree()
{
    if (clsMain *main = m_window.accountTreeController())
        main->SaveAccount();
}

void MainWindowFileCommands::AddAccount()
{
    try {
        const QString key = m_window.selectedNodeKey();
        if (key.isEmpty() || accounttree::isRootKey(key))
            return;
        clsAccount account;
        account.setEngine(accounttree::isAccountKey(key) ? m_selection.parentTextOf(key) : m_selection.nodeTextOf(key));
        m_window.dialogs().showAccount(account);
        m_selection.tvwAccount_NodeClick(m_window.selectedNodeKey());
        m_selection.ShowAutoRunState();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_AddAccount error: ") + errorDescription(e));
    }
}

void MainWindowFileCommands::EditAccount()
{
    try {
        const QString key = m_window.selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        clsAccount account;
        account.setEngine(m_selection.parentTextOf(key));
        account.setAccountName(m_selection.nodeTextOf(key));
        account.GetSettings();
        const QString oldName = account.AccountName();
        // The bid window showing this account saves its pending edits before the dialog can
        // change or move the account's files.
        BidWindow *bid = m_window.interactiveBidWindow();
        const QSharedPointer<clsAccount> shown = bid ? bid->Account() : nullptr;
        const bool showsIt = shown && shown->Engine().compare(account.Engine(), Qt::CaseInsensitive) == 0 &&
                             shown->AccountName().compare(oldName, Qt::CaseInsensitive) == 0;
        if (showsIt) {
            // The dialog may move or rename the files the edits are for.
            if (QString why; bid->activity() == BidWindow::Activity::AtRest && !bid->saveEdits(&why)) {
                showMessage(AppTitle,
                            unsavededits::notSaved(shown.data(), why) +
                                QStringLiteral("\n\nEdit Account is not possible until they are saved."),
                            MsgIcon::Exclamation, MsgButtons::Ok);
                return;
            }
            bid->ResetForm(false);
        }
        m_window.dialogs().showAccount(account);
        if (account.AccountName() != oldName) {
            // A queued run of the account runs under its new name.
            m_scheduler.renameQueued(account.Engine(), oldName, account.AccountName());
            m_selection.followRename(key, accounttree::childKey(account.Engine(), account.AccountName()));
            // The window follows the account to its new name and folder.
            if (BidWindow *following = m_window.interactiveBidWindow(); showsIt && following)
                following->followRename(QSharedPointer<clsAccount>::create(account));
        } else if (const BidWindow *current = m_window.interactiveBidWindow()) {
            if (const QSharedPointer<clsAccount> currentAccount = current->Account())
                currentAccount->GetSettings();
        }
        m_selection.ShowAutoRunState();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_EditAccount error: ") + errorDescription(e));
    }
}

void MainWindowFileCommands::deleteSelectedAccount()
{
    clsMain *main = m_window.accountTreeController();
    if (!main)
        return;
    QString engine;
    QString account;
    // The deleted account must not stay runnable from the window that shows it, and that window's
    // unsaved edits would write the account's keyword settings again as it goes.
    const auto release = [this](const QString &deletedEngine, const QString &deletedAccount) {
        BidWindow *bid = m_window.interactiveBidWindow();
        const QSharedPointer<clsAccount> shown = bid ? bid->Account() : nullptr;
        if (!shown || !schedulerrules::sameAccount(*shown, deletedEngine, deletedAccount))
            return;
        bid->dropPendingEdits();
        m_window.releaseInteractiveBidWindow();
    };
    const bool deleted = main->DeleteAccount(&engine, &account, release);
    if (deleted) {
        // A deleted account's queued run would write its files again.
        m_scheduler.forgetQueued(engine, account);
        m_selection.forgetDeletedAccount();
    }
    m_selection.selectNode(main->SelectNode());
    main->SaveAccount();
}

void MainWindowFileCommands::Engingsetting()
{
    try {
        if (!m_window.dialogs().showEngineSelection())
            return;
        clsMain *main = m_window.accountTreeController();
        if (!main)
            return;
        main->SaveAccount();
        reloadEngineTable();
        m_selection.forgetLastNode();
        if (main->loadProject())
            m_selection.selectFirstNode();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_Engingsetting error:  ") + errorDescription(e));
    }
}

void MainWindowFileCommands::reloadEngineTable()
{
    // A new table for the tree and the bid windows to come; a bid window keeps the table it was
    // given for as long as it uses it.
    auto engine = std::make_shared<clsEngine>();
    bool read = false;
    engine->loadEngineData(read);
    m_window.setEngineTable(engine);
    if (clsMain *main = m_window.accountTreeController())
        main->setEngineObject(engine);
}

void MainWindowFileCommands::importKeywordSettings()
{
    // The import replaces every account's files: no scheduled run starts until it has ended and
    // the bid window shows what it brought, and none may be working on them as it starts (a hidden
    // window is there from a run's start to its release).
    const Scheduler::Hold hold(m_scheduler, QString(), QString(),
                               QStringLiteral("Import Keyword Settings is in progress"));
    const BidWindow *interactive = m_window.interactiveBidWindow();
    if ((interactive && interactive->Online()) || m_window.hiddenBidWindow()) {
        // The user chose it: a refusal only in the log looks like a menu item that does nothing.
        const QString refusal = QStringLiteral("Import Keyword Settings is not possible while a bid run is online");
        WriteLog(QStringLiteral("frmMain_mnuFileItems_Clcik error: ") + refusal);
        showMessage(AppTitle, refusal + QLatin1Char('.'), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    static NoWaitBox noBox;
    WaitBox *given = m_window.convertSettingBox();
    WaitBox &box = given ? *given : noBox;
    if (!modStartUp::UpGradeVersion(box)) {
        showMessage(AppTitle, modStartUp::convertWarning(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    showMessage(AppTitle, QStringLiteral("Import keyword settings completed."), MsgIcon::Exclamation, MsgButtons::Ok);
    m_window.setMenuItemEnabled(menus::FileItems, 6, false);

    // The imported files replace what the windows show: the bid window drops its pending edits
    // and reads its account again, and the tree shows the imported account list.
    if (BidWindow *bid = m_window.interactiveBidWindow()) {
        if (const QSharedPointer<clsAccount> shown = bid->Account()) {
            auto fresh = QSharedPointer<clsAccount>::create();
            fresh->setEngine(shown->Engine());
            fresh->setAccountName(shown->AccountName());
            fresh->GetSettings();
            // Edits not yet saved, or that could not be, belong to files that are gone now.
            bid->dropPendingEdits();
            bid->setAccount(fresh);
            bid->ResetForm(true);
        }
    }
    if (clsMain *main = m_window.accountTreeController()) {
        m_selection.forgetLastNode();
        if (main->loadProject())
            m_selection.selectFirstNode();
    }
}

void MainWindowFileCommands::ShowConfiguration()
{
    m_window.dialogs().showConfiguration();
    clsPreference preference;
    preference.GetSettings();
    if (preference.SchedulerEnable()) {
        m_scheduler.setEnabled(true);
        if (m_window.panelText(QStringLiteral("AutoRun"))
                .compare(QStringLiteral("Scheduler off"), Qt::CaseInsensitive) == 0) {
            m_window.setPanelText(QStringLiteral("AutoRun"), QStringLiteral("Scheduler On"));
            m_selection.ShowAutoRunState();
        }
    } else {
        m_window.setPanelText(QStringLiteral("AutoRun"), QStringLiteral("Scheduler off"));
        m_scheduler.setEnabled(false);
    }
}
