// The main window's File menu commands.
#include "MainWindowFileCommands.h"

#include "AccountTreeWidget.h"
#include "MainWindowSelection.h"
#include "clsMain.h"

#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"
#include "shell/AccountList.h"
#include "shell/Scheduler.h"
#include "shell/ShellDialogs.h"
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

MainWindowFileCommands::MainWindowFileCommands(Inputs inputs) : m_in(std::move(inputs)) {}

void MainWindowFileCommands::mnuFileItems_Click(int index)
{
    try {
        switch (index) {
        case 1:
            AddAccount();
            if (clsMain *main = m_in.accountTree())
                main->SaveAccount();
            break;
        case 2:
            EditAccount();
            if (clsMain *main = m_in.accountTree())
                main->SaveAccount();
            break;
        case 3:
            deleteSelectedAccount();
            break;
        case 5:
            Engingsetting();
            if (clsMain *main = m_in.accountTree())
                main->SaveAccount();
            break;
        case 6:
            importKeywordSettings();
            break;
        case 8:
            m_in.dialogs().showEngineUpdate();
            reloadEngineTable();
            break;
        case 9:
            ShowConfiguration();
            break;
        case 11:
            m_in.close();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_mnuFileItems_Clcik error: ") + errorDescription(e));
    }
}

void MainWindowFileCommands::AddAccount()
{
    try {
        const QString key = m_in.window->selectedNodeKey();
        if (key.isEmpty() || accounttree::isRootKey(key))
            return;
        clsAccount account;
        account.setEngine(accounttree::isAccountKey(key) ? m_in.selection->parentTextOf(key)
                                                         : m_in.selection->nodeTextOf(key));
        m_in.dialogs().showAccount(account);
        m_in.selection->tvwAccount_NodeClick(m_in.window->selectedNodeKey());
        m_in.selection->ShowAutoRunState();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_AddAccount error: ") + errorDescription(e));
    }
}

void MainWindowFileCommands::EditAccount()
{
    try {
        const QString key = m_in.window->selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        clsAccount account;
        account.setEngine(m_in.selection->parentTextOf(key));
        account.setAccountName(m_in.selection->nodeTextOf(key));
        account.GetSettings();
        const QString oldName = account.AccountName();
        // The bid window showing this account saves its pending edits before the dialog can
        // change or move the account's files.
        QSharedPointer<clsAccount> shown = m_in.interactiveWindow() ? m_in.interactiveWindow()->Account() : nullptr;
        const bool showsIt = shown && shown->Engine().compare(account.Engine(), Qt::CaseInsensitive) == 0 &&
                             shown->AccountName().compare(oldName, Qt::CaseInsensitive) == 0;
        if (showsIt)
            m_in.interactiveWindow()->ResetForm(false);
        m_in.dialogs().showAccount(account);
        if (account.AccountName() != oldName) {
            // A queued run of the account runs under its new name.
            m_in.scheduler->renameQueued(account.Engine(), oldName, account.AccountName());
            const QString newKey = accounttree::childKey(account.Engine(), account.AccountName());
            if (m_in.selection->lastNodeKey().compare(key, Qt::CaseInsensitive) == 0)
                m_in.selection->setLastNodeKey(newKey);
            // The window follows the account to its new name and folder.
            if (showsIt && m_in.interactiveWindow()) {
                m_in.interactiveWindow()->setAccount(QSharedPointer<clsAccount>::create(account));
                m_in.interactiveWindow()->ResetForm(true);
            }
        } else if (m_in.interactiveWindow()) {
            if (const QSharedPointer<clsAccount> current = m_in.interactiveWindow()->Account())
                current->GetSettings();
        }
        m_in.selection->ShowAutoRunState();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_EditAccount error: ") + errorDescription(e));
    }
}

void MainWindowFileCommands::deleteSelectedAccount()
{
    clsMain *main = m_in.accountTree();
    if (!main)
        return;
    QString engine;
    QString account;
    const bool deleted = main->DeleteAccount(&engine, &account);
    // A deleted account's queued run would write its files again.
    if (deleted)
        m_in.scheduler->forgetQueued(engine, account);
    if (deleted && m_in.interactiveWindow()) {
        // The deleted account must not stay runnable from the window that shows it.
        const QSharedPointer<clsAccount> shown = m_in.interactiveWindow()->Account();
        if (shown && shown->Engine().compare(engine, Qt::CaseInsensitive) == 0 &&
            shown->AccountName().compare(account, Qt::CaseInsensitive) == 0)
            m_in.releaseInteractiveWindow();
    }
    const QString next = main->SelectNode();
    if (m_in.tree->node(next)) {
        m_in.tree->selectQuietly(next);
        m_in.selection->tvwAccount_NodeClick(next);
    }
    main->SaveAccount();
}

void MainWindowFileCommands::Engingsetting()
{
    try {
        if (!m_in.dialogs().showEngineSelection())
            return;
        clsMain *main = m_in.accountTree();
        if (!main)
            return;
        main->SaveAccount();
        reloadEngineTable();
        m_in.selection->setLastNodeKey(QString());
        if (main->loadProject())
            m_in.selectFirstNode();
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
    m_in.setEngine(engine);
    if (clsMain *main = m_in.accountTree())
        main->setEngineObject(engine);
}

void MainWindowFileCommands::importKeywordSettings()
{
    if ((m_in.interactiveWindow() && m_in.interactiveWindow()->Online()) ||
        (m_in.hiddenWindow() && m_in.hiddenWindow()->Online())) {
        WriteLog(QStringLiteral("frmMain_mnuFileItems_Clcik error: Import Keyword Settings is not possible while a "
                                "bid run is online"));
        return;
    }
    static NoWaitBox noBox;
    WaitBox *given = m_in.convertSettingBox();
    WaitBox &box = given ? *given : noBox;
    if (!modStartUp::UpGradeVersion(box)) {
        showMessage(AppTitle, modStartUp::convertWarning(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    showMessage(AppTitle, QStringLiteral("Import keyword settings completed."), MsgIcon::Exclamation, MsgButtons::Ok);
    m_in.window->setMenuItemEnabled(menus::FileItems, 6, false);

    // The imported files replace what the windows show: the bid window drops its pending edits
    // and reads its account again, and the tree shows the imported account list.
    if (m_in.interactiveWindow()) {
        if (const QSharedPointer<clsAccount> shown = m_in.interactiveWindow()->Account()) {
            auto fresh = QSharedPointer<clsAccount>::create();
            fresh->setEngine(shown->Engine());
            fresh->setAccountName(shown->AccountName());
            fresh->GetSettings();
            m_in.interactiveWindow()->setAccount(fresh);
            m_in.interactiveWindow()->ResetForm(true);
        }
    }
    if (clsMain *main = m_in.accountTree()) {
        m_in.selection->setLastNodeKey(QString());
        if (main->loadProject())
            m_in.selectFirstNode();
    }
}

void MainWindowFileCommands::ShowConfiguration()
{
    m_in.dialogs().showConfiguration();
    clsPreference preference;
    preference.GetSettings();
    if (preference.SchedulerEnable()) {
        m_in.scheduler->setEnabled(true);
        if (m_in.window->panelText(QStringLiteral("AutoRun"))
                .compare(QStringLiteral("Scheduler off"), Qt::CaseInsensitive) == 0) {
            m_in.window->setPanelText(QStringLiteral("AutoRun"), QStringLiteral("Scheduler On"));
            m_in.selection->ShowAutoRunState();
        }
    } else {
        m_in.window->setPanelText(QStringLiteral("AutoRun"), QStringLiteral("Scheduler off"));
        m_in.scheduler->setEnabled(false);
    }
}
