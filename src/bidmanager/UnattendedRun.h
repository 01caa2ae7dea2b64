#pragma once

#include "RunCollaborators.h"

#include <QString>
#include <QTimer>

#include <memory>

class ReportMailer;
class RunController;

// The unattended run of a hidden bid window (`Schedle`): its start timer, the keywords' update
// counters and the report mails, and its one end.
//
// It ends exactly once: the first end raises the window's Completed and stops the start timer;
// every step of the run controller returns at once afterwards.
class UnattendedRun final
{
public:
    static constexpr int SchedulerIntervalMs = 1000;

    UnattendedRun(RunController &run, RunKeywords &keywords, RunGridRows &rows, RunWindow &window);
    ~UnattendedRun();
    Q_DISABLE_COPY_MOVE(UnattendedRun)

    void setSchedulerTimerEnabled(bool enabled);
    void tmrScheduler_Timer();
    // Counts the keywords whose bids change in their update period, mails the report and sends
    // the update.
    void LimitKeywordUpdated();
    bool IsNewUpdatePeriod(const QString &firstUpdateTime) const;
    // The end of a look-up-only run: the account's last look-up stamped and its report mailed.
    void reportLookup();

    // The one end of an unattended run: Completed once, the start timer stopped. Nothing in an
    // interactive window.
    void end();
    // An unattended run that ends without an update and without a failure of its own says why.
    void endWithoutUpdate(const QString &why);
    // Completed has been raised.
    bool ended() const { return m_bEnded; }

    // ---- Seams.
    QTimer &schedulerTimer() { return m_tmrScheduler; }
    void setReportMailer(std::shared_ptr<ReportMailer> mailer);
    ReportMailer &reportMailer() const { return *m_mailer; }

private:
    RunController &m_run;
    RunKeywords &m_keywords;
    RunGridRows &m_rows;
    RunWindow &m_window;
    QTimer m_tmrScheduler;
    bool m_bEnded = false;
    std::shared_ptr<ReportMailer> m_mailer;
};
