/*
 * Runs the logic of one account's bid window. It binds an account, keeps the keyword grid model,
 * the bid optimiser and the run controller, and turns main-window menu clicks into keyword
 * commands or run steps. When a connector or look-up ends, it sends a completion event into a
 * queue. That queue is drained from the event loop, or first thing by Disconnect, and each event
 * goes to the run controller only if it fits the step now running. Once the queue is empty, or a
 * menu command has returned, a ResetForm that waited for the session to come to rest is run.
 */
#include "BidSession.h"

#include "BidOptimiser.h"
#include "BidWindowLog.h"
#include "BidWindowUi.h"
#include "KeywordGridModel.h"
#include "RunController.h"

#include "bidmanager/BidMoney.h"
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"
#include "data/SettingKeys.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "frame/MainMenus.h"
#include "net/clsRanking.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

namespace {
using bidwindowlog::kSource;
// Key of the status-bar panel that ShowButtonItemsClick fills with the grid's keyword row count.
const QString kKeywordCount = QStringLiteral("KeywordCount");
// Used by lastPositionFromText when the text is not a whole number of at least 1.
constexpr qint16 kDefaultLastPosition = 10;

// Looked up on every call from the current UI services rather than kept. The run controller
// receives the function itself, not the window.
MainWindowPort &mainWindow()
{
    return *UiServices::current().mainWindow;
}

// Copy and Export read the keywords; every other item of the Keywords menu may change them.
bool changesKeywords(int index)
{
    return index != menus::KeywordsCopy && index != menus::KeywordsExport;
}
} // namespace

// m_grid is created in the initialiser list because resetOptimiser, called next, binds the
// optimiser to *m_grid.
BidSession::BidSession(QObject *parent)
    : QObject(parent), m_connectorFactory(&createEngineConnector), m_grid(new KeywordGridModel(this))
{
    resetOptimiser();
    // The session passes itself four times, once for each narrow view the run controller works
    // through: keywords, grid rows, connection and window.
    m_run = std::make_unique<RunController>(RunCollaborators{*this, *this, *this, *this, &mainWindow});
    connect(m_grid, &KeywordGridModel::afterEdit, this, &BidSession::grdBidsManage_AfterEdit);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BidSession::grdBidsManage_AfterSelChange);
}

BidSession::~BidSession()
{
    // Form_Unload returns at once when the session was never loaded or is already unloaded, so
    // destruction adds nothing in those cases.
    Form_Unload();
}

void BidSession::setConnectorFactory(ConnectorFactory factory)
{
    m_connectorFactory = std::move(factory);
}

void BidSession::setClock(const Clock *clock)
{
    m_clock = clock;
    // The optimiser keeps the clock it was built with, so a new clock only takes effect through a
    // rebuilt optimiser.
    resetOptimiser();
}

// The settings are copied by value at the time of the call. After the keywords, engine values,
// last position or mode change, this must run again or the optimiser keeps the old ones.
void BidSession::resetOptimiser()
{
    // Made anew with every binding: the optimiser keeps the clock it was made with.
    BidOptimiser::Settings settings;
    settings.keywords = m_colKeywords;
    settings.engineName = m_sEngineName;
    settings.engineMinBid = m_sEngineMinBid;
    settings.lastPosition = m_iLastPosition;
    settings.unattended = m_bIsSchedler;
    m_optimiser = std::make_unique<BidOptimiser>(settings, *m_grid, m_clock ? *m_clock : Clock::current());
}

void BidSession::setBusy(bool busy) const
{
    // Unattended sessions never touch the pointer.
    if (!m_bIsSchedler)
        UiServices::current().busy->setBusy(busy);
}

// ---------------------------------------------------------------------------------------------
// Public members

void BidSession::applyAccount(const QSharedPointer<clsAccount> &account)
{
    m_oAccount = account;
    m_sEngineName = account ? account->Engine() : QString();
    m_sAccountName = account ? account->AccountName() : QString();
}

void BidSession::setAccount(QSharedPointer<clsAccount> account)
{
    // While a run is in progress, the account waits for the deferred ResetForm. The flag tells a
    // deliberately set null account apart from no request at all.
    if (!atRest()) {
        m_oNextAccount = std::move(account);
        m_bNextAccountSet = true;
        return;
    }
    // Drops any account that waited earlier, so a later deferred reset cannot apply a stale one.
    m_oNextAccount.reset();
    m_bNextAccountSet = false;
    applyAccount(account);
}

EngineConnector *BidSession::connector() const
{
    return m_oConnector.data();
}

clsRanking *BidSession::ranking() const
{
    return m_oRanking.data();
}

const clsAccount *BidSession::defaultsAccount() const
{
    // Save points use the account the collection was loaded for. They fall back to the current
    // account only before a collection has been bound.
    return m_oKeywordsAccount ? m_oKeywordsAccount.get() : m_oAccount.get();
}

void BidSession::raiseCompleted()
{
    emit Completed();
}

qint32 BidSession::KeywordsCount() const
{
    return m_grid->keywordRowCount();
}

void BidSession::setSchedle(bool unattended)
{
    // Once the session is loaded, the mode is fixed and later calls are ignored.
    if (m_bLoaded)
        return; // set once, before the load
    m_bIsSchedler = unattended;
}

bool BidSession::InPositionRange(const QString &position, const QString &range)
{
    return BidOptimiser::InPositionRange(position, range);
}

qint16 BidSession::lastPositionFromText(const QString &text)
{
    const std::optional<qint16> position = money::wholeNumber(text);
    // For example, "5" gives 5, while "0", "-3" or "abc" give 10.
    return position && *position >= 1 ? *position : kDefaultLastPosition;
}

// ---------------------------------------------------------------------------------------------
// Life

void BidSession::Form_Load()
{
    if (m_bLoaded)
        return;
    // The flag is set before the try block, so a load that fails part-way still counts as loaded,
    // and Form_Unload will later run.
    m_bLoaded = true;
    try {
        m_grid->setColumnOrder(parseColumnOrder(preferencekeys::read(preferencekeys::ColumOrder)));
        m_bShowAll = true;
        if (!m_bIsSchedler) {
            // Item 1 (all keywords) is checked and item 2 unchecked, matching m_bShowAll set just
            // above.
            mainWindow().setMenuItemChecked(menus::ViewItems, 1, true);
            mainWindow().setMenuItemChecked(menus::ViewItems, 2, false);
        }
        // false means pending edits are saved, not discarded, when the account is bound.
        ResetForm(false);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_FormLoad event error:  ") + errorDescription(e));
    }
}

void BidSession::Form_Unload()
{
    if (!m_bLoaded || m_bUnloaded)
        return;
    m_bUnloaded = true;
    // Cancels a deferred reset, so the processPending call below cannot bind an account during
    // unload.
    m_bResetPending = false;
    try {
        // A running step is stopped first, and any completions already queued are handled before
        // the connector they came from is released.
        if (m_run->connectState() != ConnectState::Idle) {
            Disconnect();
            processPending();
        }
        releaseConnector();
        SavePending();
        releaseRanking();
        // Anything still queued belongs to the released connector or look-up and is dropped. A
        // queued processPending call later finds the queue empty.
        m_pending.clear();
        preferencekeys::write(preferencekeys::ColumOrder, formatColumnOrder(m_grid->columnOrder()));
        m_oEngine.reset();
        m_colKeywordClipboard.reset();
        m_colKeywords.reset();
        m_oAccount.reset();
        m_oNextAccount.reset();
        m_oKeywordsAccount.reset();
        m_oKeywords.reset();
        // Rebuilt so the optimiser no longer holds the collection that was just released.
        resetOptimiser();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_Form_Unload error: ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Stopping and the queue of completion events

void BidSession::Disconnect()
{
    try {
        MainWindowPort &port = mainWindow();
        // Stop is disabled before anything else, so the command cannot be given twice while this
        // call runs.
        port.setMenuItemEnabled(menus::RunItems, 4, false);
        port.setToolbarButtonEnabled(QStringLiteral("Stop"), false);
        // A completion that has arrived already is handled first: the step it ends is over, and
        // whatever it started is what the stop below stops.
        processPending();
        // The state is read only after the queue is drained, because a handled completion may have
        // started the next step, and that step is the one to stop.
        const ConnectState state = m_run->connectState();
        if (state == ConnectState::RankingSearch && m_oRanking)
            m_oRanking->Disconnect();
        else if (state == ConnectState::ConnectorBusy && m_oConnector)
            m_oConnector->Disconnect();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAuto_Disconnect error :  ") + errorDescription(e));
    }
}

void BidSession::enqueue(RunEvent event)
{
    m_pending.append(std::move(event));
    // Only one queued call is pending at a time. For example, three events arriving together are
    // all handled by one call.
    if (m_bProcessQueued)
        return;
    m_bProcessQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before processing, so an event enqueued during processing schedules a fresh
            // call.
            m_bProcessQueued = false;
            processPending();
        },
        Qt::QueuedConnection);
}

void BidSession::processPending()
{
    // A nested call, for example from Disconnect inside a handler, returns at once. The outer loop
    // then picks up any events the handler added.
    if (m_bProcessing)
        return;
    m_bProcessing = true;
    while (!m_pending.isEmpty()) {
        // Events are taken in arrival order; those appended during dispatch are handled in the
        // same loop.
        const RunEvent event = m_pending.takeFirst();
        dispatch(event);
    }
    m_bProcessing = false;
    // Reached only by the outermost call, once the queue is empty.
    runDeferredReset();
}

void BidSession::dispatch(const RunEvent &event)
{
    // An end that belongs to no running step (a second one, one from a released connector or
    // look-up) starts nothing.
    if (!m_run->fits(event))
        return;
    // No failure leaves an event handler.
    QString logText;
    // The prefix is chosen before the call, so the catch below logs the failure under the step
    // that raised it.
    try {
        switch (event.kind) {
        case RunEvent::GetBidsCompleted:
            logText = QStringLiteral("frmAutoBid_GetBidCompleted error: ");
            m_run->GetBidCompleted(event.code, event.text);
            break;
        case RunEvent::UpdateBidsCompleted:
            logText = QStringLiteral("frmAutoBid_UpdateBidCompleted error: ");
            m_run->UpdateBidCompleted(event.code, event.text);
            break;
        case RunEvent::LookupCompleted:
            logText = QStringLiteral("frmMain_LookUpComplete: ");
            m_run->LookUpComplete();
            break;
        case RunEvent::LookupCancelled:
            logText = QStringLiteral("frmAutoBid_m_oRanking_Cancelled error: ");
            m_run->m_oRanking_Cancelled();
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(logText + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Menu dispatch

void BidSession::setScheduledRun(const QString &engineName, const QString &accountName)
{
    // The UI is refreshed only when the answer changes, and only while the session is loaded and
    // not unloaded.
    const bool before = scheduledRunWorksHere();
    m_sScheduledEngine = engineName;
    m_sScheduledAccount = accountName;
    if (m_bLoaded && !m_bUnloaded && before != scheduledRunWorksHere())
        UpdateUI();
}

bool BidSession::keywordsLocked() const
{
    // Also locked while a reset that discards edits waits, since it would drop anything typed
    // meanwhile.
    return scheduledRunWorksHere() || (m_bResetPending && m_bResetDiscard);
}

bool BidSession::scheduledRunWorksHere() const
{
    // An unattended session is never locked, and an empty scheduled account means no run. For
    // example, "Google"/"Shop" matches "google"/"shop", because both names are compared without
    // regard to case.
    return !m_bIsSchedler && !m_sScheduledAccount.isEmpty() &&
           m_sScheduledEngine.compare(m_sEngineName, Qt::CaseInsensitive) == 0 &&
           m_sScheduledAccount.compare(m_sAccountName, Qt::CaseInsensitive) == 0;
}

void BidSession::mnuKeywordsItemClick(int index)
{
    // What would change the keywords waits for the scheduled run to end.
    if (changesKeywords(index) && keywordsLocked())
        return;
    // A command's dialog runs the event loop: the window may go meanwhile.
    const QPointer<BidSession> self(this);
    switch (index) {
    case menus::KeywordsAdd:
        AddKeywords();
        break;
    case menus::KeywordsDelete:
        DeleteKeywords();
        break;
    case menus::KeywordsCopy:
        CopyKeywords();
        break;
    case menus::KeywordsPaste:
        PasteKeywords();
        break;
    case menus::KeywordsBuild:
        BuildKeyword();
        break;
    case menus::KeywordsLoad:
        // A running Auto Bid keeps its continuation.
        if (m_run->connectState() == ConnectState::Idle)
            m_run->setBidAction(BidAction::LoadKeywords);
        m_run->GetBids();
        break;
    case menus::KeywordsProperty:
        KeywordsSetting();
        break;
    case menus::KeywordsExport:
        Exportkeywords();
        break;
    default:
        break;
    }
    // The session was destroyed while a dialog ran, so no member may be touched.
    if (!self)
        return;
    // Additions and deletions, from the menu or the grid, are written at the next save point.
    if (changesKeywords(index)) {
        // Both flags are set after any command that may change keywords, whether or not it
        // actually did.
        m_bKeywordsChanged = true;
        m_bSettingsChanged = true;
    }
    // A reset that waited for the command's dialog can run now.
    runDeferredReset();
}

void BidSession::mnuRunItemsClick(int index)
{
    // Only Auto Bid is blocked by the lock; Stop (4) always works.
    if (index == 1 && keywordsLocked())
        return;
    switch (index) {
    case 1:
        // The action is set only when idle, so a running step's continuation is not replaced.
        if (m_run->connectState() == ConnectState::Idle)
            m_run->setBidAction(BidAction::AutoBid);
        m_run->GetBids();
        break;
    case 4:
        Disconnect();
        break;
    default:
        break; // 2 opens the Manual Bids submenu, 3 is a separator
    }
    runDeferredReset();
}

void BidSession::mnuRunMenuBidsItemsClick(int index)
{
    // Get Bids (1) and Update Bids (4) read or write the keywords. The look-ups (2, 3) stay
    // allowed.
    if ((index == 1 || index == 4) && keywordsLocked())
        return;
    // Read once before the switch, so every case sees the state as it was at the click.
    const bool idle = m_run->connectState() == ConnectState::Idle;
    switch (index) {
    case 1:
        if (idle)
            m_run->setBidAction(BidAction::GetBids);
        m_run->GetBids();
        break;
    case 2:
        if (idle)
            m_run->setLookupAction(LookupAction::RefreshSelected);
        m_run->LookUpSelectedKeyword();
        break;
    case 3:
        if (idle)
            m_run->setLookupAction(LookupAction::RefreshSelected);
        m_run->LookupALLKeyword();
        break;
    case 4:
        m_run->UpdateBids();
        break;
    default:
        break;
    }
    runDeferredReset();
}

void BidSession::mnuReportItemsClick(int index)
{
    switch (index) {
    case 1:
        HTMLReport();
        break;
    case 2:
        TextReport();
        break;
    case 3:
        ExcelReport();
        break;
    default:
        break;
    }
}

void BidSession::ShowButtonItemsClick(int index)
{
    // Any other index keeps the current choice but still refills the grid.
    if (index == 1)
        m_bShowAll = true;
    else if (index == 2)
        m_bShowAll = false;
    PopulateKeywords();
    MainWindowPort &port = mainWindow();
    port.setPanelVisible(kKeywordCount, true);
    // The count is taken after the refill, so it reflects the rows now shown.
    port.setPanelText(kKeywordCount, bidwindowui::keywordCountText(m_grid->keywordRowCount()));
}

// ---------------------------------------------------------------------------------------------
// Grid, optimiser and the main window's state

bool BidSession::PopulateKeywords()
{
    // The ranking list is emptied before the grid changes under it. The third argument passes
    // whether the session is interactive.
    emit rankingCleared();
    return m_grid->PopulateKeywords(m_colKeywords.get(), m_bShowAll, !m_bIsSchedler);
}

void BidSession::FillTargetCombo()
{
    try {
        m_grid->FillTargetCombo(m_iLastPosition);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_FillTargetCombo error: ") + errorDescription(e));
    }
}

bool BidSession::ChangeNewBid(bool selectedOnly)
{
    return m_optimiser->ChangeNewBid(selectedOnly);
}

void BidSession::RefreshSelectedKeywords()
{
    try {
        const QList<int> rows = m_grid->selectedRows();
        // With nothing selected, neither the ranking list nor the new bids change.
        if (rows.isEmpty())
            return;
        for (int row : rows)
            m_grid->refreshRowFromRecord(row, *rowRecord(row));
        const int first = rows.first();
        emit rankingRequested(m_grid->keywordText(first), m_grid->cellText(first, BidGridColumn::URL));
        // Remembers which row the ranking list now follows.
        m_lShownRow = first;
        ChangeNewBid(true);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_RefreshSelectedKeywords error: ") + errorDescription(e));
    }
}

void BidSession::UpdateUI()
{
    // An unattended session has no main-window state to write.
    if (m_bIsSchedler)
        return;
    try {
        MainWindowPort &port = mainWindow();
        bidwindowui::Inputs in;
        in.nodeKey = port.selectedNodeKey();
        in.nodeText = port.selectedNodeText();
        in.accountName = m_sAccountName;
        in.idle = m_run->connectState() == ConnectState::Idle;
        in.online = IsOnlineEngine(m_sEngineName);
        in.selected = m_grid->hasSelection();
        in.rows = m_grid->keywordRowCount();
        in.clipboard = m_colKeywordClipboard && !m_colKeywordClipboard->isEmpty();
        in.fetched = m_run->bidsFetched();
        in.balance = m_oAccount ? m_oAccount->Balance() : QString();
        in.scheduledRun = keywordsLocked();
        // Read-only is set from the lock before the outcome is known, so the grid follows the lock
        // even when nothing is applied.
        m_grid->setReadOnly(in.scheduledRun);
        const bidwindowui::Outcome outcome = bidwindowui::UpdateUI(in);
        // A Failure outcome is turned into a RuntimeError with code 91, which the catch below
        // logs. Any outcome other than Apply or Failure leaves the main window as it is.
        if (outcome.kind == bidwindowui::Outcome::Failure)
            throw RuntimeError(91, kSource, outcome.error);
        if (outcome.kind == bidwindowui::Outcome::Apply) {
            bidwindowui::apply(outcome.state, port);
            // Written after apply, so it replaces whatever text apply put in the Description
            // panel.
            if (scheduledRunWorksHere())
                port.setPanelText(QStringLiteral("Description"), ScheduledRunText);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_UpdateUI error: ") + errorDescription(e));
    }
}
