#pragma once

#include "RunCollaborators.h"
#include "RunProgress.h"
#include "RunState.h"
#include "UnattendedRun.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsKeyword;
class clsRanking;

// The run of a bid window: the steps that read the account's keywords and bids through the
// connector, drop those the engine no longer lists, look the keywords up, optimise, post the
// changed bids and look the updated keywords up again, and the handlers of their ends. It owns
// where the run stands (its ConnectState, BidAction and LookupAction), whether bids were fetched,
// and the keywords the last update sent; the window's keywords, grid rows, connector and main
// window reach it through the collaborators it is made with.
//
// Every step is started by a procedure here and ended by a queued event of the connector or of
// the look-up, whose handler starts the next step. Nothing pumps events.
//
// An unattended run ends exactly once (UnattendedRun): every procedure that would start a step
// returns at once afterwards. An interactive window's run never raises Completed, and every way a
// step ends (failures and empty requests included) brings it back to Idle with the main window's
// menus updated.

class RunController final
{
public:
    static inline const QString LookupWaitText =
        QStringLiteral("Please wait while retrieving search results from the internet ...");

    explicit RunController(RunCollaborators parts);
    ~RunController();
    Q_DISABLE_COPY_MOVE(RunController)

    // ---- Where the run stands.
    ConnectState connectState() const { return m_connectState; }
    void setConnectState(ConnectState state) { m_connectState = state; }
    BidAction bidAction() const { return m_bidAction; }
    void setBidAction(BidAction action) { m_bidAction = action; }
    LookupAction lookupAction() const { return m_lookupAction; }
    void setLookupAction(LookupAction action) { m_lookupAction = action; }
    // Bids fetched or updated since the account was bound.
    bool bidsFetched() const { return m_bidsFetched; }
    void setBidsFetched(bool fetched) { m_bidsFetched = fetched; }
    // The keywords whose bids the last update sent.
    const QStringList &updatedKeywords() const { return m_updatedKeywords; }

    // ---- The run's steps.
    void GetBids();
    // Starts a look-up of the keyword texts (through the connector for Espotting).
    void CreateRanking(const QStringList &request);
    void connect();
    void LookupThroughConnector(const QStringList &request);
    // The collectors of the keywords to look up.
    void LookupUpdatedKeywords();
    void LookupInServerKeyword();
    void LookupALLKeyword();
    void LookUpSelectedKeyword();
    void GetBidCompleted(qint32 errorCode, const QString &errorText);
    void RemoveInActiveKeyword(bool keepAll);
    void UpdateBids();
    // Before an update, and before the unattended run counts and mails what it will post: each new
    // bid the posting rule would not post as it stands (above its upper limit, or one that keeps
    // the bid read) becomes what it posts, in the record and the grid, with its log line. The
    // connector asks the same rule again as each post goes out, for the edits made meanwhile.
    void showWhatIsPosted();
    void UpdateBidCompleted(qint32 errorCode, const QString &errorText);
    void LookUpComplete();
    void m_oRanking_Cancelled();
    // A step failed: its log line, Idle, and the end of an unattended run or the menus updated.
    void failed(const QString &logText, const std::exception &e);

    // Whether a completion event belongs to the step that runs: a connector event while the
    // connector runs, a look-up event while the look-up runs, from the connector or look-up the
    // window holds. Any other is logged and ignored, so no step runs twice.
    bool fits(const RunEvent &event) const;

    // The parts beside the steps: the progress and balance events, and the unattended run.
    RunProgress &progress() { return m_progress; }
    UnattendedRun &unattendedRun() { return m_unattended; }

    // ---- Seams.
    // Called with every new look-up before it starts (tests shorten its intervals).
    using RankingSetup = std::function<void(clsRanking &)>;
    void setRankingSetup(RankingSetup setup) { m_rankingSetup = std::move(setup); }

private:
    bool unattended() const;
    MainWindowPort &port() const;
    EngineConnector &connector() const;
    KeywordCollection &keywordList() const;
    // Looks up the account's keywords the predicate takes, in the collection's order; an account
    // without keywords ends the run (unattended) or the step (interactive) here.
    void lookUpCollected(const std::function<bool(const clsKeyword &)> &taken, const QString &logText);
    // Hands the account's keywords to the connector and starts the action.
    void startConnector(const QString &action);
    // A connector action failed or was stopped: the end of an unattended run; interactive, the
    // stored values refilled (every keyword kept after a read) and the connector's text shown.
    void connectorFailed(const QString &errorText, bool afterRead);
    // An interactive step that started nothing ends as a look-up without update.
    void lookupEndedWithoutUpdate();
    // The grid refilled from the records and every new bid computed; false when either failed.
    bool refillAndOptimise();

    RunKeywords &m_keywords;
    RunGridRows &m_rows;
    RunConnection &m_connection;
    RunWindow &m_window;
    MainWindowAccess m_mainWindow;
    ConnectState m_connectState = ConnectState::Idle;
    BidAction m_bidAction = BidAction::None;
    LookupAction m_lookupAction = LookupAction::None;
    bool m_bidsFetched = false;
    QStringList m_updatedKeywords;
    RankingSetup m_rankingSetup;
    RunProgress m_progress;
    UnattendedRun m_unattended;
};

namespace runrules {

// Whether a keyword's 24-hour update period is over at `now`, counted in clock hours: the
// whole days between the two dates times 24 plus the difference of their hours. An empty or
// unreadable start, a start 24 clock hours or more back, or one in a later clock hour than now
// opens a new period.
bool isNewUpdatePeriod(const QString &firstUpdateTime, const QDateTime &now);

// The update count of a keyword as a number; a text that is no whole number counts 0.
qint64 updateCount(const QString &updateNumber);

// "Balance: " and the balance as "$###0.00" when it is a number, else as it stands.
QString balanceText(const QString &balance);

} // namespace runrules
