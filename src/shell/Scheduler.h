#pragma once

// hiddenWindow() converts the QPointer inline, which needs the whole class.
#include "frame/BidWindow.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class MainWindowPort;
class clsAccount;
class clsEngine;

// An account node of the tree: its engine (the parent node's text) and its name.
struct AccountNodeRef
{
    QString engine;
    QString account;
};

// Runs the accounts whose scheduler is on, unattended and one at a time: every minute it collects
// the due accounts and runs each in a new hidden bid window; when that window has completed, a
// one-second follow-up releases it, refreshes the interactive window showing the same account,
// stamps the run and takes up the next account.
//
// The run of the account the interactive window shows replaces what that window holds, so it
// starts only while the window is at rest (no run of its own, no dialog, no cell editor), after
// the window has saved its edits; and a command of the main window that is about to act on an
// account's files (Delete Account, Import Keyword Settings, a rename) holds that account's runs
// while it asks. Until then the account waits: the rest of the pass goes on, the account is taken
// up once more at the pass's end, and if it is still held then, its collection stamp is taken back
// so that the next tick collects it again. (A program that ends meanwhile may leave the stamp in
// place: the account then runs one period later.)
class Scheduler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Scheduler)

public:
    // Holds the runs of an account (of every account when the account name is empty) for as long
    // as it lives: a command's boxes are open, and it acts on the account's files once they are
    // answered. `reason` goes into the wait's log line.
    class Hold final
    {
    public:
        Hold(Scheduler &scheduler, const QString &engine, const QString &account, const QString &reason);
        ~Hold();
        Q_DISABLE_COPY_MOVE(Hold)

    private:
        QPointer<Scheduler> m_scheduler;
        quint64 m_id = 0;
    };

    // What the scheduler works with; the main window hands them in.
    struct Inputs
    {
        // The account nodes in the order they were added to the tree.
        std::function<QList<AccountNodeRef>()> accounts;
        BidWindowFactory *bidWindows = nullptr;
        // The "AutoRun" panel and the selected node.
        MainWindowPort *window = nullptr;
        const Clock *clock = nullptr;
        std::function<std::shared_ptr<const clsEngine>()> engine;
        // The interactive bid window; null when there is none.
        std::function<BidWindow *()> interactiveWindow;
    };

    explicit Scheduler(QObject *parent = nullptr);
    ~Scheduler() override;

    void setInputs(Inputs inputs);

    // The minute tick on or off (the preference); a running pass goes on either way.
    void setEnabled(bool on);
    // The program ends: no tick, no follow-up, and the hidden window's Completed is no longer heard.
    void shutDown();
    bool isShutDown() const { return m_bShutDown; }

    void tmrScheduler_Timer();
    // Takes up the next account of the pass, or ends the pass.
    void runScheduler();
    // Starts the unattended run of the account; false when it started none (not ready, or failed).
    bool AutoBid(const QSharedPointer<clsAccount> &account);
    // The log line of an account whose run waits, and its reasons: the interactive window not at
    // rest, its edits that cannot be saved.
    static QString waitText(const clsAccount &account, const QString &reason);
    static QString waitText(const clsAccount &account, BidWindow::Activity why)
    {
        return waitText(account, activityReason(why));
    }
    static QString activityReason(BidWindow::Activity why);
    static QString saveFailedReason(const QString &why);
    void m_frmAutoBid_Completed();
    void tmrNext_Timer();

    // Makes the hidden window of a run (at most one at a time): its Completed is heard once,
    // queued. Null when one exists already, the scheduler is shut down or none can be made.
    BidWindow *startHiddenBidWindow();
    BidWindow *hiddenWindow() const { return m_frmAutoBid; }
    // Releases the hidden window (it may be on the stack of a nested loop: deleteLater).
    void releaseHiddenWindow();

    // A run works on the account now: from its start to the release of its hidden window.
    bool worksOn(const QString &engine, const QString &account) const;
    // Tells the interactive window which account a run works on now (none between runs).
    void tellInteractiveWindow();
    // Delete of an account that is only queued: it leaves the queue.
    void forgetQueued(const QString &engine, const QString &account);
    // Rename of an account that is only queued: it runs under its new name, as now stored.
    void renameQueued(const QString &engine, const QString &oldName, const QString &newName);
    // The message box of an Edit that would rename, or a Delete, of an account a run works on.
    static QString busyAccountText(const QString &account);

    bool isBusy() const { return m_bSchedulerBusy; }
    const QList<QSharedPointer<clsAccount>> &queue() const { return m_colSchedule; }
    QSharedPointer<clsAccount> scheduleAccount() const { return m_oScheduleAccount; }

    // The timers, for tests to shorten: the minute tick, the follow-up after a run, the retry of
    // a tick that came during a blocking call, and the step to the next account after a failure.
    QTimer &schedulerTimer() { return m_tmrScheduler; }
    QTimer &nextTimer() { return m_tmrNext; }
    QTimer &retryTimer() { return m_tmrRetry; }
    QTimer &continueTimer() { return m_tmrContinue; }

    static constexpr int kSchedulerIntervalMs = 60000;
    static constexpr int kNextIntervalMs = 1000;

private:
    // An account's LastLookup before the tick stamped it, and the stamp.
    struct CollectionStamp
    {
        QDateTime before;
        QDateTime stamped;
    };

    QList<QSharedPointer<clsAccount>> collectDueAccounts();
    void endPass();
    void refreshInteractiveWindow();
    // Why the account's run cannot start now, none when it can: a command holds it, or the
    // interactive window showing it is not at rest or cannot save its edits. A window at rest is
    // asked to save them here: the run reads the account's keyword files.
    std::optional<QString> whyItWaits(const clsAccount &account);
    void waitFor(const QSharedPointer<clsAccount> &account, const QString &reason);
    void takeBackStamp(const QSharedPointer<clsAccount> &account);
    // The "AutoRun" panel's text while the tree shows the account, unless it reads "Scheduler off".
    void showOnPanel(const clsAccount &account, const QString &text);
    QString autoRunPanel() const;
    void setAutoRunPanel(const QString &text);
    QDateTime now() const;

    Inputs m_inputs;
    QList<QSharedPointer<clsAccount>> m_colSchedule;
    int m_iScheduleIndex = 0;
    bool m_bSchedulerBusy = false;
    bool m_bShutDown = false;
    bool m_bCompletionHeard = false;
    QSharedPointer<clsAccount> m_oScheduleAccount;
    QPointer<BidWindow> m_frmAutoBid;
    // The pass's accounts: their collection stamps, and those sent to its end to wait.
    QHash<const clsAccount *, CollectionStamp> m_stamps;
    QSet<const clsAccount *> m_waitedOnce;
    // The accounts whose wait is logged, until they are taken up with the window at rest.
    QSet<QString> m_waitLogged;
    // The accounts whose bid window could not save its edits in this tick, with why.
    QHash<QString, QString> m_saveFailedThisTick;
    // The commands' holds by number: the engine, the account ("" for every one) and why.
    struct Held
    {
        QString engine;
        QString account;
        QString reason;
    };
    QHash<quint64, Held> m_holds;
    quint64 m_lastHold = 0;

    QTimer m_tmrScheduler;
    QTimer m_tmrNext;
    QTimer m_tmrRetry;
    QTimer m_tmrContinue;
};
