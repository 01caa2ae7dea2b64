#pragma once

#include "data/KeywordCollection.h"
#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BidOptimiser;
class EngineConnector;
class KeywordDialogs;
class KeywordGridModel;
class RunController;
class clsAccount;
class clsEngine;
class clsKeywords;
class clsRanking;

// Where a bid window's run stands (`m_lConnectState`).
enum class ConnectState : qint32
{
    Idle = 0,          // nothing runs; get-bids and look-up may start
    RankingSearch = 1, // a clsRanking look-up runs
    ConnectorBusy = 2, // a connector action runs (get-bids, update, Espotting's look-up)
};

// What follows a get-bids (`m_lBidAction`); read only when the get-bids ends.
enum class BidAction : qint32
{
    None = 0,
    LoadKeywords = 1, // Keywords menu "Load Keyword"
    GetBids = 2,      // Manual Bids "Get Bids"
    AutoBid = 3,      // a full run, interactive or unattended
};

// What follows a look-up (`m_lLookupAction`); read only when the look-up ends or is cancelled.
enum class LookupAction : qint32
{
    None = 0,
    RefreshSelected = 1, // refresh the selected grid rows
    LookupReport = 2,    // unattended look-up-only run: report, then Completed
    AfterGetBids = 3,    // full run: optimise, then update
    AfterUpdate = 4,     // repaint, or Completed when unattended
};

// The bid window of one account without its widgets (`frmAutoBid`'s logic): it holds the
// account's keyword collection for as long as it shows the account, owns the account's engine
// connector and at most one position look-up, keeps the keyword grid (a model, with or without a
// view) and writes its state into the main window's menus, toolbar and status bar.
//
// The interactive session of the selected account is shown by a widget in a child window of the
// main window; an unattended one (`Schedle`) has no widget, shows no message box and leaves the
// menus, toolbar and pointer alone.
//
// The run controller, the keyword commands, the grid's editing and the reports extend this class
// in place: their entry points below are the members the menus reach, and the fields at the end
// are the window's state, named as the window's fields have always been named, open to them.
//
// Everything runs on the GUI thread. Completion events of the connector and of the look-up are
// queued here and handled from the event loop, or first thing by Disconnect; nothing pumps
// events.
class BidSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BidSession)

public:
    // Makes the connector of an engine name (the whole name, without regard to case); null when
    // the engine has none. The program's is createEngineConnector; tests hand out doubles.
    using ConnectorFactory = std::function<EngineConnector *(const QString &engineName, QObject *parent)>;

    explicit BidSession(QObject *parent = nullptr);
    // Unloads the session when it was loaded and not unloaded yet.
    ~BidSession() override;

    void setConnectorFactory(ConnectorFactory factory);
    // The clock of the optimiser's weekday and hour tests; the process clock when null.
    void setClock(const Clock *clock);
    // The clock in force: the one set, else the process clock (reports and report mails).
    const Clock &clock() const { return m_clock ? *m_clock : Clock::current(); }

    // ---- The window's public members, in the order of its interface.

    // 1, 2: the account record. Setting it copies its engine and account name and binds nothing
    // else (ResetForm binds). While a run is in progress the record is kept for the ResetForm
    // that waits for the run to end, so nothing changes under the running action.
    QSharedPointer<clsAccount> Account() const { return m_oAccount; }
    void setAccount(QSharedPointer<clsAccount> account);
    // 3: the engine table, handed to each look-up.
    void setEngineObject(std::shared_ptr<const clsEngine> engine) { m_oEngine = std::move(engine); }
    // 4: a connector action or a look-up runs.
    bool Online() const { return m_lConnectState != ConnectState::Idle; }
    // 5: keyword rows of the grid.
    qint32 KeywordsCount() const;
    // 6
    QString AccountName() const { return m_sAccountName; }
    // 7: unattended mode, set once before the session loads and never cleared.
    void setSchedle(bool unattended);
    bool Schedle() const { return m_bIsSchedler; }
    // 8, HightLightCompetitorsURL, is the widget's: its ranking list colours competitors.
    // 9: binds the account set last; `discard` drops pending edits instead of saving them.
    void ResetForm(bool discard);
    // 10: stops the running connector action or look-up.
    void Disconnect();
    // The account a scheduled run works on now ("" when none). While it is the one shown, the
    // grid, the keyword commands and the strategy dialog are read-only and the Run commands that
    // read or write the account's keywords are off: edits typed now would be dropped by the
    // reload that follows the run.
    void setScheduledRun(const QString &engineName, const QString &accountName);
    bool scheduledRunWorksHere() const;
    inline static const QString ScheduledRunText =
        QStringLiteral("A scheduled run is working on this account: its keywords can be changed when it ends");
    // 11-14, 16: the main window's menus by item index.
    void mnuKeywordsItemClick(int index);
    void mnuRunItemsClick(int index);
    void mnuRunMenuBidsItemsClick(int index);
    void mnuReportItemsClick(int index);
    // 15
    void ExcelReport();
    void ShowButtonItemsClick(int index);
    // 17: a position is within the worse end of a position or range text (report mails).
    static bool InPositionRange(const QString &position, const QString &range);

    // ---- Life.

    // The load (`Form_Load`, all but the grid's layout): shows every keyword and binds the
    // account with ResetForm(false).
    void Form_Load();
    // The unload (`Form_Unload`, all but the grid's column order): stops a running action,
    // releases the connector and the look-up, saves pending changes.
    void Form_Unload();
    bool isLoaded() const { return m_bLoaded; }

    // "<engine> - <account>", the title of the window.
    QString Caption() const { return m_sCaption; }
    KeywordGridModel &grid() const { return *m_grid; }
    BidOptimiser &optimiser() const { return *m_optimiser; }
    EngineConnector *connector() const;
    // The run: its steps, its events and the unattended run, with their seams.
    RunController &run() const { return *m_run; }

    // ---- Procedures the run controller, the grid and the commands share.

    // The save point: each change flag's file is written (the settings with the defaults of the
    // account the collection was loaded for) and the flag cleared only when its save succeeded.
    // False when a save failed.
    bool SavePending();
    // Refills the grid from the collection (`m_bShowAll` decides which keywords) and clears the
    // ranking list. False on a failure (logged, shown in "Description").
    bool PopulateKeywords();
    // Rewrites the selected rows from their records, shows the first one's results in the
    // ranking list and recomputes the new bids of the selected rows.
    void RefreshSelectedKeywords();
    // The optimiser over every row (false) or the selected rows (true).
    bool ChangeNewBid(bool selectedOnly);
    // The main window's menus, toolbar and status bar from the session's state (interactive
    // only, and only while the tree's selected node shows this account).
    void UpdateUI();
    // The Target choices from `m_iLastPosition`.
    void FillTargetCombo();
    // "LastPosition" of the engine data file: a whole number from 1 to 32767, else 10.
    static qint16 lastPositionFromText(const QString &text);

    // ---- Run controller entry points (Run menu, Manual Bids, the unattended run); the run
    // controller carries them out.
    void GetBids();
    void LookUpSelectedKeyword();
    void LookupALLKeyword();
    void UpdateBids();
    void GetBidCompleted(qint32 errorCode, const QString &errorText);
    void UpdateBidCompleted(qint32 errorCode, const QString &errorText);
    void LookUpComplete();
    void m_oRanking_Cancelled();
    // Connector and look-up progress, and the Espotting balance.
    void State(const QString &message, const QString &progress, const QString &maximum);
    void Progress();
    void m_oRanking_Progress();
    void ShowBalance(const QString &balance);
    // The unattended run's start timer.
    void setSchedulerTimerEnabled(bool enabled);

    // ---- Keyword commands (Keywords menu) and reports (Report menu): entry points.
    void AddKeywords();
    void DeleteKeywords();
    void CopyKeywords();
    void PasteKeywords();
    void BuildKeyword();
    void KeywordsSetting();
    void Exportkeywords();
    // Adds a keyword record (source 1) and a row per new text; texts the account has already, in
    // any letter case, are skipped. The last row is shown and selected.
    void AddKeywordColToGrid(const QStringList &texts);
    // The dialogs the keyword commands open; none (the commands open nothing) until the widget
    // installs them. The installer takes them away before they go.
    void setKeywordDialogs(KeywordDialogs *dialogs) { m_dialogs = dialogs; }
    KeywordDialogs *keywordDialogs() const { return m_dialogs; }

    // ---- The grid's events, raised by its model, its selection and its widget.
    // A cell took an edit: the keyword's record takes the text, the settings are marked changed and
    // the row is recomputed (only the NewBid cell's colour for a NewBid edit).
    void grdBidsManage_AfterEdit(int row, int column);
    // The ranking list follows the first selected row when it changes, or during a refill.
    void grdBidsManage_AfterSelChange();
    // A double-click on a Keyword cell opens the strategy dialog of the selected rows.
    void grdBidsManage_DblClick(int row, int column);
    // The Delete key deletes the selected local keywords (Keywords menu item 2).
    void grdBidsManage_KeyDown(int key);
    void HTMLReport();
    void TextReport();

    // ---- Completion events waiting to be handled.
    struct PendingEvent
    {
        enum Kind
        {
            GetBidsCompleted,
            UpdateBidsCompleted,
            LookupCompleted,
            LookupCancelled,
        };
        Kind kind = GetBidsCompleted;
        const QObject *source = nullptr; // the connector or look-up that raised it (identity only)
        qint32 code = 0;
        QString text;
    };
    // Connects a new look-up's events: progress directly, its end through the queue. The session
    // keeps it in m_oRanking.
    void bindRanking(clsRanking *ranking);
    // Handles the queued completion events in order. A call while one is being handled returns at
    // once; the outer one goes on with the rest.
    void processPending();
    qsizetype pendingCount() const { return m_pending.size(); }
    // A ResetForm asked for while a run was in progress, waiting for the session to be at rest.
    bool resetPending() const { return m_bResetPending; }

    // ---- The window's state (fields of frmAutoBid), for the parts that extend the session.
    QSharedPointer<clsAccount> m_oAccount;      // the account shown (Account)
    QString m_sAccountName;                     // copied from the record when Account is set
    QString m_sEngineName;                      // the engine data file section, copied likewise
    std::shared_ptr<const clsEngine> m_oEngine; // the engine table (EngineObject)
    bool m_bIsSchedler = false;                 // unattended mode (Schedle)
    QString m_sScheduledEngine;                 // the account a scheduled run works on now
    QString m_sScheduledAccount;
    QSharedPointer<clsKeywords> m_oKeywords; // the account's keyword files, merge and save
    KeywordCollectionPtr m_colKeywords;      // the keywords: m_oKeywords->Keywords()
    // The account the collection was loaded for: its defaults fill the keywords' empty limits and
    // URL at every save point, whatever account was set since.
    QSharedPointer<clsAccount> m_oKeywordsAccount;
    // The account's connector (none for an engine without one); it raises its events here.
    QPointer<EngineConnector> m_oConnector;
    QPointer<clsRanking> m_oRanking; // the look-up in progress
    ConnectState m_lConnectState = ConnectState::Idle;
    BidAction m_lBidAction = BidAction::None;
    LookupAction m_lLookupAction = LookupAction::None;
    bool m_bKeywordsChanged = false;                  // Keywords.dat must be saved at the next save point
    bool m_bSettingsChanged = false;                  // KeywordsSetting.dat likewise
    QString m_sEngineMinBid;                          // "MinBid" of the engine's section
    qint16 m_iLastPosition = 10;                      // "LastPosition" of the engine's section
    bool m_bBidsFetched = false;                      // bids fetched or updated since the account was bound
    bool m_bShowAll = true;                           // the grid shows every keyword, or only those marked Optimize
    std::optional<QStringList> m_colKeywordClipboard; // keywords of the last Copy; none before
    QStringList m_colUpdatedKeywords;                 // keywords whose bids the last update sent
    int m_lShownRow = -1;                             // the grid row whose results the ranking list shows; -1 none

signals:
    // An unattended run has ended, failed or was skipped. The interactive session never raises it.
    void Completed();
    void captionChanged(const QString &caption);
    // The ranking list is to show the stored results of a keyword, its own listing found by the
    // row's URL cell.
    void rankingRequested(const QString &keyword, const QString &urlCellText);
    // The ranking list is to be emptied (the grid is refilled).
    void rankingCleared();
    // The grid is to scroll the row into view (rows were added or deleted).
    void rowShown(int row);

private:
    void applyAccount(const QSharedPointer<clsAccount> &account);
    void bindConnector(EngineConnector *connector);
    void releaseConnector();
    void enqueue(PendingEvent event);
    void dispatch(const PendingEvent &event);
    bool atRest() const;
    // Runs a ResetForm that waited for the end of a run, once the session is at rest.
    void runDeferredReset();
    void resetOptimiser();
    void setBusy(bool busy) const;
    // The record of a grid row's keyword; raises RuntimeError when the collection has none.
    KeywordPtr rowRecord(int row) const;

    ConnectorFactory m_connectorFactory;
    const Clock *m_clock = nullptr;
    KeywordGridModel *m_grid = nullptr;
    std::unique_ptr<BidOptimiser> m_optimiser;
    QString m_sCaption;
    QList<PendingEvent> m_pending;
    bool m_bProcessing = false;
    bool m_bProcessQueued = false;
    bool m_bLoaded = false;
    bool m_bUnloaded = false;
    bool m_bResetPending = false;
    bool m_bResetDiscard = false;
    QSharedPointer<clsAccount> m_oNextAccount; // set while a run was in progress
    bool m_bNextAccountSet = false;
    std::unique_ptr<RunController> m_run;
    KeywordDialogs *m_dialogs = nullptr;
    // Keyword commands under way (their dialogs run the event loop): a binding waits for them.
    int m_commandDepth = 0;
};
