// The unattended run of a hidden bid window, and the progress and balance events of the
// connector and of the look-up.
#include "RunController.h"

#include "KeywordGridModel.h"
#include "ReportMailer.h"

#include "bidmanager/BidMoney.h"
#include "connectors/ConnectorStateProtocol.h"
#include "data/DataText.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "net/BlockingDepth.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <cmath>

namespace {

const QString kSource = QStringLiteral("frmAutoBid");
const QString kDescription = QStringLiteral("Description");

// Applies a new progress range so that the bar never sees a value outside its range.
void applyProgress(MainWindowPort &port, const connectorstate::ProgressRange &from,
                   const connectorstate::ProgressRange &to)
{
    // Equal ranges change nothing. When the new maximum is at least the current value, the maximum
    // goes first; otherwise the value is lowered first. From value 8 of 10 to value 2 of 5: 5 < 8,
    // so the value becomes 2 before the maximum drops to 5, and at no step is the value above the
    // maximum.
    if (to == from)
        return;
    if (to.maximum >= from.value) {
        port.setProgressMaximum(to.maximum);
        port.setProgressValue(to.value);
    } else {
        port.setProgressValue(to.value);
        port.setProgressMaximum(to.maximum);
    }
}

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
    // Whole days count 24 hours each, and only the hour fields are compared, minutes ignored: a
    // start at 10:59 on one day and now at 10:00 the next give 24 + 0 = 24 hours, a new period
    // after 23 hours and one minute. A start later than now also begins a new period.
    const qint64 hours = qint64(start.date().daysTo(now.date())) * 24 + (now.time().hour() - start.time().hour());
    return hours >= 24 || hours < 0;
}

qint64 updateCount(const QString &updateNumber)
{
    // A text that is not a plain number, is negative or is above 1e15 counts as 0, so the next
    // count after it is 1; otherwise it is rounded to the nearest whole number, ties to even under
    // the default rounding mode.
    const std::optional<double> number = money::plainNumber(updateNumber);
    if (!number || *number < 0 || *number > 1e15)
        return 0;
    return qint64(std::nearbyint(*number));
}

QString balanceText(const QString &balance)
{
    const QString text = balance.trimmed();
    QString amount;
    // A plain number without an exponent is rounded from its text by money::twoDecimalText; one
    // with an exponent, or one only datatext reads as a number, goes through a double and is
    // formatted with two decimals; any other text is shown untrimmed after "Balance: ".
    if (money::plainNumber(text) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // A decimal text is rounded as written, so no binary fraction moves a cent.
        QString decimal = text;
        // A comma decimal separator becomes a point and a leading plus is dropped before the text
        // is rounded.
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
        if (decimal.startsWith(QLatin1Char('+')))
            decimal.remove(0, 1);
        amount = money::twoDecimalText(decimal);
    } else if (money::plainNumber(text) || datatext::isNumberText(text)) {
        // The plain reading is used whenever there is one; datatext's reading is used only for
        // texts that only it accepts.
        const double value = money::plainNumber(text).value_or(datatext::numberValue(text));
        amount = QString::number(value, 'f', 2);
    } else {
        return QStringLiteral("Balance: ") + balance;
    }
    // A minus sign moves in front of the dollar sign, so an amount "-7.00" is shown as "Balance:
    // -$7.00".
    if (amount.startsWith(QLatin1Char('-')))
        return QStringLiteral("Balance: -$") + amount.mid(1);
    return QStringLiteral("Balance: $") + amount;
}

} // namespace runrules

// ---------------------------------------------------------------------------------------------
// Progress and balance

void RunController::State(const QString &message, const QString &progress, const QString &maximum)
{
    try {
        MainWindowPort &p = port();
        const connectorstate::ProgressRange current{p.progressValue(), p.progressMaximum()};
        // connectorstate::apply works out from the current bar, the message and the progress and
        // maximum texts whether to show text, the new range and any failure.
        const connectorstate::Outcome out = connectorstate::apply(current, message, progress, maximum);
        if (out.showText)
            p.setPanelText(kDescription, out.text);
        applyProgress(p, current, out.progress);
        // The failure is thrown only after the text and the bar are updated, and it is caught just
        // below, so it reaches the log with the raw progress and maximum texts and never the
        // caller.
        if (out.failed)
            throw RuntimeError(13, kSource, out.failure);
    } catch (const std::exception &e) {
        // The connector goes on.
        WriteLog(QStringLiteral("frmAutoBid_State error: ") + errorDescription(e) + QStringLiteral("\r\n") +
                 QStringLiteral("Max: ") + maximum + QStringLiteral(", Progress: ") + progress);
    }
}

void RunController::Progress()
{
    // Only an interactive window moves its bar on a connector progress event.
    if (unattended())
        return;
    MainWindowPort &p = port();
    try {
        const connectorstate::ProgressRange current{p.progressValue(), p.progressMaximum()};
        // connectorstate::step gives the next range, which applyProgress sets without the value
        // ever leaving the range.
        applyProgress(p, current, connectorstate::step(current));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_Progress error: ") + errorDescription(e) + QStringLiteral("\r\n") +
                 QStringLiteral("frmMain.pbrSearch.value = ") + QString::number(p.progressValue()) +
                 QStringLiteral("frmMain.pbrSearch.Max = ") + QString::number(p.progressMaximum()));
    }
}

void RunController::m_oRanking_Progress()
{
    if (unattended())
        return;
    MainWindowPort &p = port();
    // Each look-up event moves the bar one step only while it is below its maximum, so it stops at
    // the maximum, and the wait text is shown only with a step.
    if (p.progressMaximum() > p.progressValue()) {
        p.setPanelText(kDescription, LookupWaitText);
        p.setProgressValue(p.progressValue() + 1);
    }
}

void RunController::ShowBalance(const QString &balance)
{
    // The same formatted text goes to the account and to the Balance panel; without an account
    // only the panel changes, and a failed save is logged while the panel is still updated.
    const QString text = runrules::balanceText(balance);
    if (s.m_oAccount) {
        s.m_oAccount->setBalance(text);
        // Only the balance: the record may be older than an account dialog save made meanwhile.
        if (!s.m_oAccount->SaveBalance())
            WriteLog(QStringLiteral("frmAutoBid_ShowBalance error: Path/File access error: the balance could not be "
                                    "written"));
    }
    port().setPanelText(QStringLiteral("Balance"), text);
}

// ---------------------------------------------------------------------------------------------
// The unattended run

void RunController::setSchedulerTimerEnabled(bool enabled)
{
    // Enabling the timer after the run has ended leaves it stopped.
    if (enabled && !m_bEnded)
        m_tmrScheduler.start();
    else
        m_tmrScheduler.stop();
}

void RunController::tmrScheduler_Timer()
{
    // Ended runs and interactive windows ignore the timer.
    if (m_bEnded || !unattended())
        return;
    // No run starts inside another one's blocking call.
    if (blockingdepth::active()) {
        // The timer is started again so that the start is retried after the blocking call.
        m_tmrScheduler.start();
        return;
    }
    try {
        // The timer is stopped before the run begins, so it does not start the run a second time
        // while this one works.
        m_tmrScheduler.stop();
        // A window that is busy with something else ends the run without an update instead of
        // starting it.
        if (s.m_lConnectState != ConnectState::Idle) {
            endWithoutUpdate(QStringLiteral("the bid window was not idle when the run was to start"));
            return;
        }
        // An online engine fetches its bids for an automatic bid; any other engine looks up all
        // keywords for a report.
        if (IsOnlineEngine(s.m_sEngineName)) {
            s.m_lBidAction = BidAction::AutoBid;
            GetBids();
        } else {
            s.m_lLookupAction = LookupAction::LookupReport;
            LookupALLKeyword();
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_tmrScheduler timer event error:  ") + errorDescription(e));
        // Any failure to start is logged and ends the run, so it is never left waiting.
        endRun();
    }
}

bool RunController::IsNewUpdatePeriod(const QString &firstUpdateTime) const
{
    return runrules::isNewUpdatePeriod(firstUpdateTime, s.clock().now());
}

void RunController::LimitKeywordUpdated()
{
    // Once the run has ended nothing is counted and no update is sent.
    if (m_bEnded)
        return;
    try {
        WriteLog(QStringLiteral("LimitKeywordUpdated..."));
        // Counters and the report mail belong to the unattended run only; an interactive window
        // goes straight to UpdateBids.
        if (unattended()) {
            if (!s.m_colKeywords)
                throw RuntimeError(91, kSource,
                                   QStringLiteral("Object variable or With block variable not set: no keyword list "
                                                  "is loaded"));
            const QString now = datatext::dateTimeText(s.clock().now());
            const KeywordGridModel &grid = s.grid();
            for (int row = 0; row < grid.keywordRowCount(); ++row) {
                // Only rows whose new bid is money text are counted.
                if (!money::isMoneyText(grid.cellText(row, BidGridColumn::NewBid)))
                    continue;
                const QString keyword = grid.keywordText(row);
                const KeywordPtr k = s.m_colKeywords->item(keyword);
                if (!k)
                    throw RuntimeError(5, kSource,
                                       QStringLiteral("Invalid procedure call or argument: the keyword \"") + keyword +
                                           QStringLiteral("\" is not in the keyword list"));
                // A bid counts as changed only when both its texts and its money values differ, so
                // "1.50" against "1.5" is no change.
                const bool changed =
                    k->CurBid() != k->NewBid() && money::value(k->CurBid()) != money::value(k->NewBid());
                // In a new period the count restarts: 1 with now as its start for a changed bid,
                // otherwise 0 and no start, so the next change opens a fresh period. Within the
                // period only a change adds one.
                if (IsNewUpdatePeriod(k->FirstUpdateTime())) {
                    k->setUpdateNumber(changed ? QStringLiteral("1") : QStringLiteral("0"));
                    k->setFirstUpdateTime(changed ? now : QString());
                } else if (changed) {
                    k->setUpdateNumber(QString::number(runrules::updateCount(k->UpdateNumber()) + 1));
                }
            }
            // The counters are written with the settings at the update's save point.
            s.m_bSettingsChanged = true;
            // The report goes out only when the account asks for reports, and a failed mail is
            // logged while the update goes on.
            if (s.m_oAccount && s.m_oAccount->SentReport()) {
                // The report shows the new bids before they are sent; a mail never stops the update.
                try {
                    m_mailer->SentEmail(s, m_mailer->GetReportBody(s));
                } catch (const std::exception &e) {
                    WriteLog(QStringLiteral("frmAutoBid_SentEmail error: ") + errorDescription(e));
                }
            } else {
                WriteLog(QStringLiteral("SendReport is disable"));
            }
        }
    } catch (const std::exception &e) {
        // Any failure while counting stops the run here, and no update is sent.
        failed(QStringLiteral("frmAutoBid_LimitKeywordUpdated error:  "), e);
        return;
    }
    // Reached after the counting, or straight away in an interactive window.
    UpdateBids();
}

void RunController::reportLookup()
{
    const QSharedPointer<clsAccount> account = s.m_oAccount;
    // Nothing is stamped or mailed unless the account asks for reports.
    if (!account || !account->SentReport())
        return;
    account->setLastLookup(s.clock().now());
    // A failed save of the look-up time is logged, and the report is still mailed.
    if (!account->SaveLastLookupTime())
        WriteLog(QStringLiteral("frmMain_LookUpComplete: the last look-up time of ") + s.m_sEngineName +
                 QStringLiteral(" - ") + s.m_sAccountName + QStringLiteral(" could not be written"));
    try {
        m_mailer->MailReport(s);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_MailReport error: ") + errorDescription(e));
    }
}
