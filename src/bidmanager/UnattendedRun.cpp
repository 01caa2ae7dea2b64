// The unattended run of a hidden bid window: its start, the keywords' update counters, its
// report mails and its end.
#include "UnattendedRun.h"
#include "BidWindowLog.h"

#include "RunController.h"

#include "KeywordGridModel.h"
#include "ReportMailer.h"

#include "bidmanager/BidMoney.h"
#include "data/DataText.h"
#include "data/KeywordBids.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "net/BlockingDepth.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <cmath>

namespace {

using bidwindowlog::kSource;

} // namespace

namespace runrules {

bool isNewUpdatePeriod(const QString &firstUpdateTime, const QDateTime &now)
{
    const QString text = firstUpdateTime.trimmed();
    if (text.isEmpty())
        return true;
    // A start that cannot be read would otherwise hold the keyword's count for good.
    const QDateTime start = datatext::readDateTime(text);
    if (!start.isValid())
        return true;
    const qint64 hours = qint64(start.date().daysTo(now.date())) * 24 + (now.time().hour() - start.time().hour());
    // Only the hour fields are compared: a start at 23:50 and now at 00:10 the next day give 24 +
    // (0 - 23) = 1 hour, the same period.
    return hours >= 24 || hours < 0;
}

qint64 updateCount(const QString &updateNumber)
{
    const std::optional<double> number = money::plainNumber(updateNumber);
    // "3" gives 3, while "", "abc" or "-1" give 0, so a change after such a count sets it to 1.
    if (!number || *number < 0 || *number > 1e15)
        return 0;
    return qint64(std::nearbyint(*number));
}

} // namespace runrules

UnattendedRun::UnattendedRun(RunController &run, RunKeywords &keywords, RunGridRows &rows, RunWindow &window)
    : m_run(run), m_keywords(keywords), m_rows(rows), m_window(window), m_mailer(defaultReportMailer())
{
    // A single-shot timer, so each start gives one call of tmrScheduler_Timer after
    // SchedulerIntervalMs; the timer is also the context of the connection, so the connection
    // lasts as long as the timer.
    m_tmrScheduler.setSingleShot(true);
    m_tmrScheduler.setInterval(SchedulerIntervalMs);
    QObject::connect(&m_tmrScheduler, &QTimer::timeout, &m_tmrScheduler, [this] { tmrScheduler_Timer(); });
}

UnattendedRun::~UnattendedRun() = default;

void UnattendedRun::setReportMailer(std::shared_ptr<ReportMailer> mailer)
{
    // A null mailer puts the default mailer back.
    m_mailer = mailer ? std::move(mailer) : defaultReportMailer();
}

void UnattendedRun::end()
{
    // Only an unattended window ends, and only once: a later call raises no second Completed.
    if (!m_window.Schedle() || m_bEnded)
        return;
    // The flag is set before Completed is raised, so a step reached from that signal already finds
    // the run ended.
    m_bEnded = true;
    m_tmrScheduler.stop();
    m_window.raiseCompleted();
}

void UnattendedRun::endWithoutUpdate(const QString &why)
{
    // The same guards as end, so nothing is logged for an interactive window or after the end.
    if (!m_window.Schedle() || m_bEnded)
        return;
    WriteLog(QStringLiteral("frmAutoBid: the unattended run ended without an update: ") + why +
             QStringLiteral(". Engine: ") + m_window.EngineName() + QStringLiteral(" - Account: ") +
             m_window.AccountName());
    end();
}

void UnattendedRun::setSchedulerTimerEnabled(bool enabled)
{
    if (enabled && !m_bEnded)
        m_tmrScheduler.start();
    else
        m_tmrScheduler.stop();
}

void UnattendedRun::tmrScheduler_Timer()
{
    // Ended runs and interactive windows ignore the timer.
    if (m_bEnded || !m_window.Schedle())
        return;
    // No run starts inside another one's blocking call.
    if (blockingdepth::active()) {
        // The single-shot timer is started again, so the start is retried one interval later,
        // after the blocking call.
        m_tmrScheduler.start();
        return;
    }
    try {
        m_tmrScheduler.stop();
        // A window that is busy with something else ends the run without an update instead of
        // starting it.
        if (m_run.connectState() != ConnectState::Idle) {
            endWithoutUpdate(QStringLiteral("the bid window was not idle when the run was to start"));
            return;
        }
        if (IsOnlineEngine(m_window.EngineName())) {
            m_run.setBidAction(BidAction::AutoBid);
            m_run.GetBids();
        } else {
            m_run.setLookupAction(LookupAction::LookupReport);
            m_run.LookupALLKeyword();
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_tmrScheduler timer event error:  ") + errorDescription(e));
        // A failed start still ends the run, so Completed is raised once in every case.
        end();
    }
}

bool UnattendedRun::IsNewUpdatePeriod(const QString &firstUpdateTime) const
{
    return runrules::isNewUpdatePeriod(firstUpdateTime, m_window.clock().now());
}

void UnattendedRun::LimitKeywordUpdated()
{
    // Once the run has ended nothing is counted and no update is sent.
    if (m_bEnded)
        return;
    try {
        WriteLog(QStringLiteral("LimitKeywordUpdated..."));
        if (m_window.Schedle()) {
            const KeywordCollectionPtr keywords = m_keywords.keywords();
            if (!keywords)
                throw RuntimeError(91, kSource,
                                   QStringLiteral("Object variable or With block variable not set: no keyword list "
                                                  "is loaded"));
            // The counters and the mail show what the update will post: the check before it is made
            // here, first (the update's own finds nothing more to change).
            m_run.showWhatIsPosted();
            const QString now = datatext::dateTimeText(m_window.clock().now());
            const KeywordGridModel &grid = m_rows.grid();
            for (int row = 0; row < grid.keywordRowCount(); ++row) {
                // Only rows whose new bid is currency text are counted.
                if (!IsCurrency(grid.cellText(row, BidGridColumn::NewBid)))
                    continue;
                const QString keyword = grid.keywordText(row);
                const KeywordPtr k = keywords->item(keyword);
                if (!k)
                    throw RuntimeError(5, kSource,
                                       QStringLiteral("Invalid procedure call or argument: the keyword \"") + keyword +
                                           QStringLiteral("\" is not in the keyword list"));
                // A change the update posts; a bid it keeps back is no change.
                const bool changed = keywordbids::toPost(*k).kind == keywordbids::Post::Kind::Posted;
                // In a new period the count restarts at 1 with now as its start for a change,
                // otherwise 0 with no start; within the period only a change adds one.
                if (IsNewUpdatePeriod(k->FirstUpdateTime())) {
                    k->setUpdateNumber(changed ? QStringLiteral("1") : QStringLiteral("0"));
                    k->setFirstUpdateTime(changed ? now : QString());
                } else if (changed) {
                    k->setUpdateNumber(QString::number(runrules::updateCount(k->UpdateNumber()) + 1));
                }
            }
            // The counters are written with the settings at the update's save point.
            m_keywords.setSettingsChanged(true);
            const QSharedPointer<clsAccount> account = m_window.Account();
            // The report goes out only when the account asks for reports, and its body is built
            // from the same session it is mailed with.
            if (account && account->SentReport()) {
                // The report shows the new bids before they are sent; a mail never stops the update.
                try {
                    BidSession &session = m_window.reportSession();
                    m_mailer->SentEmail(session, m_mailer->GetReportBody(session));
                } catch (const std::exception &e) {
                    WriteLog(QStringLiteral("frmAutoBid_SentEmail error: ") + errorDescription(e));
                }
            } else {
                WriteLog(QStringLiteral("SendReport is disable"));
            }
        }
    } catch (const std::exception &e) {
        // A failure while counting stops the run here, and no update is sent.
        m_run.failed(QStringLiteral("frmAutoBid_LimitKeywordUpdated error:  "), e);
        return;
    }
    // Reached after the counting, or straight away in an interactive window.
    m_run.UpdateBids();
}

void UnattendedRun::reportLookup()
{
    const QSharedPointer<clsAccount> account = m_window.Account();
    // Nothing is stamped or mailed unless the account asks for reports.
    if (!account || !account->SentReport())
        return;
    account->setLastLookup(m_window.clock().now());
    QString why;
    bool news = true;
    // The failure is logged with its reason only when the save also leaves news true; news starts
    // true, so a save that never sets it is logged too. The report is mailed either way.
    if (!account->SaveLastLookupTime(&why, &news) && news)
        WriteLog(QStringLiteral("frmMain_LookUpComplete: the last look-up time of ") + m_window.EngineName() +
                 QStringLiteral(" - ") + m_window.AccountName() + QStringLiteral(" could not be written: ") + why);
    try {
        m_mailer->MailReport(m_window.reportSession());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_MailReport error: ") + errorDescription(e));
    }
}
