// The main window's account selection: what a node of the tree opens, the menus' state before a
// bid window exists, the tree's own commands and the competitor pane below it.
#include "AccountTreeWidget.h"
#include "clsMain.h"
#include "frmMain.h"

#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsURL.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "shell/AccountList.h"
#include "shell/AddressChecks.h"
#include "shell/MainWindowState.h"
#include "shell/SchedulerRules.h"
#include "shell/ShellDialogs.h"
#include "shell/modStartUp.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kAutoRun = QStringLiteral("AutoRun");

[[noreturn]] void objectNotSet(const QString &source)
{
    throw RuntimeError(91, source, QStringLiteral("Object variable not set"));
}

QTreeWidgetItem *selectedItemOf(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

void frmMain::wireTreeAndPane()
{
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            tvwAccount_NodeClick(AccountTreeWidget::keyOf(current));
    });
    m_tree->installEventFilter(this); // the Delete key
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { tvwAccount_DblClick(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *popup = menu(menus::OpenPageItem))
            popup->popup(m_tree->viewport()->mapToGlobal(at));
    });
    m_lvwURLs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lvwURLs, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *popup = menu(menus::URLItems))
            popup->popup(m_lvwURLs->viewport()->mapToGlobal(at));
    });
}

// ---------------------------------------------------------------------------------------------
// Selection

QSharedPointer<clsAccount> frmMain::selectedAccount() const
{
    auto account = QSharedPointer<clsAccount>::create();
    account->setEngine(parentTextOf(selectedNodeKey()));
    account->setAccountName(selectedNodeText());
    account->GetSettings();
    return account;
}

void frmMain::putSelectionBack()
{
    m_tree->selectQuietly(m_oLastNode);
    // A mouse press selects its row after announcing the new current node: put it back after that.
    QTimer::singleShot(0, this, [this] { m_tree->selectQuietly(m_oLastNode); });
}

void frmMain::tvwAccount_NodeClick(const QString &key)
{
    try {
        QTreeWidgetItem *item = m_tree->node(key);
        if (!item)
            return;
        // The user's run binds the window to its account until it ends.
        if (m_frmBid && m_frmBid->Online()) {
            putSelectionBack();
            return;
        }
        if (!m_oLastNode.isEmpty() && m_oLastNode.compare(key, Qt::CaseInsensitive) == 0)
            return;
        m_oLastNode = AccountTreeWidget::keyOf(item);
        if (m_oMain)
            m_oMain->setSelectNode(m_oLastNode);
        m_tree->selectQuietly(item);
        if (accounttree::isAccountKey(m_oLastNode)) {
            m_sEngineName = item->parent() ? item->parent()->text(0) : QString();
            ShowAutoRunState();
            LoadURLsList();
            MenuBid();
        } else {
            m_sEngineName = accounttree::isEngineKey(m_oLastNode) ? item->text(0) : QString();
        }
        UpdateUI();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_tvwAccount_NodeClick error: ") + errorDescription(e));
    }
}

void frmMain::MenuBid()
{
    try {
        if (!accounttree::isAccountKey(m_oLastNode))
            return;
        const QSharedPointer<clsAccount> account = selectedAccount();
        if (!m_frmBid) {
            BidWindow *window = openInteractiveBidWindow();
            if (!window)
                return;
            window->setEngineObject(m_oEngine);
            window->setAccount(account);
            window->Show(); // its load binds the account
            return;
        }
        const QSharedPointer<clsAccount> shown = m_frmBid->Account();
        if (shown && schedulerrules::sameAccount(*shown, *account))
            return;
        if (m_frmBid->Online())
            return;
        m_frmBid->setEngineObject(m_oEngine);
        m_frmBid->setAccount(account);
        m_frmBid->ResetForm(false);
        m_frmBid->Show();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_MenuBid error:  ") + errorDescription(e));
    }
}

void frmMain::ShowAutoRunState()
{
    using namespace schedulerrules;
    try {
        if (panelSaysSchedulerOff(panelText(kAutoRun)))
            return;
        // Only an account node has a state to show; the panel stays on the last account.
        const QTreeWidgetItem *item = m_tree->node(m_oLastNode);
        if (!item || !item->parent() || !accounttree::isAccountKey(m_oLastNode))
            return;
        clsAccount account;
        account.setEngine(item->parent()->text(0));
        account.setAccountName(item->text(0));
        account.GetSettings();
        if (!account.SchedulerEnable()) {
            setPanelText(kAutoRun, AutoBidOff);
            return;
        }
        if (const BidWindow *hidden = hiddenBidWindow()) {
            const QSharedPointer<clsAccount> running = hidden->Account();
            if (running && sameAccount(*running, account)) {
                setPanelText(kAutoRun, AutoBidRunning);
                return;
            }
        }
        if (const std::optional<QString> text = autoRunStateText(account.LastLookup(), account.Hours(), clock().now()))
            setPanelText(kAutoRun, *text);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_ShowAutoRunState error: ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Menus' state and the tree's commands

void frmMain::UpdateUI()
{
    try {
        // Once the bid window exists it sets the state itself.
        if (m_frmBid)
            return;
        if (m_oLastNode.isEmpty())
            objectNotSet(QStringLiteral("frmMain.UpdateUI"));
        mainwindowstate::apply(*this, mainwindowstate::nodeUiState(m_oLastNode, IsOnlineEngine(m_sEngineName)));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_UpdateUI error: ") + errorDescription(e));
    }
}

void frmMain::tvwAccount_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    if (accounttree::RootKey.compare(m_oLastNode, Qt::CaseInsensitive) == 0) {
        if (m_services.beep)
            m_services.beep();
        else
            QApplication::beep();
        return;
    }
    // Through the menu item, so that nothing happens while it is disabled (during a run).
    if (QAction *deleteAccount = menuItem(menus::FileItems, 3))
        deleteAccount->trigger();
}

void frmMain::tvwAccount_DblClick()
{
    if (!accounttree::isAccountKey(selectedNodeKey()))
        return;
    if (QAction *editAccount = menuItem(menus::FileItems, 2))
        editAccount->trigger();
}

void frmMain::mnuOpenPageItem_Click(int index)
{
    try {
        if (m_sEngineName.isEmpty() || (index != 1 && index != 2))
            return;
        if (!m_oEngine)
            objectNotSet(QStringLiteral("frmMain.mnuOpenPageItem_Click"));
        const int engine = m_oEngine->GetEngineIndex(m_sEngineName);
        const QString address = index == 1 ? m_oEngine->GetEngineURL(engine)
                                           : clsEngine::undoOvertureLoginFixup(m_oEngine->GetLoginURL(engine));
        if (!mainwindowstate::engineAddressAccepted(address)) {
            showMessage(QStringLiteral("Login"),
                        QStringLiteral("Invalid login URL. Please report this error to '") +
                            modStartUp::supportEmail() + QStringLiteral("'."),
                        MsgIcon::Information, MsgButtons::Ok);
            return;
        }
        const BusyScope busy;
        OpenDocument(address, 3);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("mnuOpenPageItem_Click error:  ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Competitor pane

void frmMain::addURLs(const std::optional<QStringList> &urls)
{
    QStringList listed;
    for (int i = 0; i < m_lvwURLs->topLevelItemCount(); ++i)
        listed << m_lvwURLs->topLevelItem(i)->text(0);
    for (const QString &url : clsURL::AddURLList(urls, listed)) {
        auto *item = new QTreeWidgetItem(m_lvwURLs, {url});
        item->setData(0, Qt::UserRole, QString(QStringLiteral("Key") + url));
    }
}

void frmMain::LoadURLsList()
{
    try {
        m_lvwURLs->clear();
        const QString key = selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        addURLs(clsURL().GetURLCollection(parentTextOf(key), nodeTextOf(key)));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_LoadURLsList error: ") + errorDescription(e));
    }
}

void frmMain::EditURLs()
{
    try {
        const QString key = selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        QStringList urls;
        if (!dialogs().showCompetitorURLs(m_sEngineName, nodeTextOf(key), &urls))
            return;
        // The dialog has written the account's list itself.
        m_lvwURLs->clear();
        addURLs(urls);
        if (m_frmBid)
            m_frmBid->HightLightCompetitorsURL();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_EditURLs: ") + errorDescription(e));
    }
}

void frmMain::ShowURLPosition()
{
    try {
        const QTreeWidgetItem *item = selectedItemOf(m_lvwURLs);
        if (!item)
            objectNotSet(QStringLiteral("frmMain.ShowURLPosition"));
        if (!m_frmBid)
            return;
        // The rows are read once and marked in one step: a running bid window may refill its list.
        const QList<int> rows = mainwindowstate::competitorRows(m_frmBid->rankingUrlCells(), item->text(0));
        if (!rows.isEmpty())
            m_frmBid->selectRankingRows(rows);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_ShowURLPosition error:  ") + errorDescription(e));
    }
}

void frmMain::openCompetitorSite()
{
    const QTreeWidgetItem *item = selectedItemOf(m_lvwURLs);
    if (!item)
        return;
    OpenDocument(mainwindowstate::competitorSiteAddress(item->text(0)), 1);
}

void frmMain::lvwURLs_DblClick()
{
    try {
        if (m_lvwURLs->topLevelItemCount() == 0)
            return;
        const QTreeWidgetItem *item = selectedItemOf(m_lvwURLs);
        if (!item)
            objectNotSet(QStringLiteral("frmMain.lvwURLs_DblClick"));
        const BusyScope busy;
        OpenDocument(mainwindowstate::competitorSiteAddress(item->text(0)), 1);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_lvwURLs_DblClick error :  ") + errorDescription(e));
    }
}
