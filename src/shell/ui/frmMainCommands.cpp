// The main window's commands: the menus, the toolbar and the File and Help commands carried out
// here; the bid window's commands are handed to it by index.
#include "AccountTreeWidget.h"
#include "clsMain.h"
#include "frmMain.h"

#include "data/DealerSettings.h"
#include "data/DocumentOpening.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/AppPaths.h"
#include "platform/DocumentOpener.h"
#include "platform/RuntimeError.h"
#include "shell/AccountList.h"
#include "shell/HelpFile.h"
#include "shell/ShellDialogs.h"
#include "shell/ToolbarCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The program's own wait box when none is handed in: nothing to show.
class NoWaitBox final : public WaitBox
{
public:
    void show() override {}
    void close() override {}
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Dispatch

void frmMain::runMenuCommand(const QString &itemArray, int index)
{
    // No failure leaves a menu or toolbar handler.
    try {
        using namespace menus;
        auto is = [&itemArray](const QString &name) { return itemArray.compare(name, Qt::CaseInsensitive) == 0; };
        if (is(FileItems))
            mnuFileItems_Click(index);
        else if (is(KeywordsItem))
            mnuKeywordsItem_Click(index);
        else if (is(ViewItems))
            mnuViewItems_Click(index);
        else if (is(URLItems))
            mnuURLItems_Click(index);
        else if (is(RunItems))
            mnuRunItems_Click(index);
        else if (is(RunMenuBidsItems))
            mnuRunMenuBidsItems_Click(index);
        else if (is(ReportItems))
            mnuReportItems_Click(index);
        else if (is(HelpItems))
            mnuHelpItems_Click(index);
        else if (is(OpenPageItem))
            mnuOpenPageItem_Click(index);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_") + itemArray + QStringLiteral("_Click error: ") + errorDescription(e));
    }
}

void frmMain::tlbToolbar_ButtonClick(const QString &key)
{
    const mainwindow::MenuCommand command = mainwindow::toolbarFaceCommand(key);
    if (command.index > 0)
        runMenuCommand(command.menu, command.index);
}

void frmMain::tlbToolbar_ButtonMenuClick(const QString &buttonKey, int position)
{
    const mainwindow::MenuCommand command = mainwindow::toolbarEntryCommand(buttonKey, position, selectedNodeKey());
    if (command.index > 0)
        runMenuCommand(command.menu, command.index);
}

void frmMain::mnuKeywordsItem_Click(int index)
{
    if (m_frmBid)
        m_frmBid->mnuKeywordsItemClick(index);
}

void frmMain::mnuViewItems_Click(int index)
{
    QAction *clicked = menuItem(menus::ViewItems, index);
    if (!m_frmBid || !clicked || clicked->isChecked())
        return; // the list shown already: not refilled
    for (int i = 1; i <= 2; ++i)
        setMenuItemChecked(menus::ViewItems, i, i == index);
    m_frmBid->ShowButtonItemsClick(index);
}

void frmMain::mnuRunItems_Click(int index)
{
    // Item 2 only opens the "Manual Bids" submenu.
    if (m_frmBid && index != 2)
        m_frmBid->mnuRunItemsClick(index);
}

void frmMain::mnuRunMenuBidsItems_Click(int index)
{
    if (m_frmBid)
        m_frmBid->mnuRunMenuBidsItemsClick(index);
}

void frmMain::mnuReportItems_Click(int index)
{
    if (m_frmBid)
        m_frmBid->mnuReportItemsClick(index);
}

void frmMain::mnuURLItems_Click(int index)
{
    switch (index) {
    case 1:
        EditURLs();
        break;
    case 2:
        ShowURLPosition();
        break;
    case 3:
        openCompetitorSite();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// File menu

QString frmMain::nodeTextOf(const QString &key) const
{
    const QTreeWidgetItem *item = m_tree->node(key);
    return item ? item->text(0) : QString();
}

QString frmMain::parentTextOf(const QString &key) const
{
    const QTreeWidgetItem *item = m_tree->node(key);
    return item && item->parent() ? item->parent()->text(0) : QString();
}

void frmMain::mnuFileItems_Click(int index)
{
    try {
        switch (index) {
        case 1:
            AddAccount();
            if (m_oMain)
                m_oMain->SaveAccount();
            break;
        case 2:
            EditAccount();
            if (m_oMain)
                m_oMain->SaveAccount();
            break;
        case 3:
            deleteSelectedAccount();
            break;
        case 5:
            Engingsetting();
            if (m_oMain)
                m_oMain->SaveAccount();
            break;
        case 6:
            importKeywordSettings();
            break;
        case 8:
            dialogs().showEngineUpdate();
            reloadEngineTable();
            break;
        case 9:
            ShowConfiguration();
            break;
        case 11:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_mnuFileItems_Clcik error: ") + errorDescription(e));
    }
}

void frmMain::AddAccount()
{
    try {
        const QString key = selectedNodeKey();
        if (key.isEmpty() || accounttree::isRootKey(key))
            return;
        clsAccount account;
        account.setEngine(accounttree::isAccountKey(key) ? parentTextOf(key) : nodeTextOf(key));
        dialogs().showAccount(account);
        tvwAccount_NodeClick(selectedNodeKey());
        ShowAutoRunState();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_AddAccount error: ") + errorDescription(e));
    }
}

void frmMain::EditAccount()
{
    try {
        const QString key = selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        clsAccount account;
        account.setEngine(parentTextOf(key));
        account.setAccountName(nodeTextOf(key));
        account.GetSettings();
        const QString oldName = account.AccountName();
        // The bid window showing this account saves its pending edits before the dialog can
        // change or move the account's files.
        QSharedPointer<clsAccount> shown = m_frmBid ? m_frmBid->Account() : nullptr;
        const bool showsIt = shown && shown->Engine().compare(account.Engine(), Qt::CaseInsensitive) == 0 &&
                             shown->AccountName().compare(oldName, Qt::CaseInsensitive) == 0;
        if (showsIt)
            m_frmBid->ResetForm(false);
        dialogs().showAccount(account);
        if (account.AccountName() != oldName) {
            // A queued run of the account runs under its new name.
            m_scheduler.renameQueued(account.Engine(), oldName, account.AccountName());
            const QString newKey = accounttree::childKey(account.Engine(), account.AccountName());
            if (m_oLastNode.compare(key, Qt::CaseInsensitive) == 0)
                m_oLastNode = newKey;
            // The window follows the account to its new name and folder.
            if (showsIt && m_frmBid) {
                m_frmBid->setAccount(QSharedPointer<clsAccount>::create(account));
                m_frmBid->ResetForm(true);
            }
        } else if (m_frmBid) {
            if (const QSharedPointer<clsAccount> current = m_frmBid->Account())
                current->GetSettings();
        }
        ShowAutoRunState();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_EditAccount error: ") + errorDescription(e));
    }
}

void frmMain::deleteSelectedAccount()
{
    if (!m_oMain)
        return;
    QString engine;
    QString account;
    const bool deleted = m_oMain->DeleteAccount(&engine, &account);
    // A deleted account's queued run would write its files again.
    if (deleted)
        m_scheduler.forgetQueued(engine, account);
    if (deleted && m_frmBid) {
        // The deleted account must not stay runnable from the window that shows it.
        const QSharedPointer<clsAccount> shown = m_frmBid->Account();
        if (shown && shown->Engine().compare(engine, Qt::CaseInsensitive) == 0 &&
            shown->AccountName().compare(account, Qt::CaseInsensitive) == 0)
            releaseBidWindow(m_frmBid);
    }
    const QString next = m_oMain->SelectNode();
    if (m_tree->node(next)) {
        m_tree->selectQuietly(next);
        tvwAccount_NodeClick(next);
    }
    m_oMain->SaveAccount();
}

void frmMain::Engingsetting()
{
    try {
        if (!dialogs().showEngineSelection())
            return;
        if (!m_oMain)
            return;
        m_oMain->SaveAccount();
        reloadEngineTable();
        m_oLastNode.clear();
        if (m_oMain->loadProject())
            selectFirstNode();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_Engingsetting error:  ") + errorDescription(e));
    }
}

void frmMain::reloadEngineTable()
{
    // A new table for the tree and the bid windows to come; a bid window keeps the table it was
    // given for as long as it uses it.
    auto engine = std::make_shared<clsEngine>();
    bool read = false;
    engine->loadEngineData(read);
    m_oEngine = engine;
    if (m_oMain)
        m_oMain->setEngineObject(engine);
}

void frmMain::importKeywordSettings()
{
    if ((m_frmBid && m_frmBid->Online()) || (hiddenBidWindow() && hiddenBidWindow()->Online())) {
        WriteLog(QStringLiteral("frmMain_mnuFileItems_Clcik error: Import Keyword Settings is not possible while a "
                                "bid run is online"));
        return;
    }
    static NoWaitBox noBox;
    WaitBox &box = m_services.convertSettingBox ? *m_services.convertSettingBox : noBox;
    if (!modStartUp::UpGradeVersion(box)) {
        showMessage(AppTitle, modStartUp::convertWarning(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    showMessage(AppTitle, QStringLiteral("Import keyword settings completed."), MsgIcon::Exclamation, MsgButtons::Ok);
    setMenuItemEnabled(menus::FileItems, 6, false);

    // The imported files replace what the windows show: the bid window drops its pending edits
    // and reads its account again, and the tree shows the imported account list.
    if (m_frmBid) {
        if (const QSharedPointer<clsAccount> shown = m_frmBid->Account()) {
            auto fresh = QSharedPointer<clsAccount>::create();
            fresh->setEngine(shown->Engine());
            fresh->setAccountName(shown->AccountName());
            fresh->GetSettings();
            m_frmBid->setAccount(fresh);
            m_frmBid->ResetForm(true);
        }
    }
    if (m_oMain) {
        m_oLastNode.clear();
        if (m_oMain->loadProject())
            selectFirstNode();
    }
}

void frmMain::ShowConfiguration()
{
    dialogs().showConfiguration();
    clsPreference preference;
    preference.GetSettings();
    if (preference.SchedulerEnable()) {
        setSchedulerRunning(true);
        if (panelText(QStringLiteral("AutoRun")).compare(QStringLiteral("Scheduler off"), Qt::CaseInsensitive) == 0) {
            setPanelText(QStringLiteral("AutoRun"), QStringLiteral("Scheduler On"));
            ShowAutoRunState();
        }
    } else {
        setPanelText(QStringLiteral("AutoRun"), QStringLiteral("Scheduler off"));
        setSchedulerRunning(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Help menu

void frmMain::mnuHelpItems_Click(int index)
{
    switch (index) {
    case 1: {
        const QString programFolder = AppPaths::current().programFolder();
        const QString shipped = installFolder();
        const QString file = mainwindow::locateHelpFile(programFolder, shipped);
        if (!file.isEmpty()) {
            OpenDocument(file, 1, OpenFailure{QStringLiteral("Help Contents"), noProgramForFile(file)});
        } else {
            // Named where the program ships it.
            const QString expected = (shipped.isEmpty() ? programFolder : shipped) + mainwindow::HelpFileName;
            showMessage(QStringLiteral("Help Contents"),
                        QStringLiteral("Cannot find the '") + expected +
                            QStringLiteral("' Help file. Please check to see that the file exists on your disk. If it "
                                           "doesn't, you need to reinstall it."),
                        MsgIcon::Information, MsgButtons::Ok);
        }
        break;
    }
    case 3:
        OpenDocument(DealerSettings::global().SupportURL().toString(), 1);
        break;
    case 4:
        OpenDocument(DealerSettings::global().DealerURL().toString(), 1);
        break;
    case 6:
        dialogs().showAbout();
        break;
    default:
        break;
    }
}
