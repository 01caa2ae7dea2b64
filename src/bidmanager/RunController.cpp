// The run's steps: get-bids, the look-ups and their collectors, the update, and the handlers of
// their ends.
#include "RunController.h"

#include "BidOptimiser.h"
#include "KeywordGridModel.h"
#include "ReportMailer.h"

#include "bidmanager/BidMoney.h"
#include "connectors/EngineConnector.h"
#include "data/DataText.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "net/clsRanking.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace {

const QString kSource = QStringLiteral("frmAutoBid");
const QString kDescription = QStringLiteral("Description");

// The Optimize mark of a record: any non-zero Show, as a settings file may hold 1 as well as -1.
bool marked(const clsKeyword &keyword)
{
    return keyword.Show() != 0;
}

// The Optimize cell of a grid row holds a number other than 0.
bool markedCell(const QString &cell)
{
    const std::optional<double> number = money::plainNumber(cell);
    return number && *number != 0;
}

RuntimeError notSet(const QString &what)
{
    return RuntimeError(91, kSource, QStringLiteral("Object variable or With block variable not set") + what);
}

} // namespace

RunController::RunController(BidSession &session) : s(session), m_mailer(defaultReportMailer())
{
    m_tmrScheduler.setSingleShot(true);
    m_tmrScheduler.setInterval(SchedulerIntervalMs);
    QObject::connect(&m_tmrScheduler, &QTimer::timeout, &s, [this] { tmrScheduler_Timer(); });
}

RunController::~RunController() = default;

void RunController::setReportMailer(std::shared_ptr<ReportMailer> mailer)
{
    m_mailer = mailer ? std::move(mailer) : defaultReportMailer();
}

bool RunController::unattended() const
{
    return s.m_bIsSchedler;
}

MainWindowPort &RunController::port() const
{
    return *UiServices::current().mainWindow;
}

EngineConnector &RunController::connector() const
{
    if (!s.m_oConnector)
        throw notSet(QString());
    return *s.m_oConnector;
}

// ---------------------------------------------------------------------------------------------
// Ends

void RunController::endRun()
{
    if (!unattended() || m_bEnded)
        return;
    m_bEnded = true;
    m_tmrScheduler.stop();
    emit s.Completed();
}

void RunController::endWithoutUpdate(const QString &why)
{
    if (!unattended() || m_bEnded)
        return;
    WriteLog(QStringLiteral("frmAutoBid: the unattended run ended without an update: ") + why +
             QStringLiteral(". Engine: ") + s.m_sEngineName + QStringLiteral(" - Account: ") + s.m_sAccountName);
    endRun();
}

void RunController::failed(const QString &logText, const std::exception &e)
{
    WriteLog(logText + errorDescription(e));
    s.m_lConnectState = ConnectState::Idle;
    if (unattended())
        endRun();
    else
        s.UpdateUI();
}

void RunController::startConnector(const QString &action)
{
    EngineConnector &c = connector();
    if (!s.m_colKeywords)
        throw notSet(QStringLiteral(": no keyword list is loaded"));
    // Every keyword of the account, whatever the action sends.
    c.setKeywordsCollection(s.m_colKeywords);
    c.setAction(action);
    c.Prepare();
    s.UpdateUI();
}

void RunController::connectorFailed(const QString &errorText, bool afterRead)
{
    if (unattended()) {
        endRun();
        return;
    }
    // The grid shows the stored values again, with the connector's text.
    if (afterRead)
        RemoveInActiveKeyword(true);
    s.m_bBidsFetched = false;
    if (s.m_oKeywords)
        s.m_oKeywords->FillKeywordsLookupValue(false);
    refillAndOptimise();
    s.UpdateUI();
    port().setPanelText(kDescription, errorText);
}

void RunController::lookupEndedWithoutUpdate()
{
    if (s.m_lLookupAction == LookupAction::AfterGetBids || s.m_lLookupAction == LookupAction::AfterUpdate)
        refillAndOptimise();
    s.UpdateUI();
}

bool RunController::refillAndOptimise()
{
    // Each logs its own failure; a bid computed on a grid that is not whole is never sent.
    return s.PopulateKeywords() && s.ChangeNewBid(false);
}

void RunController::releaseRanking()
{
    if (clsRanking *ranking = s.m_oRanking.data()) {
        QObject::disconnect(ranking, nullptr, &s, nullptr);
        ranking->deleteLater();
    }
    s.m_oRanking = nullptr;
}

void RunController::startProgress(qsizetype maximum)
{
    MainWindowPort &p = port();
    // The value first: a maximum below the value left by the last action would reset the bar.
    p.setProgressValue(0);
    p.setProgressMinimum(0);
    p.setProgressMaximum(int(qMin<qsizetype>(maximum, std::numeric_limits<int>::max())));
}

bool RunController::fits(const BidSession::PendingEvent &event) const
{
    bool connectorEvent = false;
    QString name;
    switch (event.kind) {
    case BidSession::PendingEvent::GetBidsCompleted:
        connectorEvent = true;
        name = QStringLiteral("GetBidsCompleted");
        break;
    case BidSession::PendingEvent::UpdateBidsCompleted:
        connectorEvent = true;
        name = QStringLiteral("UpdateBidsCompleted");
        break;
    case BidSession::PendingEvent::LookupCompleted:
        name = QStringLiteral("the look-up's Completed");
        break;
    case BidSession::PendingEvent::LookupCancelled:
        name = QStringLiteral("the look-up's Cancelled");
        break;
    }
    const bool fitting =
        connectorEvent
            ? s.m_lConnectState == ConnectState::ConnectorBusy && event.source && event.source == s.m_oConnector.data()
            : s.m_lConnectState == ConnectState::RankingSearch && event.source && event.source == s.m_oRanking.data();
    if (!fitting)
        WriteLog(QStringLiteral("frmAutoBid: ") + name +
                 QStringLiteral(" does not belong to a running step of this window and is ignored"));
    return fitting;
}

// ---------------------------------------------------------------------------------------------
// Get-bids

void RunController::GetBids()
{
    if (m_bEnded || s.m_lConnectState != ConnectState::Idle)
        return;
    try {
        s.SavePending();
        s.m_lConnectState = ConnectState::ConnectorBusy;
        startConnector(QStringLiteral("GetBids"));
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_GetBids:  "), e);
    }
}

void RunController::GetBidCompleted(qint32 errorCode, const QString &errorText)
{
    if (m_bEnded) {
        s.m_lConnectState = ConnectState::Idle;
        return;
    }
    try {
        WriteLog(s.m_sAccountName + QStringLiteral(": Engine=") + s.m_sEngineName +
                 QStringLiteral(" GetBidCompleted() "));
        s.m_lConnectState = ConnectState::Idle;
        s.m_bKeywordsChanged = true;
        s.m_bSettingsChanged = true;
        if (errorCode != 0) {
            // The read merges nothing when it fails: every keyword is still there.
            connectorFailed(errorText, true);
            return;
        }
        // A read that could not reach every listing page keeps the stored keywords it did not
        // list: they may be on the pages passed over, and their settings would go with them.
        const bool partly = s.m_oConnector && s.m_oConnector->readPartly();
        if (partly)
            WriteLog(
                QStringLiteral("GetBidCompleted: the read passed over listing pages; no stored keyword is dropped"));
        RemoveInActiveKeyword(partly);
        const auto askLookupAgain = [this] {
            if (unattended()) {
                endWithoutUpdate(QStringLiteral("the keywords were read for no run"));
                return;
            }
            const MsgAnswer answer = showMessage(
                s.Caption(),
                QStringLiteral("The keyword ranking results may be changed since you last look up.") +
                    QStringLiteral("\r\n") + QStringLiteral("Do you want to perform keyword look up again? "),
                MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
            if (answer == MsgAnswer::Yes) {
                s.m_lLookupAction = LookupAction::AfterUpdate;
                LookupInServerKeyword();
                return;
            }
            if (s.m_oKeywords)
                s.m_oKeywords->FillKeywordsLookupValue(false);
            refillAndOptimise();
            s.UpdateUI();
        };
        switch (s.m_lBidAction) {
        case BidAction::GetBids:
            s.m_bBidsFetched = true;
            port().setPanelText(kDescription, QStringLiteral("Get bids completed"));
            askLookupAgain();
            break;
        case BidAction::LoadKeywords:
            port().setPanelText(kDescription, QStringLiteral("Load keywords completed"));
            askLookupAgain();
            break;
        case BidAction::AutoBid:
            s.m_bBidsFetched = true;
            s.m_lLookupAction = LookupAction::AfterGetBids;
            LookupInServerKeyword();
            break;
        default:
            if (unattended())
                endWithoutUpdate(QStringLiteral("the keywords were read for no run"));
            else
                s.UpdateUI();
            break;
        }
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_GetBidCompleted error: "), e);
    }
}

void RunController::RemoveInActiveKeyword(bool keepAll)
{
    try {
        if (!s.m_colKeywords)
            throw notSet(QStringLiteral(": no keyword list is loaded"));
        KeywordCollection &keywords = *s.m_colKeywords;
        WriteLog(QStringLiteral("RemoveInActiveKeyword: ") + QString::number(keywords.count()));
        // The defaults of the account the keywords were loaded for, as at every save point.
        const clsAccount *account = s.m_oKeywordsAccount ? s.m_oKeywordsAccount.get() : s.m_oAccount.get();
        const QString url = account ? account->URL() : QString();
        const QString maxBid = datatext::floatText(account ? account->MaxBid() : 0.0f);
        const QString minBid = datatext::floatText(account ? account->MinBid() : 0.0f);
        QSet<const clsKeyword *> dropped;
        QList<KeywordPtr> unlisted;
        qsizetype listed = 0;
        for (const auto &entry : keywords) {
            clsKeyword &k = *entry.record;
            // A keyword the engine lists again takes the settings kept for it since it was not.
            if (k.source() == KeywordSource::SeenOnEngine && s.m_oKeywords)
                s.m_oKeywords->takeKeptSettings(k, true);
            if (k.URL().isEmpty())
                k.setURL(url);
            if (k.MaxBid().isEmpty())
                k.setMaxBid(maxBid);
            if (k.MinBid().isEmpty())
                k.setMinBid(minBid);
            switch (k.source()) {
            case KeywordSource::SeenOnEngine:
                ++listed;
                k.setSource(KeywordSource::Stored);
                break;
            case KeywordSource::FromFileOnly:
            case KeywordSource::Stored:
                if (!keepAll) {
                    dropped.insert(&k);
                    unlisted.append(entry.record);
                }
                break;
            default:
                break;
            }
        }
        if (!keepAll) {
            // A read never deletes settings: what it did not list leaves the grid, and its line
            // stays in the settings file until the keyword comes back.
            if (listed == 0 && !unlisted.isEmpty())
                WriteLog(QStringLiteral("RemoveInActiveKeyword: the read listed no keyword while the account has ") +
                         QString::number(unlisted.size()) +
                         QStringLiteral(" stored; a changed page looks like an emptied account, every setting is "
                                        "kept"));
            WriteLog(QStringLiteral("RemoveInActiveKeyword: ") + QString::number(unlisted.size()) +
                     QStringLiteral(" stored keywords were not listed; their settings are kept"));
        }
        if (!dropped.isEmpty()) {
            if (s.m_oKeywords)
                s.m_oKeywords->keepUnlisted(unlisted);
            keywords.removeIf([&dropped](const clsKeyword &k) { return dropped.contains(&k); });
        }
        WriteLog(QStringLiteral("RemoveInActiveKeyword: ") + QString::number(keywords.count()));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_RemoveInActiveKeyword error: ") + errorDescription(e));
    }
}

// ---------------------------------------------------------------------------------------------
// Look-ups

void RunController::lookUpCollected(const std::function<bool(const clsKeyword &)> &taken, const QString &logText)
{
    if (m_bEnded)
        return;
    try {
        if (!s.m_colKeywords || s.m_colKeywords->isEmpty()) {
            if (unattended())
                endWithoutUpdate(QStringLiteral("the account has no keyword"));
            else if (s.m_lConnectState == ConnectState::Idle)
                lookupEndedWithoutUpdate();
            return;
        }
        if (s.m_lConnectState != ConnectState::Idle) {
            endWithoutUpdate(QStringLiteral("the bid window was not idle"));
            return;
        }
        QStringList request;
        for (const auto &entry : *s.m_colKeywords) {
            if (taken(*entry.record))
                request.append(entry.record->Keyword());
        }
        CreateRanking(request);
    } catch (const std::exception &e) {
        failed(logText, e);
    }
}

void RunController::LookupInServerKeyword()
{
    lookUpCollected(
        [](const clsKeyword &k) {
            return marked(k) && k.source() != KeywordSource::AddedLocally && !k.URL().isEmpty();
        },
        QStringLiteral("frmAutoBid_LookupInServerKeyword error:  "));
}

void RunController::LookupALLKeyword()
{
    lookUpCollected([](const clsKeyword &k) { return !k.URL().isEmpty(); },
                    QStringLiteral("frmAutoBid_LookupALLKeyword error:  "));
}

void RunController::LookupUpdatedKeywords()
{
    CreateRanking(s.m_colUpdatedKeywords);
}

void RunController::LookUpSelectedKeyword()
{
    // A command of the interactive window, which the menus offer only while it is idle.
    if (m_bEnded || unattended() || s.m_lConnectState != ConnectState::Idle)
        return;
    try {
        const KeywordGridModel &grid = s.grid();
        if (grid.keywordRowCount() == 0) {
            showMessage(QStringLiteral("Look Up"),
                        QStringLiteral("There is no keyword in the Keyword list. Please clicking the 'Load Keyword' "
                                       "button on the Toolbar to retrieve keywords from your search engine account."),
                        MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok);
            s.UpdateUI();
            return;
        }
        const QList<int> rows = grid.selectedRows();
        if (rows.isEmpty()) {
            showMessage(
                QStringLiteral("Keyword Look Up"),
                QStringLiteral("Please select(or highlight) the keywords you want to look up in the keyword list"),
                MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
            s.UpdateUI();
            return;
        }
        QStringList request;
        for (int row : rows) {
            const QString keyword = grid.keywordText(row);
            if (grid.cellText(row, BidGridColumn::URL).isEmpty()) {
                showMessage(QStringLiteral("Look Up"),
                            QStringLiteral("There is no URL for '") + keyword +
                                QStringLiteral("'. Please enter correspondence URL from your account."),
                            MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok);
                break;
            }
            if (markedCell(grid.cellText(row, BidGridColumn::Optimize)))
                request.append(keyword);
        }
        CreateRanking(request);
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_LookUpSelectedKeyword error: "), e);
    }
}

void RunController::CreateRanking(const QStringList &request)
{
    if (m_bEnded)
        return;
    try {
        if (s.m_lConnectState != ConnectState::Idle) {
            endWithoutUpdate(QStringLiteral("the bid window was not idle"));
            return;
        }
        if (request.isEmpty()) {
            if (unattended())
                endWithoutUpdate(QStringLiteral("no keyword to look up"));
            else
                lookupEndedWithoutUpdate();
            return;
        }
        s.SavePending();
        if (s.m_sEngineName.compare(engines::Espotting, Qt::CaseInsensitive) == 0) {
            LookupThroughConnector(request);
            return;
        }
        if (!s.m_oKeywords)
            throw notSet(QStringLiteral(": no keyword list is loaded"));
        startProgress(request.size() + 1);
        releaseRanking();
        auto *ranking = new clsRanking(&s);
        ranking->setKeywordsObject(s.m_oKeywords);
        ranking->setEngineObject(s.m_oEngine.get());
        ranking->SetVariable(request);
        if (m_rankingSetup)
            m_rankingSetup(*ranking);
        s.bindRanking(ranking);
        connect();
    } catch (const std::exception &e) {
        failed(QStringLiteral("CreateRanking_Error: \r\n"), e);
    }
}

void RunController::connect()
{
    if (m_bEnded)
        return;
    try {
        if (!s.m_oRanking || s.m_lConnectState != ConnectState::Idle)
            throw RuntimeError(91, kSource, QStringLiteral("m_oRanking is not setted or m_bInsearch is true"));
        s.m_lConnectState = ConnectState::RankingSearch;
        // Its end comes queued, even when it has nothing to look up.
        s.m_oRanking->Connect();
        s.UpdateUI();
    } catch (const std::exception &e) {
        releaseRanking();
        failed(QStringLiteral("connect_Error: "), e);
    }
}

void RunController::LookupThroughConnector(const QStringList &request)
{
    startProgress(2 * request.size() + 1);
    port().setPanelText(kDescription, LookupWaitText);
    s.m_lConnectState = ConnectState::ConnectorBusy;
    s.UpdateUI();
    const QPointer<EngineConnector> held(&connector());
    held->setKeywordsCollection(s.m_colKeywords);
    held->setAction(QStringLiteral("Lookup"));
    held->Prepare();
    // Returns when every keyword is done or the look-up was stopped; the window waits in it.
    held->Lookup(request);
    if (!held || held != s.m_oConnector) {
        // The session released its connector meanwhile (it was unloaded): nothing is left to do.
        WriteLog(QStringLiteral("frmAutoBid_LookupThroughConnector: the connector was released during the look-up"));
        s.m_lConnectState = ConnectState::Idle;
        return;
    }
    if (held->Cancelled()) {
        // Stopped: as a cancelled look-up, nothing is sent and the run does not go on.
        m_oRanking_Cancelled();
        return;
    }
    LookUpComplete();
}

void RunController::LookUpComplete()
{
    releaseRanking();
    if (m_bEnded) {
        s.m_lConnectState = ConnectState::Idle;
        return;
    }
    try {
        s.m_lConnectState = ConnectState::Idle;
        if (s.m_oKeywords && s.m_oKeywords->SaveKeywords())
            s.m_bKeywordsChanged = false;
        switch (s.m_lLookupAction) {
        case LookupAction::RefreshSelected:
            s.RefreshSelectedKeywords();
            s.UpdateUI();
            break;
        case LookupAction::LookupReport:
            if (unattended()) {
                reportLookup();
                endRun();
            } else {
                s.UpdateUI();
            }
            break;
        case LookupAction::AfterGetBids:
            if (!refillAndOptimise()) {
                // The run stops there: nothing computed on a broken grid is sent.
                if (unattended())
                    endRun();
                else
                    s.UpdateUI();
            } else if (s.m_colKeywords && !s.m_colKeywords->isEmpty()) {
                if (unattended())
                    LimitKeywordUpdated();
                else
                    UpdateBids();
            } else if (unattended()) {
                endWithoutUpdate(QStringLiteral("the account has no keyword"));
            } else {
                s.UpdateUI();
            }
            break;
        case LookupAction::AfterUpdate:
            if (unattended()) {
                endRun();
            } else {
                refillAndOptimise();
                s.UpdateUI();
            }
            break;
        default:
            if (unattended())
                endWithoutUpdate(QStringLiteral("the look-up was made for no run"));
            else
                s.UpdateUI();
            break;
        }
        if (!unattended())
            port().setPanelText(kDescription, QStringLiteral("Look up completed"));
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmMain_LookUpComplete: "), e);
    }
}

void RunController::m_oRanking_Cancelled()
{
    releaseRanking();
    try {
        switch (s.m_lLookupAction) {
        case LookupAction::RefreshSelected:
            s.RefreshSelectedKeywords();
            break;
        case LookupAction::AfterGetBids:
        case LookupAction::AfterUpdate:
            refillAndOptimise();
            break;
        default:
            break;
        }
        port().setPanelText(kDescription, QStringLiteral("stop"));
        s.m_lConnectState = ConnectState::Idle;
        s.UpdateUI();
    } catch (const std::exception &e) {
        // A cancelled look-up never ends an unattended run: the host stopped it.
        WriteLog(QStringLiteral("frmAutoBid_m_oRanking_Cancelled error: ") + errorDescription(e));
        s.m_lConnectState = ConnectState::Idle;
        s.UpdateUI();
    }
}

// ---------------------------------------------------------------------------------------------
// Update

void RunController::capNewBidsAtUpperLimit()
{
    QList<std::pair<QString, float>> capped;
    QStringList kept;
    for (const auto &entry : *s.m_colKeywords) {
        clsKeyword &k = *entry.record;
        if (k.source() == KeywordSource::AddedLocally || k.NewBid() == k.CurBid())
            continue; // nothing of it is sent
        // A keyword whose bid or upper limit cannot be read keeps the bid read, so no bid that was
        // never checked against its limit goes out; the other keywords go on.
        const QString unreadable = BidOptimiser::unreadableBids(k, true);
        if (!unreadable.isEmpty() && !marked(k))
            continue; // never sent either
        if (!unreadable.isEmpty()) {
            WriteLog(QStringLiteral("frmAutoBid_UpdateBids: the keyword \"") + k.Keyword() +
                     QStringLiteral("\" keeps its bid ") + k.CurBid() + QStringLiteral(": ") + unreadable);
            k.setNewBid(k.CurBid());
            kept.append(k.Keyword());
            continue;
        }
        const QString newBid = k.NewBid();
        const float bid = money::value(newBid);
        const float limit = money::value(k.MaxBid());
        if (bid == money::value(k.CurBid()) || !(bid > limit))
            continue;
        const QString limitText = money::plainText(limit);
        WriteLog(QStringLiteral("frmAutoBid_UpdateBids: the new bid ") + newBid + QStringLiteral(" of \"") +
                 k.Keyword() + QStringLiteral("\" is above its upper limit; ") + limitText +
                 QStringLiteral(" is sent instead"));
        k.setNewBid(limitText);
        capped.append({k.Keyword(), limit});
    }
    if (capped.isEmpty() && kept.isEmpty())
        return;
    s.m_bSettingsChanged = true;
    // The grid shows what is sent.
    KeywordGridModel &grid = s.grid();
    QHash<QString, int> rows;
    for (int row = 0; row < grid.keywordRowCount(); ++row)
        rows.insert(KeywordCollection::foldKey(grid.keywordText(row)), row);
    for (const auto &[keyword, limit] : capped) {
        const int row = rows.value(KeywordCollection::foldKey(keyword), -1);
        if (row < 0)
            continue;
        grid.setNewBidText(row, money::twoDecimalText(limit));
        s.optimiser().HighLightNewBid(row);
    }
    for (const QString &keyword : std::as_const(kept)) {
        const int row = rows.value(KeywordCollection::foldKey(keyword), -1);
        if (row < 0)
            continue;
        const KeywordPtr k = s.m_colKeywords->item(keyword);
        grid.setNewBidText(row, k ? k->NewBid() : QString());
        s.optimiser().HighLightNewBid(row);
    }
}

void RunController::UpdateBids()
{
    // Reached from idle states only; a connector action that runs is never doubled.
    if (m_bEnded || s.m_lConnectState != ConnectState::Idle)
        return;
    try {
        if (!s.m_colKeywords)
            throw notSet(QStringLiteral(": no keyword list is loaded"));
        // Whatever set a new bid (the optimiser, an edit, a file), none above its limit is posted;
        // the save point below then writes what is sent.
        capNewBidsAtUpperLimit();
        s.SavePending();
        s.m_colUpdatedKeywords.clear();
        for (const auto &entry : *s.m_colKeywords) {
            const clsKeyword &k = *entry.record;
            // Equal texts first: a bid read that is no amount is kept as it is, never read.
            if (k.source() != KeywordSource::AddedLocally && marked(k) && k.CurBid() != k.NewBid() &&
                money::value(k.CurBid()) != money::value(k.NewBid()))
                s.m_colUpdatedKeywords.append(k.Keyword());
        }
        if (s.m_colUpdatedKeywords.isEmpty()) {
            s.m_bBidsFetched = true;
            if (unattended())
                endWithoutUpdate(QStringLiteral("no bid changed"));
            else
                s.UpdateUI();
            return;
        }
        s.m_lConnectState = ConnectState::ConnectorBusy;
        startConnector(QStringLiteral("Update"));
    } catch (const std::exception &e) {
        if (!unattended())
            s.m_bBidsFetched = true;
        failed(QStringLiteral("frmAutoBid_UpdateBids error:  "), e);
    }
}

void RunController::UpdateBidCompleted(qint32 errorCode, const QString &errorText)
{
    if (m_bEnded) {
        s.m_lConnectState = ConnectState::Idle;
        return;
    }
    try {
        s.m_lConnectState = ConnectState::Idle;
        if (errorCode == 0) {
            s.m_bBidsFetched = true;
            s.m_bKeywordsChanged = true;
            s.m_bSettingsChanged = true;
            if (!unattended())
                s.UpdateUI();
            s.m_lLookupAction = LookupAction::AfterUpdate;
            LookupUpdatedKeywords();
            return;
        }
        connectorFailed(errorText, false);
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_UpdateBidCompleted error: "), e);
    }
}
