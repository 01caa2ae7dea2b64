// The main window's account selection: what a node of the tree opens, the menus' state before a
// bid window exists, the tree's own commands and the competitor pane below it.
#include "MainWindowSelection.h"

#include "AccountTreeWidget.h"
#include "ShellWindowPort.h"
#include "clsMain.h"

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
#include "shell/UnsavedEditsText.h"
#include "shell/modStartUp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Name of the status panel for the scheduler and auto-run state. When schedulerrules reads its
// text as the scheduler being off, ShowAutoRunState leaves it alone and forgetDeletedAccount does
// not set it back on.
const QString kAutoRun = QStringLiteral("AutoRun");

// Ends the caller with error 91 for the named source. Every caller here reaches it inside a try
// block whose handler writes what it catches to the log, so the command just stops.
[[noreturn]] void objectNotSet(const QString &source)
{
    throw RuntimeError(91, source, QStringLiteral("Object variable not set"));
}

// Gives the first selected row, or null when nothing is selected; callers treat null as "no row".
QTreeWidgetItem *selectedItemOf(const QTreeWidget &list)
{
    const QList<QTreeWidgetItem *> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

// Holds the tree and the competitor list by reference, so both must outlive this object.
MainWindowSelection::MainWindowSelection(ShellWindowPort &window, AccountTreeWidget &tree, QTreeWidget &urlList,
                                         QObject *parent)
    : QObject(parent), m_window(window), m_tree(tree), m_lvwURLs(urlList)
{
    // Wired at once, so the very first selection in the tree already reaches tvwAccount_NodeClick.
    wire();
}

MainWindowSelection::~MainWindowSelection() = default;

void MainWindowSelection::wire()
{
    // Maps a change of current item to a node click by key. A null current item, as happens while
    // the tree is cleared, is skipped.
    connect(&m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            tvwAccount_NodeClick(AccountTreeWidget::keyOf(current));
    });
    // Delete is caught through eventFilter rather than a signal, because the tree emits no signal
    // for a key press.
    m_tree.installEventFilter(this); // the Delete key
    connect(&m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { tvwAccount_DblClick(); });
    // Both lists show a menu of the main window, placed at the click in global coordinates.
    m_tree.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_window.popUpMenu(menus::OpenPageItem, m_tree.viewport()->mapToGlobal(at)); });
    m_lvwURLs.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_lvwURLs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_window.popUpMenu(menus::URLItems, m_lvwURLs.viewport()->mapToGlobal(at)); });
    // Also over the blank part of the list, where no item's signal would come.
    m_lvwURLs.viewport()->installEventFilter(this);
}

// Delete on the tree is consumed (returns true) so the tree does nothing else with it. A
// double-click on the list's viewport is acted on but still passed on.
bool MainWindowSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        tvwAccount_KeyDown(Qt::Key_Delete);
        return true;
    }
    if (watched == m_lvwURLs.viewport() && event->type() == QEvent::MouseButtonDblClick)
        lvwURLs_DblClick();
    return QObject::eventFilter(watched, event);
}

// An empty string when the key names no node.
QString MainWindowSelection::nodeTextOf(const QString &key) const
{
    const QTreeWidgetItem *item = m_tree.node(key);
    return item ? item->text(0) : QString();
}

// For an account node the parent is its engine node, so this gives the engine name. Empty when the
// key is unknown or the node has no parent.
QString MainWindowSelection::parentTextOf(const QString &key) const
{
    const QTreeWidgetItem *item = m_tree.node(key);
    return item && item->parent() ? item->parent()->text(0) : QString();
}

// Root missing gives an empty key, which selectNode ignores. A root without engines gives the
// root. A first engine without accounts gives that engine. Otherwise it gives the first account of
// the first engine.
QString MainWindowSelection::firstSelectionKey() const
{
    QTreeWidgetItem *root = m_tree.node(accounttree::RootKey);
    if (!root)
        return {};
    if (root->childCount() == 0)
        return AccountTreeWidget::keyOf(root);
    QTreeWidgetItem *engine = root->child(0);
    return AccountTreeWidget::keyOf(engine->childCount() > 0 ? engine->child(0) : engine);
}

// Unknown and empty keys are ignored. The node is selected quietly, then handled once by calling
// tvwAccount_NodeClick directly.
void MainWindowSelection::selectNode(const QString &key)
{
    if (!m_tree.node(key))
        return;
    m_tree.selectQuietly(key);
    tvwAccount_NodeClick(key);
}

void MainWindowSelection::selectFirstNode()
{
    selectNode(firstSelectionKey());
}

// Without this, a click on the node already remembered would be skipped by the equality check in
// tvwAccount_NodeClick, so a reloaded tree would not refresh the panes.
void MainWindowSelection::forgetLastNode()
{
    m_oLastNode.clear();
}

// Keeps the remembered node pointing at the renamed account, so the next click on it is still seen
// as a repeat. The match ignores case.
void MainWindowSelection::followRename(const QString &oldKey, const QString &newKey)
{
    if (m_oLastNode.compare(oldKey, Qt::CaseInsensitive) == 0)
        m_oLastNode = newKey;
}

// The competitor list is emptied and the AutoRun panel goes back to "on" unless it says off. The
// detail panels are blanked only when no interactive bid window is open.
void MainWindowSelection::forgetDeletedAccount()
{
    m_lvwURLs.clear();
    if (!schedulerrules::panelSaysSchedulerOff(m_window.panelText(kAutoRun)))
        m_window.setPanelText(kAutoRun, schedulerrules::SchedulerOn);
    if (m_window.interactiveBidWindow())
        return;
    for (const QString &panel :
         {QStringLiteral("Description"), QStringLiteral("Balance"), QStringLiteral("KeywordCount")})
        m_window.setPanelText(panel, QString());
}

// ---------------------------------------------------------------------------------------------
// Selection

QSharedPointer<clsAccount> MainWindowSelection::selectedAccount() const
{
    // Built from the selected node: the engine from its parent's text, the name from its own text,
    // and the rest read by GetSettings. Only MenuBid calls it, and only after checking for an
    // account key.
    auto account = QSharedPointer<clsAccount>::create();
    account->setEngine(parentTextOf(m_window.selectedNodeKey()));
    account->setAccountName(m_window.selectedNodeText());
    account->GetSettings();
    return account;
}

// Restores the remembered node now and once more after the current events are handled, so a mouse
// press cannot leave another row selected.
void MainWindowSelection::putSelectionBack()
{
    m_tree.selectQuietly(m_oLastNode);
    // A mouse press selects its row after announcing the new current node: put it back after that.
    QTimer::singleShot(0, this, [this] { m_tree.selectQuietly(m_oLastNode); });
}

// A key without a node is ignored.
void MainWindowSelection::tvwAccount_NodeClick(const QString &key)
{
    try {
        QTreeWidgetItem *item = m_tree.node(key);
        if (!item)
            return;
        // The user's run binds the window to its account until it ends.
        if (const BidWindow *bid = m_window.interactiveBidWindow(); bid && bid->Online()) {
            // While the user's run is online the tree snaps back and nothing else changes.
            putSelectionBack();
            return;
        }
        // A repeat click on the remembered node does nothing. For example, "x" after "X" counts as
        // a repeat, since the comparison ignores case.
        if (!m_oLastNode.isEmpty() && m_oLastNode.compare(key, Qt::CaseInsensitive) == 0)
            return;
        // Stores the item's own key rather than the argument, so later comparisons use the tree's
        // spelling.
        m_oLastNode = AccountTreeWidget::keyOf(item);
        if (clsMain *main = m_window.accountTreeController())
            main->setSelectNode(m_oLastNode);
        m_tree.selectQuietly(item);
        // An account node loads its engine name, auto-run state, competitor list and bid window.
        // An engine node uses its own text as the engine name. Any other node clears it.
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

// Binds the selected account to the interactive bid window, creating that window the first time.
void MainWindowSelection::MenuBid()
{
    try {
        if (!accounttree::isAccountKey(m_oLastNode))
            return;
        const QSharedPointer<clsAccount> account = selectedAccount();
        BidWindow *bid = m_window.interactiveBidWindow();
        // No window yet: one is opened and given the engine table and account before Show. If it
        // cannot be opened, nothing happens.
        if (!bid) {
            BidWindow *window = m_window.openInteractiveBidWindow();
            if (!window)
                return;
            window->setEngineObject(m_window.engineTable());
            window->setAccount(account);
            window->Show(); // its load binds the account
            return;
        }
        const QSharedPointer<clsAccount> shown = bid->Account();
        // Already showing this account: nothing to do.
        if (shown && schedulerrules::sameAccount(*shown, *account))
            return;
        // A window that is online keeps its account.
        if (bid->Online())
            return;
        // The window lets its account go only once that account's edits are saved.
        if (QString why; shown && bid->activity() == BidWindow::Activity::AtRest && !bid->saveEdits(&why)) {
            // Saving failed, so the tree returns to the account that still holds the edits.
            keepShownAccount(*shown, why);
            return;
        }
        // The engine table is handed over again, so a table reloaded since the window opened is
        // used for the new account.
        bid->setEngineObject(m_window.engineTable());
        bid->setAccount(account);
        bid->ResetForm(false);
        bid->Show();
        // A window at rest that still shows its account could not save that account's edits, so it
        // kept them and the account: the tree goes back to it rather than name another.
        if (bid->activity() != BidWindow::Activity::AtRest)
            return;
        // After Show, an at-rest window still holding a different account failed to save. The tree
        // follows the account the window kept.
        if (const QSharedPointer<clsAccount> kept = bid->Account();
            kept && !schedulerrules::sameAccount(*kept, *account)) {
            selectNode(accounttree::childKey(kept->Engine(), kept->AccountName()));
            putSelectionBack();
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_MenuBid error:  ") + errorDescription(e));
    }
}

// Selects the shown account's node, which runs a node click, then pins the selection before
// telling the user why.
void MainWindowSelection::keepShownAccount(const clsAccount &shown, const QString &why)
{
    selectNode(accounttree::childKey(shown.Engine(), shown.AccountName()));
    putSelectionBack();
    showMessage(AppTitle,
                unsavededits::notSaved(&shown, why) + QStringLiteral("\n\n") + shown.Engine() + QStringLiteral(" - ") +
                    shown.AccountName() + QStringLiteral(" stays shown with them until they can be saved."),
                MsgIcon::Exclamation, MsgButtons::Ok);
}

// Writes the selected account's auto-run state into the AutoRun panel.
void MainWindowSelection::ShowAutoRunState()
{
    using namespace schedulerrules;
    try {
        // A panel saying the scheduler is off stays as it is.
        if (panelSaysSchedulerOff(m_window.panelText(kAutoRun)))
            return;
        // Only an account node has a state to show; the panel stays on the last account.
        const QTreeWidgetItem *item = m_tree.node(m_oLastNode);
        // Only account nodes have a state, so any other node leaves the last account's text shown.
        if (!item || !item->parent() || !accounttree::isAccountKey(m_oLastNode))
            return;
        clsAccount account;
        account.setEngine(item->parent()->text(0));
        account.setAccountName(item->text(0));
        account.GetSettings();
        // An account with its scheduler disabled always shows AutoBidOff, whatever its timing.
        if (!account.SchedulerEnable()) {
            m_window.setPanelText(kAutoRun, AutoBidOff);
            return;
        }
        // A hidden window running this very account means its run is under way now.
        if (const BidWindow *hidden = m_window.hiddenBidWindow()) {
            const QSharedPointer<clsAccount> running = hidden->Account();
            if (running && sameAccount(*running, account)) {
                m_window.setPanelText(kAutoRun, AutoBidRunning);
                return;
            }
        }
        // Otherwise the text comes from the last lookup, the hours and the current time. No text
        // leaves the panel unchanged.
        if (const std::optional<QString> text =
                autoRunStateText(account.LastLookup(), account.Hours(), m_window.clock().now()))
            m_window.setPanelText(kAutoRun, *text);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_ShowAutoRunState error: ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Menus' state and the tree's commands

void MainWindowSelection::UpdateUI()
{
    // Sets the menus from the selected node, but only until a bid window exists.
    try {
        // Once the bid window exists it sets the state itself.
        if (m_window.interactiveBidWindow())
            return;
        // With no node remembered this logs error 91 and leaves the menus as they were.
        if (m_oLastNode.isEmpty())
            objectNotSet(QStringLiteral("frmMain.UpdateUI"));
        mainwindowstate::apply(m_window, mainwindowstate::nodeUiState(m_oLastNode, IsOnlineEngine(m_sEngineName)));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_UpdateUI error: ") + errorDescription(e));
    }
}

// Only Delete is handled. On the root it just beeps.
void MainWindowSelection::tvwAccount_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    if (accounttree::RootKey.compare(m_oLastNode, Qt::CaseInsensitive) == 0) {
        m_window.beep();
        return;
    }
    // Through the menu item, so that nothing happens while it is disabled (during a run).
    m_window.triggerMenuItem(menus::FileItems, 3);
}

// A double-click on an account opens Edit Account through the menu item, so it does nothing while
// that item is disabled.
void MainWindowSelection::tvwAccount_DblClick()
{
    if (!accounttree::isAccountKey(m_window.selectedNodeKey()))
        return;
    m_window.triggerMenuItem(menus::FileItems, 2);
}

// Index 1 opens the engine's home page and index 2 its login page. Other indexes, or no engine
// name, do nothing.
void MainWindowSelection::mnuOpenPageItem_Click(int index)
{
    try {
        if (m_sEngineName.isEmpty() || (index != 1 && index != 2))
            return;
        const std::shared_ptr<clsEngine> engineTable = m_window.engineTable();
        // Without an engine table this logs error 91.
        if (!engineTable)
            objectNotSet(QStringLiteral("frmMain.mnuOpenPageItem_Click"));
        const int engine = engineTable->GetEngineIndex(m_sEngineName);
        const QString address = index == 1 ? engineTable->GetEngineURL(engine)
                                           : clsEngine::undoOvertureLoginFixup(engineTable->GetLoginURL(engine));
        // A rejected address is reported to the user and not opened.
        if (!mainwindowstate::engineAddressAccepted(address)) {
            showMessage(QStringLiteral("Login"),
                        QStringLiteral("Invalid login URL. Please report this error to '") +
                            modStartUp::supportEmail() + QStringLiteral("'."),
                        MsgIcon::Information, MsgButtons::Ok);
            return;
        }
        // The busy pointer shows until OpenDocument returns.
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
    // Gathers the rows already listed, so clsURL::AddURLList sees them next to the new addresses.
    // A row is added for each address it returns, with "Key" plus the address as its data; "a.com"
    // gives "Keya.com".
    QStringList listed;
    for (int i = 0; i < m_lvwURLs.topLevelItemCount(); ++i)
        listed << m_lvwURLs.topLevelItem(i)->text(0);
    for (const QString &url : clsURL::AddURLList(urls, listed)) {
        auto *item = new QTreeWidgetItem(&m_lvwURLs, {url});
        item->setData(0, Qt::UserRole, QString(QStringLiteral("Key") + url));
    }
}

void MainWindowSelection::LoadURLsList()
{
    try {
        // Cleared first, so a non-account node or a failed read leaves the list empty.
        m_lvwURLs.clear();
        const QString key = m_window.selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        addURLs(clsURL().GetURLCollection(parentTextOf(key), nodeTextOf(key)));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_LoadURLsList error: ") + errorDescription(e));
    }
}

void MainWindowSelection::EditURLs()
{
    // Replaces the list with what the competitor dialog returns. A cancelled dialog leaves it as
    // it was.
    try {
        const QString key = m_window.selectedNodeKey();
        if (!accounttree::isAccountKey(key))
            return;
        QStringList urls;
        if (!m_window.dialogs().showCompetitorURLs(m_sEngineName, nodeTextOf(key), &urls))
            return;
        // The dialog has written the account's list itself.
        m_lvwURLs.clear();
        addURLs(urls);
        // The bid window's highlighting follows the new list.
        if (BidWindow *bid = m_window.interactiveBidWindow())
            bid->HightLightCompetitorsURL();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_EditURLs: ") + errorDescription(e));
    }
}

void MainWindowSelection::ShowURLPosition()
{
    // Marks the selected competitor's rows in the bid window's ranking.
    try {
        const QTreeWidgetItem *item = selectedItemOf(m_lvwURLs);
        // No selected row logs error 91. No bid window does nothing.
        if (!item)
            objectNotSet(QStringLiteral("frmMain.ShowURLPosition"));
        BidWindow *bid = m_window.interactiveBidWindow();
        if (!bid)
            return;
        // The rows are read once and marked in one step: a running bid window may refill its list.
        const QList<int> rows = mainwindowstate::competitorRows(bid->rankingUrlCells(), item->text(0));
        // A competitor with no ranking row leaves the window's selection alone.
        if (!rows.isEmpty())
            bid->selectRankingRows(rows);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_ShowURLPosition error:  ") + errorDescription(e));
    }
}

// With no row selected nothing happens and nothing is logged, unlike lvwURLs_DblClick.
void MainWindowSelection::openCompetitorSite()
{
    const QTreeWidgetItem *item = selectedItemOf(m_lvwURLs);
    if (!item)
        return;
    OpenDocument(mainwindowstate::competitorSiteAddress(item->text(0)), 1);
}

// An empty list is ignored quietly. Rows with none selected log error 91.
void MainWindowSelection::lvwURLs_DblClick()
{
    try {
        if (m_lvwURLs.topLevelItemCount() == 0)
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
