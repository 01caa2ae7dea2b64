// The main window's account selection: what a node of the tree opens, the menus' state before a
// bid window exists, the tree's own commands and the competitor pane below it.
#include "MainWindowSelection.h"

#include "AccountTreeWidget.h"
#include "clsMain.h"

#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsURL.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "frame/MainMenus.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"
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

MainWindowSelection::MainWindowSelection(Inputs inputs, QObject *parent) : QObject(parent), m_in(std::move(inputs))
{
    wire();
}

MainWindowSelection::~MainWindowSelection() = default;

void MainWindowSelection::wire()
{
    AccountTreeWidget *tree = m_in.tree;
    QTreeWidget *urls = m_in.urlList;
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            tvwAccount_NodeClick(AccountTreeWidget::keyOf(current));
    });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { tvwAccount_DblClick(); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &at) {
        if (QMenu *popup = m_in.menu(menus::OpenPageItem))
            popup->popup(tree->viewport()->mapToGlobal(at));
    });
    urls->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(urls, &QWidget::customContextMenuRequested, this, [this, urls](const QPoint &at) {
        if (QMenu *popup = m_in.menu(menus::URLItems))
            popup->popup(urls->viewport()->mapToGlobal(at));
    });
}

QString MainWindowSelection::nodeTextOf(const QString &key) const
{
    const QTreeWidgetItem *item = m_in.tree->node(key);
    return item ? item->text(0) : QString();
}

QString MainWindowSelection::parentTextOf(const QString &key) const
{
    const QTreeWidgetItem *item = m_in.tree->node(key);
    return item && item->parent() ? item->parent()->text(0) : QString();
}

// ---------------------------------------------------------------------------------------------
// Selection

QSharedPointer<clsAccount> MainWindowSelection::selectedAccount() const
{
    auto account = QSharedPointer<clsAccount>::create();
    account->setEngine(parentTextOf(m_in.window->selectedNodeKey()));
    account->setAccountName(m_in.window->selectedNodeText());
    account->GetSettings();
    return account;
}

void MainWindowSelection::putSelectionBack()
{
    m_in.tree->selectQuietly(m_oLastNode);
    // A mouse press selects its row after announcing the new current node: put it back after that.
    QTimer::singleShot(0, this, [this] { m_in.tree->selectQuietly(m_oLastNode); });
}

void MainWindowSelection::tvwAccount_NodeClick(const QString &key)
{
    try {
        QTreeWidgetItem *item = m_in.tree->node(key);
        if (!item)
            return;
        // The user's run binds the window to its account until it ends.
        if (m_in.interactiveWindow() && m_in.interactiveWindow()->Online()) {
            putSelectionBack();
            return;
        }
        if (!m_oLastNode.isEmpty() && m_oLastNode.compare(key, Qt::CaseInsensitive) == 0)
            return;
        m_oLastNode = AccountTreeWidget::keyOf(item);
        if (clsMain *main = m_in.accountTree())
            main->setSelectNode(m_oLastNode);
        m_in.tree->selectQuietly(item);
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

void MainWindowSelection::MenuBid()
{
    try {
        if (!accounttree::isAccountKey(m_oLastNode))
            return;
        const QSharedPointer<clsAccount> account = selectedAccount();
        if (!m_in.interactiveWindow()) {
            BidWindow *window = m_in.openInteractiveWindow();
            if (!window)
                return;
            window->setEngineObject(m_in.engine());
            window->setAccount(account);
            window->Show(); // its load binds the account
            return;
        }
        const QSharedPointer<clsAccount> shown = m_in.interactiveWindow()->Account();
        if (shown && schedulerrules::sameAccount(*shown, *account))
            return;
        if (m_in.interactiveWindow()->Online())
            return;
        m_in.interactiveWindow()->setEngineObject(m_in.engine());
        m_in.interactiveWindow()->setAccount(account);
        m_in.interactiveWindow()->ResetForm(false);
        m_in.interactiveWindow()->Show();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_MenuBid error:  ") + errorDescription(e));
    }
}

void MainWindowSelection::ShowAutoRunState()
{
    using namespace schedulerrules;
    try {
        if (panelSaysSchedulerOff(m_in.window->panelText(kAutoRun)))
            return;
        // Only an account node has a state to show; the panel stays on the last account.
        const QTreeWidgetItem *item = m_in.tree->node(m_oLastNode);
        if (!item || !item->parent() || !accounttree::isAccountKey(m_oLastNode))
            return;
        clsAccount account;
        account.setEngine(item->parent()->text(0));
        account.setAccountName(item->text(0));
        account.GetSettings();
        if (!account.SchedulerEnable()) {
            m_in.window->setPanelText(kAutoRun, AutoBidOff);
            return;
        }
        if (const BidWindow *hidden = m_in.hiddenWindow()) {
            const QSharedPointer<clsAccount> running = hidden->Account();
            if (running && sameAccount(*running, account)) {
                m_in.window->setPanelText(kAutoRun, AutoBidRunning);
                return;
            }
        }
        if (const std::optional<QString> text =
                autoRunStateText(account.LastLookup(), account.Hours(), m_in.clock().now()))
            m_in.window->setPanelText(kAutoRun, *text);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_ShowAutoRunState error: ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Menus' state and the tree's commands

void MainWindowSelection::UpdateUI()
{
    try {
        // Once the bid window exists it sets the state itself.
        if (m_in.interactiveWindow())
            return;
        if (m_oLastNode.isEmpty())
            objectNotSet(QStringLiteral("frmMain.UpdateUI"));
        mainwindowstate::apply(*m_in.window, mainwindowstate::nodeUiState(m_oLastNode, IsOnlineEngine(m_sEngineName)));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_UpdateUI error: ") + errorDescription(e));
    }
}

void MainWindowSelection::tvwAccount_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    if (accounttree::RootKey.compare(m_oLastNode, Qt::CaseInsensitive) == 0) {
        m_in.beep();
        return;
    }
    // Through the menu item, so that nothing happens while it is disabled (during a run).
    if (QAction *deleteAccount = m_in.menuItem(menus::FileItems, 3))
        deleteAccount->trigger();
}

void MainWindowSelection::tvwAccount_DblClick()
{
    if (!accounttree::isAccountKey(m_in.window->selectedNodeKey()))
        return;
    if (QAction *editAccount = m_in.menuItem(menus::FileItems, 2))
        editAccount->trigger();
}

void MainWindowSelection::mnuOpenPageItem_Click(int index)
{
    try {
        if (m_sEngineName.isEmpty() || (index != 1 && index != 2))
            return;
        const std::shared_ptr<clsEngine> engineTable = m_in.engine();
        if (!engineTable)
            objectNotSet(QStringLiteral("frmMain.mnuOpenPageItem_Click"));
        const int engine = engineTable->GetEngineIndex(m_sEngineName);
        const QString address = index == 1 ? engineTable->GetEngineURL(engine)
                                           : clsEngine::undoOvertureLoginFixup(engineTable->GetLoginURL(engine));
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

void MainWindowSelection::addURLs(const std::optional<QStringList> &urls)
{
    QStringList listed;
    for (int i = 0; i < m_in.urlList->topLevelItemCount(); ++i)
        listed << m_in.urlList->topLevelItem(i)->text(0);
    for (const QString &url : clsURL::AddURLList(urls, listed)) {
        auto *item = new QTreeWidgetItem(m_in.urlList, {url});
        item->setData(0, Qt::UserRole, QString(QStringLiteral("Key") + url));
    }
}

void MainWindowSelection::LoadURLsList()
{
    try {
        m_in.urlList->clear();
        const QString key = m_in.window->selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        addURLs(clsURL().GetURLCollection(parentTextOf(key), nodeTextOf(key)));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_LoadURLsList error: ") + errorDescription(e));
    }
}

void MainWindowSelection::EditURLs()
{
    try {
        const QString key = m_in.window->selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        QStringList urls;
        if (!m_in.dialogs().showCompetitorURLs(m_sEngineName, nodeTextOf(key), &urls))
            return;
        // The dialog has written the account's list itself.
        m_in.urlList->clear();
        addURLs(urls);
        if (m_in.interactiveWindow())
            m_in.interactiveWindow()->HightLightCompetitorsURL();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_EditURLs: ") + errorDescription(e));
    }
}

void MainWindowSelection::ShowURLPosition()
{
    try {
        const QTreeWidgetItem *item = selectedItemOf(m_in.urlList);
        if (!item)
            objectNotSet(QStringLiteral("frmMain.ShowURLPosition"));
        if (!m_in.interactiveWindow())
            return;
        // The rows are read once and marked in one step: a running bid window may refill its list.
        const QList<int> rows =
            mainwindowstate::competitorRows(m_in.interactiveWindow()->rankingUrlCells(), item->text(0));
        if (!rows.isEmpty())
            m_in.interactiveWindow()->selectRankingRows(rows);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_ShowURLPosition error:  ") + errorDescription(e));
    }
}

void MainWindowSelection::openCompetitorSite()
{
    const QTreeWidgetItem *item = selectedItemOf(m_in.urlList);
    if (!item)
        return;
    OpenDocument(mainwindowstate::competitorSiteAddress(item->text(0)), 1);
}

void MainWindowSelection::lvwURLs_DblClick()
{
    try {
        if (m_in.urlList->topLevelItemCount() == 0)
            return;
        const QTreeWidgetItem *item = selectedItemOf(m_in.urlList);
        if (!item)
            objectNotSet(QStringLiteral("frmMain.lvwURLs_DblClick"));
        const BusyScope busy;
        OpenDocument(mainwindowstate::competitorSiteAddress(item->text(0)), 1);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_lvwURLs_DblClick error :  ") + errorDescription(e));
    }
}
