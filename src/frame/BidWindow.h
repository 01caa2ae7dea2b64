#pragma once

#include "data/SaveFailureLog.h"

#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class clsAccount;
class clsEngine;

// What the main window, the scheduler and the competitor pane use of a bid window: the
// interactive one of the selected account (a child window of the frame) and the hidden one of a
// scheduled run. The bid window itself lives in the bid manager; this is the main window's view.
class BidWindow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BidWindow)

public:
    explicit BidWindow(QObject *parent = nullptr) : QObject(parent) {}

    // The account record, shared with whoever loaded it; setting it binds nothing else (the host
    // calls ResetForm next).
    virtual QSharedPointer<clsAccount> Account() const = 0;
    virtual void setAccount(QSharedPointer<clsAccount> account) = 0;
    // The engine table; the window keeps the one it was given for as long as it uses it.
    virtual void setEngineObject(std::shared_ptr<const clsEngine> engine) = 0;
    // What keeps the window from being at rest: a scheduled run of the account it shows waits
    // for it, as the run would replace what the window holds, and the window binds no other
    // account meanwhile. The one answer to "is the window busy".
    enum class Activity
    {
        AtRest,
        Online,  // a connector action or a look-up runs, or its end is being handled
        Dialog,  // a dialog of one of its commands is open
        Editing, // a cell of the grid is being edited
    };
    virtual Activity activity() const = 0;
    // A connector action or a look-up runs (or its end waits to be handled).
    bool Online() const { return activity() == Activity::Online; }
    // Unattended mode, set once before the window loads.
    virtual void setSchedle(bool unattended) = 0;

    // Binds the account set last; `discard` drops pending edits instead of saving them, except
    // edits whose save has failed: over those the window does not reload.
    virtual void ResetForm(bool discard) = 0;
    // A save point: writes the edits the window holds into its account's keyword files. False when
    // they could not be written, with why in `reason`; they then stay in the window, and the next
    // save point tries again. `log` says whether a failure that repeats the last one is logged.
    virtual bool saveEdits(QString *reason, SaveFailureLog log = SaveFailureLog::Always) = 0;
    // An exit is about to save: the text of an open cell editor is taken into the grid as Return
    // takes it. False when the grid refused the text: the window tells the user why and opens the
    // editor again with it, as after Return.
    virtual bool commitEdit() = 0;
    // The account shown is being deleted: edits not saved yet are dropped, so that nothing is
    // written into its files when the window goes.
    virtual void dropPendingEdits() = 0;
    // The account shown was renamed and its files moved to the new name's folder: the window
    // shows it under that name and reads its files again (as ResetForm(true)). Edits whose save
    // had failed go with the account: they stay shown and are saved into the new folder.
    virtual void followRename(QSharedPointer<clsAccount> renamed) = 0;
    // The account a scheduled run works on now, "" for none: while the window shows it, nothing
    // in the window changes its keywords. The hidden window ignores it.
    virtual void setScheduledRun(const QString &engineName, const QString &accountName) = 0;
    virtual void Disconnect() = 0;
    virtual void HightLightCompetitorsURL() = 0;

    // The main window's commands, with the menu index unchanged.
    virtual void mnuKeywordsItemClick(int index) = 0;
    virtual void mnuRunItemsClick(int index) = 0;
    virtual void mnuRunMenuBidsItemsClick(int index) = 0;
    virtual void mnuReportItemsClick(int index) = 0;
    virtual void ShowButtonItemsClick(int index) = 0;

    // The unattended run's start timer: enabling it starts the run about a second later. The host
    // calls no load of its own: the hidden window is loaded (its account bound as ResetForm(false)
    // binds it) at the latest when this enables the timer.
    virtual void setSchedulerTimerEnabled(bool enabled) = 0;

    // The ranking list: the text of every row's "URL" cell, and the rows to add to its selection
    // (0-based), for the competitor pane.
    virtual QStringList rankingUrlCells() const = 0;
    virtual void selectRankingRows(const QList<int> &rows) = 0;

    // Shows the interactive window as a child window of the frame; the hidden one ignores it. The
    // first call loads the window, which binds the account set before it.
    virtual void Show() = 0;

signals:
    // The unattended run has ended, failed or was skipped.
    void Completed();
};

// Makes the bid windows. The main window owns what it gets and releases it with deleteLater.
class BidWindowFactory
{
public:
    virtual ~BidWindowFactory() = default;
    // The interactive window (a child window of the frame); null when none can be made.
    virtual BidWindow *createInteractive(QObject *parent) = 0;
    // A hidden window for one scheduled run; null when none can be made.
    virtual BidWindow *createHidden(QObject *parent) = 0;
};

// Makes no bid window at all: the main window then runs without one.
class NoBidWindows final : public BidWindowFactory
{
public:
    BidWindow *createInteractive(QObject *) override { return nullptr; }
    BidWindow *createHidden(QObject *) override { return nullptr; }
};
