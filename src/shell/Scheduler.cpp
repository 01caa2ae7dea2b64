#include "Scheduler.h"

#include "AccountList.h"
#include "SchedulerRules.h"
#include "data/DataText.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/modCommon.h"
#include "frame/BidWindow.h"
#include "net/BlockingDepth.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

using namespace schedulerrules;

namespace {
// An account as sameAccount compares it: engine and name without regard to case.
QString accountKey(const clsAccount &account)
{
    return account.Engine().toCaseFolded() + QLatin1Char('/') + account.AccountName().toCaseFolded();
}

QString lastRunNotWritten(const QString &why)
{
    return QStringLiteral("The last run time could not be written: ") + why;
}
} // namespace

Scheduler::Scheduler(QObject *parent) : QObject(parent)
{
    m_tmrScheduler.setInterval(kSchedulerIntervalMs);
    m_tmrNext.setInterval(kNextIntervalMs);
    m_tmrNext.setSingleShot(true);
    m_tmrRetry.setInterval(kNextIntervalMs);
    m_tmrRetry.setSingleShot(true);
    m_tmrContinue.setInterval(0);
    m_tmrContinue.setSingleShot(true);
    connect(&m_tmrScheduler, &QTimer::timeout, this, [this] { tmrScheduler_Timer(); });
    connect(&m_tmrRetry, &QTimer::timeout, this, [this] { tmrScheduler_Timer(); });
    connect(&m_tmrNext, &QTimer::timeout, this, [this] { tmrNext_Timer(); });
    connect(&m_tmrContinue, &QTimer::timeout, this, [this] {
        // A step started inside a blocking call would start a run inside another run's wait.
        if (blockingdepth::active())
            m_tmrContinue.start();
        else
            runScheduler();
    });
}

Scheduler::~Scheduler()
{
    releaseHiddenWindow();
}

void Scheduler::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
}

QDateTime Scheduler::now() const
{
    return (m_inputs.clock ? *m_inputs.clock : Clock::current()).now();
}

QString Scheduler::autoRunPanel() const
{
    return m_inputs.window ? m_inputs.window->panelText(QStringLiteral("AutoRun")) : QString();
}

void Scheduler::setAutoRunPanel(const QString &text)
{
    if (m_inputs.window)
        m_inputs.window->setPanelText(QStringLiteral("AutoRun"), text);
}

void Scheduler::setEnabled(bool on)
{
    if (!on)
        m_tmrScheduler.stop();
    else if (!m_tmrScheduler.isActive() && !m_bShutDown) // a running timer would restart its minute
        m_tmrScheduler.start();
}

void Scheduler::shutDown()
{
    m_bShutDown = true;
    m_tmrScheduler.stop();
    m_tmrNext.stop();
    m_tmrRetry.stop();
    m_tmrContinue.stop();
    if (m_frmAutoBid)
        disconnect(m_frmAutoBid, &BidWindow::Completed, this, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The minute tick

void Scheduler::tmrScheduler_Timer()
{
    if (m_bShutDown)
        return;
    try {
        if (m_bSchedulerBusy) {
            WriteLog(QStringLiteral("Scheduler is running now."));
            return;
        }
        if (blockingdepth::active()) {
            m_tmrRetry.start();
            return;
        }
        m_tmrRetry.stop();
        m_stamps.clear();
        m_waitedOnce.clear();
        m_saveFailedThisTick.clear();
        m_colSchedule = collectDueAccounts();
        // An account no longer due waits no more: a later wait is logged again.
        QSet<QString> due;
        for (const QSharedPointer<clsAccount> &account : std::as_const(m_colSchedule))
            due.insert(accountKey(*account));
        m_waitLogged.intersect(due);
        m_iScheduleIndex = 0;
        runScheduler();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("tmrScheduler_Timer: ") + errorDescription(e));
    }
}

QList<QSharedPointer<clsAccount>> Scheduler::collectDueAccounts()
{
    QList<QSharedPointer<clsAccount>> due;
    const QList<AccountNodeRef> nodes = m_inputs.accounts ? m_inputs.accounts() : QList<AccountNodeRef>();
    for (const AccountNodeRef &node : nodes) {
        // One account that cannot be read or stamped is skipped; the others are still collected.
        try {
            auto account = QSharedPointer<clsAccount>::create();
            account->setEngine(node.engine);
            account->setAccountName(node.account);
            account->GetSettings();
            if (!account->SchedulerEnable() || !(account->Hours() > 0))
                continue;
            const QDateTime current = now();
            const QDateTime before = account->LastLookup();
            if (!isDue(before, account->Hours(), current))
                continue;
            account->setLastLookup(current);
            // An account whose run cannot be stamped would be taken up again at every tick: it is
            // not run, and the failure is logged once while it lasts.
            QString why;
            bool news = true;
            if (!account->SaveLastLookupTime(&why, &news)) {
                if (news)
                    WriteLog(QStringLiteral("tmrScheduler_Timer: ") + lastRunNotWritten(why) +
                             QStringLiteral(" Engine: ") + node.engine + QStringLiteral(" - Account: ") + node.account);
                continue;
            }
            m_stamps.insert(account.data(), {before, current});
            due.append(account);
        } catch (const std::exception &e) {
            WriteLog(QStringLiteral("tmrScheduler_Timer: ") + errorDescription(e) + QStringLiteral(" Engine: ") +
                     node.engine + QStringLiteral(" - Account: ") + node.account);
        }
    }
    return due;
}

// ---------------------------------------------------------------------------------------------
// The pass

void Scheduler::runScheduler()
{
    if (m_bShutDown)
        return;
    try {
        // One account after another until one has started; a skipped one goes straight on.
        for (;;) {
            ++m_iScheduleIndex;
            if (m_iScheduleIndex > m_colSchedule.size()) {
                endPass();
                return;
            }
            m_bSchedulerBusy = true;
            const QSharedPointer<clsAccount> next = m_colSchedule.at(m_iScheduleIndex - 1);
            if (const std::optional<QString> why = whyItWaits(*next)) {
                waitFor(next, *why);
                continue;
            }
            m_waitLogged.remove(accountKey(*next));
            m_oScheduleAccount = next;
            WriteLog(QStringLiteral("Scheduler start: Engine: ") + m_oScheduleAccount->Engine() +
                     QStringLiteral(" - Account: ") + m_oScheduleAccount->AccountName() + QStringLiteral(" at: ") +
                     datatext::dateTimeText(now()));
            if (AutoBid(m_oScheduleAccount) || m_tmrContinue.isActive())
                return;
        }
    } catch (const std::exception &e) {
        // No run raises Completed now: a flag left set would end unattended bidding for the run.
        WriteLog(QStringLiteral("Scheduler_Error: ") + errorDescription(e));
        m_bSchedulerBusy = false;
    }
}

void Scheduler::endPass()
{
    m_bSchedulerBusy = false;
    m_colSchedule.clear();
    m_iScheduleIndex = 0;
    m_oScheduleAccount.reset();
    m_stamps.clear();
    m_waitedOnce.clear();
    m_saveFailedThisTick.clear();
}

Scheduler::Hold::Hold(Scheduler &scheduler, const QString &engine, const QString &account, const QString &reason)
    : m_scheduler(&scheduler), m_id(++scheduler.m_lastHold)
{
    scheduler.m_holds.insert(m_id, {engine, account, reason});
}

Scheduler::Hold::~Hold()
{
    if (m_scheduler)
        m_scheduler->m_holds.remove(m_id);
}

std::optional<QString> Scheduler::whyItWaits(const clsAccount &account)
{
    for (const Held &held : std::as_const(m_holds)) {
        if (held.account.isEmpty() || sameAccount(account, held.engine, held.account))
            return held.reason;
    }
    BidWindow *interactive = m_inputs.interactiveWindow ? m_inputs.interactiveWindow() : nullptr;
    if (!interactive)
        return std::nullopt;
    const QSharedPointer<clsAccount> shown = interactive->Account();
    if (!shown || !sameAccount(*shown, account))
        return std::nullopt;
    if (const BidWindow::Activity activity = interactive->activity(); activity != BidWindow::Activity::AtRest)
        return activityReason(activity);
    // A save that failed is tried again at the next tick, not a second time in this one.
    const QString key = accountKey(account);
    if (const auto failed = m_saveFailedThisTick.constFind(key); failed != m_saveFailedThisTick.constEnd())
        return saveFailedReason(*failed);
    // The run works from the account's files and the window is reloaded from them afterwards: an
    // edit the window cannot save would be lost. Its failure is logged once in a waiting spell, as
    // the wait is, unless it changes.
    QString why;
    const SaveFailureLog log = m_waitLogged.contains(key) ? SaveFailureLog::WhenNew : SaveFailureLog::Always;
    if (!interactive->saveEdits(&why, log)) {
        m_saveFailedThisTick.insert(key, why);
        return saveFailedReason(why);
    }
    return std::nullopt;
}

QString Scheduler::activityReason(BidWindow::Activity why)
{
    switch (why) {
    case BidWindow::Activity::Online:
        return QStringLiteral("its bid window is online");
    case BidWindow::Activity::Dialog:
        return QStringLiteral("its bid window has a dialog open");
    case BidWindow::Activity::Editing:
        return QStringLiteral("a cell of its bid window is being edited");
    case BidWindow::Activity::AtRest:
        break;
    }
    return {};
}

QString Scheduler::saveFailedReason(const QString &why)
{
    return QStringLiteral("the edits of its bid window cannot be saved: ") + why;
}

QString Scheduler::waitText(const clsAccount &account, const QString &reason)
{
    // No promise of when: a program that ends meanwhile may run it one period later.
    return QStringLiteral("Scheduler waits: Engine: ") + account.Engine() + QStringLiteral(" - Account: ") +
           account.AccountName() + QStringLiteral(": ") + reason +
           QStringLiteral("; the run is put off while this lasts");
}

void Scheduler::waitFor(const QSharedPointer<clsAccount> &account, const QString &reason)
{
    const QString key = accountKey(*account);
    if (!m_waitLogged.contains(key)) {
        m_waitLogged.insert(key);
        WriteLog(waitText(*account, reason));
    }
    showOnPanel(*account, AutoBidInQueue);
    if (m_waitedOnce.contains(account.data())) {
        // The pass ends while it is still held: the account stays due for the next tick.
        takeBackStamp(account);
        return;
    }
    // Taken up once more after the others, which it does not hold up.
    m_waitedOnce.insert(account.data());
    m_colSchedule.append(account);
}

void Scheduler::takeBackStamp(const QSharedPointer<clsAccount> &account)
{
    const auto stamp = m_stamps.constFind(account.data());
    if (stamp == m_stamps.constEnd())
        return;
    clsAccount stored;
    stored.setEngine(account->Engine());
    stored.setAccountName(account->AccountName());
    stored.GetSettings();
    // An account dialog saved meanwhile counts the period from its own save.
    if (datatext::dateTimeText(stored.LastLookup()) != datatext::dateTimeText(stamp->stamped))
        return;
    stored.setLastLookup(stamp->before);
    if (QString why; !stored.SaveLastLookupTime(&why))
        WriteLog(QStringLiteral("Scheduler_Error: the last run time of Engine: ") + account->Engine() +
                 QStringLiteral(" - Account: ") + account->AccountName() + QStringLiteral(" could not be put back (") +
                 why + QStringLiteral("); it runs one period later"));
}

bool Scheduler::AutoBid(const QSharedPointer<clsAccount> &account)
{
    try {
        // The record as stored when its run starts: the tick read it, maybe minutes ago.
        account->GetSettings();
        if (!IsAccountReady(*account))
            return false;
        showOnPanel(*account, AutoBidStarting);
        BidWindow *window = startHiddenBidWindow();
        if (!window)
            throw RuntimeError(91, QStringLiteral("frmMain.AutoBid"),
                               QStringLiteral("The bid window of the scheduled run could not be made"));
        window->setEngineObject(m_inputs.engine ? m_inputs.engine() : nullptr);
        window->setAccount(account);
        window->setSchedle(true);
        window->setSchedulerTimerEnabled(true);
        // After the hidden window has loaded: its load clears the status text.
        tellInteractiveWindow();
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_AutoBid error:  ") + errorDescription(e));
        releaseHiddenWindow();
        tellInteractiveWindow();
        // The pass goes on with the next account, outside this call.
        m_tmrContinue.start();
        return false;
    }
}

void Scheduler::showOnPanel(const clsAccount &account, const QString &panelText)
{
    if (!m_inputs.window)
        return;
    const QString key = m_inputs.window->selectedNodeKey();
    const QString text = m_inputs.window->selectedNodeText();
    if (!accounttree::isAccountKey(key) || text.compare(account.AccountName(), Qt::CaseInsensitive) != 0)
        return;
    // The key is "Child", the engine and the account: what stands between them is the parent's text.
    const QString parentText = key.mid(5, key.size() - 5 - text.size());
    if (parentText.compare(account.Engine(), Qt::CaseInsensitive) != 0 || panelIsSchedulerOff(autoRunPanel()))
        return;
    setAutoRunPanel(panelText);
}

BidWindow *Scheduler::startHiddenBidWindow()
{
    if (m_frmAutoBid || m_bShutDown || !m_inputs.bidWindows)
        return nullptr;
    m_frmAutoBid = m_inputs.bidWindows->createHidden(this);
    m_bCompletionHeard = false;
    if (m_frmAutoBid) {
        // Queued: the window may raise it from inside its own start, or more than once.
        connect(
            m_frmAutoBid, &BidWindow::Completed, this,
            [this, window = QPointer<BidWindow>(m_frmAutoBid)] {
                if (window && window == m_frmAutoBid && !m_bCompletionHeard) {
                    m_bCompletionHeard = true;
                    m_frmAutoBid_Completed();
                }
            },
            Qt::QueuedConnection);
    }
    return m_frmAutoBid;
}

void Scheduler::releaseHiddenWindow()
{
    if (BidWindow *w = m_frmAutoBid.data()) {
        m_frmAutoBid.clear();
        disconnect(w, &BidWindow::Completed, this, nullptr);
        w->deleteLater();
    }
}

void Scheduler::m_frmAutoBid_Completed()
{
    if (m_bShutDown)
        return;
    // The hidden window goes outside its own event.
    m_tmrNext.start();
}

// ---------------------------------------------------------------------------------------------
// After a run

void Scheduler::tmrNext_Timer()
{
    if (m_bShutDown)
        return;
    if (blockingdepth::active()) {
        m_tmrNext.start();
        return;
    }
    try {
        WriteLog(QStringLiteral("tmrNext_Timer start..."));
        m_tmrNext.stop();
        releaseHiddenWindow();
        tellInteractiveWindow();
        const QSharedPointer<clsAccount> account = m_oScheduleAccount;
        const QDateTime current = now();
        if (account) {
            account->setLastLookup(current);
            QString why;
            bool news = true;
            if (!account->SaveLastLookupTime(&why, &news) && news)
                WriteLog(QStringLiteral("frmMain_tmrNext_Timer error: ") + lastRunNotWritten(why) +
                         QStringLiteral(" Engine: ") + account->Engine() + QStringLiteral(" - Account: ") +
                         account->AccountName());
        }
        refreshInteractiveWindow();
        if (account && !panelIsSchedulerOff(autoRunPanel()))
            setAutoRunPanel(nextAutoBidText(current, account->Hours()));
        m_oScheduleAccount.reset();
        runScheduler();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_tmrNext_Timer error: ") + errorDescription(e));
        m_oScheduleAccount.reset();
        m_tmrContinue.start();
    }
}

void Scheduler::refreshInteractiveWindow()
{
    BidWindow *interactive = m_inputs.interactiveWindow ? m_inputs.interactiveWindow() : nullptr;
    if (!interactive || !m_oScheduleAccount)
        return;
    const QSharedPointer<clsAccount> shown = interactive->Account();
    if (!shown || !sameAccount(*shown, *m_oScheduleAccount))
        return;
    // The window reads the keyword files the run wrote, and the account as stored (stamped): the
    // run's record is as old as the tick, older than an account dialog save made during the run.
    auto stored = QSharedPointer<clsAccount>::create();
    stored->setEngine(m_oScheduleAccount->Engine());
    stored->setAccountName(m_oScheduleAccount->AccountName());
    stored->GetSettings();
    interactive->setAccount(stored);
    interactive->ResetForm(true);
}

bool Scheduler::worksOn(const QString &engine, const QString &account) const
{
    return m_frmAutoBid && m_oScheduleAccount && sameAccount(*m_oScheduleAccount, engine, account);
}

void Scheduler::tellInteractiveWindow()
{
    BidWindow *interactive = m_inputs.interactiveWindow ? m_inputs.interactiveWindow() : nullptr;
    if (!interactive)
        return;
    if (m_frmAutoBid && m_oScheduleAccount)
        interactive->setScheduledRun(m_oScheduleAccount->Engine(), m_oScheduleAccount->AccountName());
    else
        interactive->setScheduledRun(QString(), QString());
}

void Scheduler::forgetQueued(const QString &engine, const QString &account)
{
    // The accounts after the one taken up last are the queue.
    for (qsizetype i = m_colSchedule.size() - 1; i >= m_iScheduleIndex; --i) {
        if (sameAccount(*m_colSchedule.at(i), engine, account)) {
            WriteLog(QStringLiteral("Scheduler: ") + engine + QStringLiteral(" - ") + account +
                     QStringLiteral(" was deleted and leaves the queue"));
            m_colSchedule.removeAt(i);
        }
    }
}

void Scheduler::renameQueued(const QString &engine, const QString &oldName, const QString &newName)
{
    for (qsizetype i = m_iScheduleIndex; i < m_colSchedule.size(); ++i) {
        clsAccount &queued = *m_colSchedule.at(i);
        if (!sameAccount(queued, engine, oldName))
            continue;
        queued.setAccountName(newName);
        queued.GetSettings();
    }
}

QString Scheduler::busyAccountText(const QString &account)
{
    return QStringLiteral("A scheduled run is working on the account ") + account +
           QStringLiteral(" now. Please try again when it has finished.");
}
