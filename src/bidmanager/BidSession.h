#pragma once

#include "RunCollaborators.h"
#include "RunController.h"
#include "RunState.h"

#include "data/KeywordCollection.h"
#include "frame/BidWindow.h"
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
class clsAccount;
class clsEngine;
class clsKeywords;
class clsRanking;

// The bid window of one account without its widgets (`frmAutoBid`'s logic): it holds the
// account's keyword collection for as long as it shows the account, owns the account's engine
// connector and at most one position look-up, keeps the keyword grid (a model, with or without a
// view) and writes its state into the main window's menus, toolbar and status bar.
//
// The interactive session of the selected account is shown by a widget in a child window of the
// main window; an unattended one (`Schedle`) has no widget, shows no message box and leaves the
// menus, toolbar and pointer alone.
//
// It binds the account and answers the host; the run (RunController, with the unattended run and
// the progress protocol beside it) works through the narrow views the session implements, and
// owns where the run stands. The binding and the saves of its edits, the keyword commands, the
// grid's editing and the reports are the session's own members, in files of their own.
//
// Everything runs on the GUI thread. Completion events of the connector and of the look-up are
// queued here and handled from the event loop, or first thing by Disconnect; nothing pumps
// events.
class BidSession final : public QObject,
                         private RunKeywords,
                         private RunGridRows,
                         private RunConnection,
                         private RunWindow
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
    const Clock &clock() const override { return m_clock ? *m_clock : Clock::current(); }

    // ---- The account shown.

    // The account record. Setting it copies its engine and account name and binds nothing else
    // (ResetForm binds). While a run is in progress the record is kept for the ResetForm that
    // waits for the run to end, so nothing changes under the running action.
    QSharedPointer<clsAccount> Account() const override { return m_oAccount; }
    void setAccount(QSharedPointer<clsAccount> account);
    // The engine table, handed to each look-up.
    void setEngineObject(std::shared_ptr<const clsEngine> engine) { m_oEngine = std::move(engine); }
    QString EngineName() const override { return m_sEngineName; }
    QString AccountName() const override { return m_sAccountName; }
    // Whether the window is busy, the one answer every caller asks: online (a connector action or
    // a look-up runs, or its end waits to be handled), a command's dialog open, what the widget
    // reports (a cell being edited, a refused text being told), or at rest.
    BidWindow::Activity activity() const;
    bool Online() const { return activity() == BidWindow::Activity::Online; }
    // The widget's part of activity(): a cell editor open, a refusal being told. None without a
    // widget. The widget calls viewCameToRest when its part is over, so that a binding that
    // waited for it follows.
    void setViewActivity(std::function<BidWindow::Activity()> query) { m_viewActivity = std::move(query); }
    void viewCameToRest();
    // Keyword rows of the grid.
    qint32 KeywordsCount() const;
    // Unattended mode, set once before the session loads and never cleared.
    void setSchedle(bool unattended);
    bool Schedle() const override { return m_bIsSchedler; }
    // (HightLightCompetitorsURL is the widget's: its ranking list colours competitors.)
    // Binds the account set last; `discard` drops pending edits instead of saving them, except
    // edits whose save has failed: the binding is then kept, with them.
    void ResetForm(bool discard);
    // Clears the change flags: the account is being deleted, or its files replaced, and nothing
    // is saved into it.
    void dropPendingEdits();
    // A save point (SavePending) that says why it failed; `log` as BidWindow::saveEdits.
    bool saveEdits(QString *reason, SaveFailureLog log = SaveFailureLog::Always);
    // The account shown was renamed and its files moved: see BidWindow::followRename.
    void followRename(QSharedPointer<clsAccount> renamed);
    // Stops the running connector action or look-up.
    void Disconnect();
    // The account a scheduled run works on now ("" when none). While it is the one shown, the
    // grid, the keyword commands and the strategy dialog are read-only and the Run commands that
    // read or write the account's keywords are off: edits typed now would be dropped by the
    // reload that follows the run.
    void setScheduledRun(const QString &engineName, const QString &accountName);
    bool scheduledRunWorksHere() const;
    // Nothing may change the keywords now: a scheduled run works on them, or the reload that
    // follows one waits for the window to come to rest and would drop whatever was typed.
    bool keywordsLocked() const;
    inline static const QString ScheduledRunText =
        QStringLiteral("A scheduled run is working on this account: its keywords can be changed when it ends");

    // ---- The main window's menus by item index, and the reports.
    void mnuKeywordsItemClick(int index);
    void mnuRunItemsClick(int index);
    void mnuRunMenuBidsItemsClick(int index);
    void mnuReportItemsClick(int index);
    void ExcelReport();
    void ShowButtonItemsClick(int index);
    // A position is within the worse end of a position or range text (report mails).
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
    QString Caption() const override { return m_sCaption; }
    KeywordGridModel &grid() const override { return *m_grid; }
    BidOptimiser &optimiser() const override { return *m_optimiser; }
    EngineConnector *connector() const override;
    // The look-up in progress; null when none.
    clsRanking *ranking() const override;
    // The run: its steps, its state, its events and the unattended run, with their seams.
    RunController &run() const { return *m_run; }

    // ---- The keywords shown and their files.

    // The account's keywords; none before a binding.
    KeywordCollectionPtr keywords() const override { return m_colKeywords; }
    // The account's keyword files, merge and save; none before a binding.
    QSharedPointer<clsKeywords> keywordFiles() const override { return m_oKeywords; }
    const clsAccount *defaultsAccount() const override;
    // Keywords.dat / KeywordsSetting.dat must be written at the next save point.
    bool keywordsChanged() const { return m_bKeywordsChanged; }
    void setKeywordsChanged(bool changed) override { m_bKeywordsChanged = changed; }
    bool settingsChanged() const { return m_bSettingsChanged; }
    void setSettingsChanged(bool changed) override { m_bSettingsChanged = changed; }
    // "MinBid" and "LastPosition" of the engine's section in the engine data file.
    QString engineMinBid() const { return m_sEngineMinBid; }
    qint16 lastPosition() const { return m_iLastPosition; }
    // The grid shows every keyword, or only those marked Optimize.
    bool showAll() const { return m_bShowAll; }
    // Keywords of the last Copy; none before.
    const std::optional<QStringList> &keywordClipboard() const { return m_colKeywordClipboard; }
    void setKeywordClipboard(std::optional<QStringList> keywords) { m_colKeywordClipboard = std::move(keywords); }
    // The grid row whose results the ranking list shows; -1 none.
    int shownRow() const { return m_lShownRow; }
    // Seams for tests and benchmarks: a keyword list or keyword files shown without a binding.
    void setKeywordList(KeywordCollectionPtr keywords) { m_colKeywords = std::move(keywords); }
    void setKeywordFiles(QSharedPointer<clsKeywords> files) { m_oKeywords = std::move(files); }

    // ---- Procedures the run controller, the grid and the commands share.

    // The save point: each change flag's file is written (the settings with the defaults of the
    // account the collection was loaded for) and the flag cleared only when its save succeeded.
    // False when a save failed.
    bool SavePending() override;
    // Refills the grid from the collection (showAll decides which keywords) and clears the
    // ranking list. False on a failure (logged, shown in "Description").
    bool PopulateKeywords() override;
    // Rewrites the selected rows from their records, shows the first one's results in the
    // ranking list and recomputes the new bids of the selected rows.
    void RefreshSelectedKeywords() override;
    // The optimiser over every row (false) or the selected rows (true).
    bool ChangeNewBid(bool selectedOnly) override;
    // The main window's menus, toolbar and status bar from the session's state (interactive
    // only, and only while the tree's selected node shows this account).
    void UpdateUI() override;
    // The Target choices from lastPosition.
    void FillTargetCombo();
    // "LastPosition" of the engine data file: a whole number from 1 to 32767, else 10.
    static qint16 lastPositionFromText(const QString &text);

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
    // The Delete key deletes the selected local keywords (the Keywords menu's Delete).
    void grdBidsManage_KeyDown(int key);
    void HTMLReport();
    void TextReport();

    // ---- Completion events waiting to be handled.
    // Connects a new look-up's events: progress directly, its end through the queue. The session
    // keeps it as the look-up in progress.
    void bindRanking(clsRanking *ranking) override;
    // Handles the queued completion events in order. A call while one is being handled returns at
    // once; the outer one goes on with the rest.
    void processPending();
    qsizetype pendingCount() const { return m_pending.size(); }
    // A ResetForm asked for while a run was in progress, waiting for the session to be at rest.
    bool resetPending() const { return m_bResetPending; }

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
    clsRanking *makeRanking() override;
    void releaseRanking() override;
    void raiseCompleted() override;
    BidSession &reportSession() override { return *this; }

    void applyAccount(const QSharedPointer<clsAccount> &account);
    void bindConnector(EngineConnector *connector);
    void releaseConnector();
    void enqueue(RunEvent event);
    void dispatch(const RunEvent &event);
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

    // The account shown and what was copied from it when it was set.
    QSharedPointer<clsAccount> m_oAccount;
    QString m_sAccountName;
    QString m_sEngineName; // the engine data file section
    std::shared_ptr<const clsEngine> m_oEngine;
    bool m_bIsSchedler = false;
    // The account a scheduled run works on now.
    QString m_sScheduledEngine;
    QString m_sScheduledAccount;

    // The bound keywords: the account's keyword files and their collection.
    QSharedPointer<clsKeywords> m_oKeywords;
    KeywordCollectionPtr m_colKeywords;
    // The account the collection was loaded for: its defaults fill the keywords' empty limits and
    // URL at every save point, whatever account was set since.
    QSharedPointer<clsAccount> m_oKeywordsAccount;
    bool m_bKeywordsChanged = false;
    bool m_bSettingsChanged = false;
    // The last save of the pending edits failed: they are what the user could not save.
    bool m_bSaveFailed = false;
    // Edits are pending whose last save failed.
    bool holdsUnsavedEdits() const { return m_bSaveFailed && (m_bKeywordsChanged || m_bSettingsChanged); }
    QString m_sEngineMinBid;
    qint16 m_iLastPosition = 10;
    bool m_bShowAll = true;
    std::optional<QStringList> m_colKeywordClipboard;
    int m_lShownRow = -1;

    // The account's connector (none for an engine without one) and the look-up in progress;
    // both raise their events here.
    QPointer<EngineConnector> m_oConnector;
    QPointer<clsRanking> m_oRanking;

    QList<RunEvent> m_pending;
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
    std::function<BidWindow::Activity()> m_viewActivity;
    // Keyword commands under way (their dialogs run the event loop): a binding waits for them.
    int m_commandDepth = 0;
};
