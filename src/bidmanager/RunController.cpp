// The run's steps: get-bids, the look-ups and their collectors, the update, and the handlers of
// their ends.
#include "RunController.h"
#include "BidWindowLog.h"
#include "frame/MainMenus.h"

#include "BidOptimiser.h"
#include "KeywordGridModel.h"
#include "ReportMailer.h"

#include "bidmanager/BidMoney.h"
#include "connectors/EngineConnector.h"
#include "data/DataText.h"
#include "data/EngineNames.h"
#include "data/KeywordBids.h"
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

using bidwindowlog::kSource;
using menus::kDescription;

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

RunController::RunController(RunCollaborators parts)
    : m_keywords(parts.keywords), m_rows(parts.rows), m_connection(parts.connection), m_window(parts.window),
      m_mainWindow(std::move(parts.mainWindow)), m_progress(m_window, m_mainWindow),
      m_unattended(*this, m_keywords, m_rows, m_window)
{}

RunController::~RunController() = default;

bool RunController::unattended() const
{
    return m_window.Schedle();
}

MainWindowPort &RunController::port() const
{
    return m_mainWindow();
}

EngineConnector &RunController::connector() const
{
    EngineConnector *connector = m_connection.connector();
    if (!connector)
        throw notSet(QString());
    return *connector;
}

KeywordCollection &RunController::keywordList() const
{
    const KeywordCollectionPtr keywords = m_keywords.keywords();
    if (!keywords)
        throw notSet(QStringLiteral(": no keyword list is loaded"));
    return *keywords;
}

// ---------------------------------------------------------------------------------------------
// Ends

void RunController::failed(const QString &logText, const std::exception &e)
{
    WriteLog(logText + errorDescription(e));
    m_connectState = ConnectState::Idle;
    if (unattended())
        m_unattended.end();
    else
        m_window.UpdateUI();
}

void RunController::startConnector(const QString &action)
{
    EngineConnector &c = connector();
    const KeywordCollectionPtr keywords = m_keywords.keywords();
    if (!keywords)
        throw notSet(QStringLiteral(": no keyword list is loaded"));
    // Every keyword of the account, whatever the action sends.
    c.setKeywordsCollection(keywords);
    c.setAction(action);
    c.Prepare();
    m_window.UpdateUI();
}

void RunController::connectorFailed(const QString &errorText, bool afterRead)
{
    if (unattended()) {
        m_unattended.end();
        return;
    }
    // The grid shows the stored values again, with the connector's text.
    if (afterRead)
        RemoveInActiveKeyword(true);
    m_bidsFetched = false;
    if (const QSharedPointer<clsKeywords> files = m_keywords.keywordFiles())
        files->FillKeywordsLookupValue(false);
    refillAndOptimise();
    m_window.UpdateUI();
    port().setPanelText(kDescription, errorText);
}

void RunController::lookupEndedWithoutUpdate()
{
    if (m_lookupAction == LookupAction::AfterGetBids || m_lookupAction == LookupAction::AfterUpdate)
        refillAndOptimise();
    m_window.UpdateUI();
}

bool RunController::refillAndOptimise()
{
    // Each logs its own failure; a bid computed on a grid that is not whole is never sent.
    return m_rows.PopulateKeywords() && m_rows.ChangeNewBid(false);
}

bool RunController::fits(const RunEvent &event) const
{
    bool connectorEvent = false;
    QString name;
    switch (event.kind) {
    case RunEvent::GetBidsCompleted:
        connectorEvent = true;
        name = QStringLiteral("GetBidsCompleted");
        break;
    case RunEvent::UpdateBidsCompleted:
        connectorEvent = true;
        name = QStringLiteral("UpdateBidsCompleted");
        break;
    case RunEvent::LookupCompleted:
        name = QStringLiteral("the look-up's Completed");
        break;
    case RunEvent::LookupCancelled:
        name = QStringLiteral("the look-up's Cancelled");
        break;
    }
    const bool fitting =
        connectorEvent
            ? m_connectState == ConnectState::ConnectorBusy && event.source && event.source == m_connection.connector()
            : m_connectState == ConnectState::RankingSearch && event.source && event.source == m_connection.ranking();
    if (!fitting)
        WriteLog(QStringLiteral("frmAutoBid: ") + name +
                 QStringLiteral(" does not belong to a running step of this window and is ignored"));
    return fitting;
}

// ---------------------------------------------------------------------------------------------
// Get-bids

void RunController::GetBids()
{
    if (m_unattended.ended() || m_connectState != ConnectState::Idle)
        return;
    try {
        m_keywords.SavePending();
        m_connectState = ConnectState::ConnectorBusy;
        startConnector(QStringLiteral("GetBids"));
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_GetBids:  "), e);
    }
}

void RunController::GetBidCompleted(qint32 errorCode, const QString &errorText)
{
    if (m_unattended.ended()) {
        m_connectState = ConnectState::Idle;
        return;
    }
    try {
        WriteLog(m_window.AccountName() + QStringLiteral(": Engine=") + m_window.EngineName() +
                 QStringLiteral(" GetBidCompleted() "));
        m_connectState = ConnectState::Idle;
        m_keywords.setKeywordsChanged(true);
        m_keywords.setSettingsChanged(true);
        if (errorCode != 0) {
            // The read merges nothing when it fails: every keyword is still there.
            connectorFailed(errorText, true);
            return;
        }
        // A read that could not reach every listing page keeps the stored keywords it did not
        // list: they may be on the pages passed over, and their settings would go with them.
        const EngineConnector *reader = m_connection.connector();
        const bool partly = reader && reader->readPartly();
        if (partly)
            WriteLog(
                QStringLiteral("GetBidCompleted: the read passed over listing pages; no stored keyword is dropped"));
        RemoveInActiveKeyword(partly);
        const auto askLookupAgain = [this] {
            if (unattended()) {
                m_unattended.endWithoutUpdate(QStringLiteral("the keywords were read for no run"));
                return;
            }
            const MsgAnswer answer = showMessage(
                m_window.Caption(),
                QStringLiteral("The keyword ranking results may be changed since you last look up.") +
                    QStringLiteral("\r\n") + QStringLiteral("Do you want to perform keyword look up again? "),
                MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
            if (answer == MsgAnswer::Yes) {
                m_lookupAction = LookupAction::AfterUpdate;
                LookupInServerKeyword();
                return;
            }
            if (const QSharedPointer<clsKeywords> files = m_keywords.keywordFiles())
                files->FillKeywordsLookupValue(false);
            refillAndOptimise();
            m_window.UpdateUI();
        };
        switch (m_bidAction) {
        case BidAction::GetBids:
            m_bidsFetched = true;
            port().setPanelText(kDescription, QStringLiteral("Get bids completed"));
            askLookupAgain();
            break;
        case BidAction::LoadKeywords:
            port().setPanelText(kDescription, QStringLiteral("Load keywords completed"));
            askLookupAgain();
            break;
        case BidAction::AutoBid:
            m_bidsFetched = true;
            m_lookupAction = LookupAction::AfterGetBids;
            LookupInServerKeyword();
            break;
        default:
            if (unattended())
                m_unattended.endWithoutUpdate(QStringLiteral("the keywords were read for no run"));
            else
                m_window.UpdateUI();
            break;
        }
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_GetBidCompleted error: "), e);
    }
}

void RunController::RemoveInActiveKeyword(bool keepAll)
{
    try {
        KeywordCollection &keywords = keywordList();
        const QSharedPointer<clsKeywords> files = m_keywords.keywordFiles();
        WriteLog(QStringLiteral("RemoveInActiveKeyword: ") + QString::number(keywords.count()));
        // The defaults of the account the keywords were loaded for, as at every save point.
        const clsAccount *account = m_keywords.defaultsAccount();
        const QString url = account ? account->URL() : QString();
        const QString maxBid = datatext::floatText(account ? account->MaxBid() : 0.0f);
        const QString minBid = datatext::floatText(account ? account->MinBid() : 0.0f);
        QSet<const clsKeyword *> dropped;
        QList<KeywordPtr> unlisted;
        qsizetype listed = 0;
        for (const auto &entry : keywords) {
            clsKeyword &k = *entry.record;
            // A keyword the engine lists again takes the settings kept for it since it was not.
            if (k.source() == KeywordSource::SeenOnEngine && files)
                files->takeKeptSettings(k, true);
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
            if (files)
                files->keepUnlisted(unlisted);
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
    if (m_unattended.ended())
        return;
    try {
        const KeywordCollectionPtr keywords = m_keywords.keywords();
        if (!keywords || keywords->isEmpty()) {
            if (unattended())
                m_unattended.endWithoutUpdate(QStringLiteral("the account has no keyword"));
            else if (m_connectState == ConnectState::Idle)
                lookupEndedWithoutUpdate();
            return;
        }
        if (m_connectState != ConnectState::Idle) {
            m_unattended.endWithoutUpdate(QStringLiteral("the bid window was not idle"));
            return;
        }
        QStringList request;
        for (const auto &entry : *keywords) {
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
    CreateRanking(m_updatedKeywords);
}

void RunController::LookUpSelectedKeyword()
{
    // A command of the interactive window, which the menus offer only while it is idle.
    if (m_unattended.ended() || unattended() || m_connectState != ConnectState::Idle)
        return;
    try {
        const KeywordGridModel &grid = m_rows.grid();
        if (grid.keywordRowCount() == 0) {
            showMessage(QStringLiteral("Look Up"),
                        QStringLiteral("There is no keyword in the Keyword list. Please clicking the 'Load Keyword' "
                                       "button on the Toolbar to retrieve keywords from your search engine account."),
                        MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok);
            m_window.UpdateUI();
            return;
        }
        const QList<int> rows = grid.selectedRows();
        if (rows.isEmpty()) {
            showMessage(
                QStringLiteral("Keyword Look Up"),
                QStringLiteral("Please select(or highlight) the keywords you want to look up in the keyword list"),
                MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
            m_window.UpdateUI();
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
    if (m_unattended.ended())
        return;
    try {
        if (m_connectState != ConnectState::Idle) {
            m_unattended.endWithoutUpdate(QStringLiteral("the bid window was not idle"));
            return;
        }
        if (request.isEmpty()) {
            if (unattended())
                m_unattended.endWithoutUpdate(QStringLiteral("no keyword to look up"));
            else
                lookupEndedWithoutUpdate();
            return;
        }
        m_keywords.SavePending();
        if (m_window.EngineName().compare(engines::Espotting, Qt::CaseInsensitive) == 0) {
            LookupThroughConnector(request);
            return;
        }
        if (!m_keywords.keywordFiles())
            throw notSet(QStringLiteral(": no keyword list is loaded"));
        m_progress.startProgress(request.size() + 1);
        clsRanking *ranking = m_connection.makeRanking();
        ranking->SetVariable(request);
        if (m_rankingSetup)
            m_rankingSetup(*ranking);
        m_connection.bindRanking(ranking);
        connect();
    } catch (const std::exception &e) {
        failed(QStringLiteral("CreateRanking_Error: \r\n"), e);
    }
}

void RunController::connect()
{
    if (m_unattended.ended())
        return;
    try {
        clsRanking *ranking = m_connection.ranking();
        if (!ranking || m_connectState != ConnectState::Idle)
            throw RuntimeError(91, kSource, QStringLiteral("m_oRanking is not setted or m_bInsearch is true"));
        m_connectState = ConnectState::RankingSearch;
        // Its end comes queued, even when it has nothing to look up.
        ranking->Connect();
        m_window.UpdateUI();
    } catch (const std::exception &e) {
        m_connection.releaseRanking();
        failed(QStringLiteral("connect_Error: "), e);
    }
}

void RunController::LookupThroughConnector(const QStringList &request)
{
    m_progress.startProgress(2 * request.size() + 1);
    port().setPanelText(kDescription, LookupWaitText);
    m_connectState = ConnectState::ConnectorBusy;
    m_window.UpdateUI();
    const QPointer<EngineConnector> held(&connector());
    held->setKeywordsCollection(m_keywords.keywords());
    held->setAction(QStringLiteral("Lookup"));
    held->Prepare();
    // Returns when every keyword is done or the look-up was stopped; the window waits in it.
    held->Lookup(request);
    if (!held || held != m_connection.connector()) {
        // The session released its connector meanwhile (it was unloaded): nothing is left to do.
        WriteLog(QStringLiteral("frmAutoBid_LookupThroughConnector: the connector was released during the look-up"));
        m_connectState = ConnectState::Idle;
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
    m_connection.releaseRanking();
    if (m_unattended.ended()) {
        m_connectState = ConnectState::Idle;
        return;
    }
    try {
        m_connectState = ConnectState::Idle;
        const QSharedPointer<clsKeywords> files = m_keywords.keywordFiles();
        if (files && files->SaveKeywords())
            m_keywords.setKeywordsChanged(false);
        switch (m_lookupAction) {
        case LookupAction::RefreshSelected:
            m_rows.RefreshSelectedKeywords();
            m_window.UpdateUI();
            break;
        case LookupAction::LookupReport:
            if (unattended()) {
                m_unattended.reportLookup();
                m_unattended.end();
            } else {
                m_window.UpdateUI();
            }
            break;
        case LookupAction::AfterGetBids:
            if (!refillAndOptimise()) {
                // The run stops there: nothing computed on a broken grid is sent.
                if (unattended())
                    m_unattended.end();
                else
                    m_window.UpdateUI();
            } else if (const KeywordCollectionPtr keywords = m_keywords.keywords(); keywords && !keywords->isEmpty()) {
                if (unattended())
                    m_unattended.LimitKeywordUpdated();
                else
                    UpdateBids();
            } else if (unattended()) {
                m_unattended.endWithoutUpdate(QStringLiteral("the account has no keyword"));
            } else {
                m_window.UpdateUI();
            }
            break;
        case LookupAction::AfterUpdate:
            if (unattended()) {
                m_unattended.end();
            } else {
                refillAndOptimise();
                m_window.UpdateUI();
            }
            break;
        default:
            if (unattended())
                m_unattended.endWithoutUpdate(QStringLiteral("the look-up was made for no run"));
            else
                m_window.UpdateUI();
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
    m_connection.releaseRanking();
    try {
        switch (m_lookupAction) {
        case LookupAction::RefreshSelected:
            m_rows.RefreshSelectedKeywords();
            break;
        case LookupAction::AfterGetBids:
        case LookupAction::AfterUpdate:
            refillAndOptimise();
            break;
        default:
            break;
        }
        port().setPanelText(kDescription, QStringLiteral("stop"));
        m_connectState = ConnectState::Idle;
        m_window.UpdateUI();
    } catch (const std::exception &e) {
        // A cancelled look-up never ends an unattended run: the host stopped it.
        WriteLog(QStringLiteral("frmAutoBid_m_oRanking_Cancelled error: ") + errorDescription(e));
        m_connectState = ConnectState::Idle;
        m_window.UpdateUI();
    }
}

// ---------------------------------------------------------------------------------------------
// Update

void RunController::showWhatIsPosted()
{
    using Kind = keywordbids::Post::Kind;
    QStringList rewritten;
    const KeywordCollectionPtr keywords = m_keywords.keywords();
    if (!keywords)
        return;
    for (const auto &entry : *keywords) {
        clsKeyword &k = *entry.record;
        // Every keyword the connector would post, marked or not: it is handed them all and asks the
        // same rule again as each of its posts goes out.
        const keywordbids::Post post = keywordbids::toPost(k);
        const QString line = keywordbids::logText(k, post);
        if (line.isEmpty())
            continue;
        WriteLog(QStringLiteral("frmAutoBid_UpdateBids: ") + line);
        k.setNewBid(post.kind == Kind::Posted ? post.text : k.CurBid());
        rewritten.append(k.Keyword());
    }
    if (rewritten.isEmpty())
        return;
    m_keywords.setSettingsChanged(true);
    KeywordGridModel &grid = m_rows.grid();
    QHash<QString, int> rows;
    for (int row = 0; row < grid.keywordRowCount(); ++row)
        rows.insert(KeywordCollection::foldKey(grid.keywordText(row)), row);
    for (const QString &keyword : std::as_const(rewritten)) {
        const int row = rows.value(KeywordCollection::foldKey(keyword), -1);
        const KeywordPtr k = keywords->item(keyword);
        if (row < 0 || !k)
            continue;
        grid.setNewBidText(row, k->NewBid());
        m_rows.optimiser().HighLightNewBid(row);
    }
}

void RunController::UpdateBids()
{
    // Reached from idle states only; a connector action that runs is never doubled.
    if (m_unattended.ended() || m_connectState != ConnectState::Idle)
        return;
    try {
        if (!m_keywords.keywords())
            throw notSet(QStringLiteral(": no keyword list is loaded"));
        // Whatever set a new bid (the optimiser, an edit, a file), the grid and the log show what
        // the connector will post; the save point below then writes it.
        showWhatIsPosted();
        m_keywords.SavePending();
        m_updatedKeywords.clear();
        for (const auto &entry : *m_keywords.keywords()) {
            const clsKeyword &k = *entry.record;
            if (k.source() != KeywordSource::AddedLocally && marked(k) && keywordbids::changed(k))
                m_updatedKeywords.append(k.Keyword());
        }
        if (m_updatedKeywords.isEmpty()) {
            m_bidsFetched = true;
            if (unattended())
                m_unattended.endWithoutUpdate(QStringLiteral("no bid changed"));
            else
                m_window.UpdateUI();
            return;
        }
        m_connectState = ConnectState::ConnectorBusy;
        startConnector(QStringLiteral("Update"));
    } catch (const std::exception &e) {
        if (!unattended())
            m_bidsFetched = true;
        failed(QStringLiteral("frmAutoBid_UpdateBids error:  "), e);
    }
}

void RunController::UpdateBidCompleted(qint32 errorCode, const QString &errorText)
{
    if (m_unattended.ended()) {
        m_connectState = ConnectState::Idle;
        return;
    }
    try {
        m_connectState = ConnectState::Idle;
        if (errorCode == 0) {
            m_bidsFetched = true;
            m_keywords.setKeywordsChanged(true);
            m_keywords.setSettingsChanged(true);
            if (!unattended())
                m_window.UpdateUI();
            m_lookupAction = LookupAction::AfterUpdate;
            LookupUpdatedKeywords();
            return;
        }
        connectorFailed(errorText, false);
    } catch (const std::exception &e) {
        failed(QStringLiteral("frmAutoBid_UpdateBidCompleted error: "), e);
    }
}
