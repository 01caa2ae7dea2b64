#include "RecordingReportMailer.h"

#include "bidmanager/BidSession.h"
#include "data/clsAccount.h"

QString RecordingReportMailer::GetReportBody(BidSession &)
{
    journal->append(QStringLiteral("GetReportBody"));
    return body;
}

void RecordingReportMailer::SentEmail(BidSession &, const QString &text)
{
    journal->append(QStringLiteral("SentEmail:") + text);
    sent.append(text);
}

void RecordingReportMailer::MailReport(BidSession &session)
{
    journal->append(QStringLiteral("MailReport"));
    clsAccount stored;
    stored.setEngine(session.EngineName());
    stored.setAccountName(session.AccountName());
    stored.GetSettings();
    lastLookupAtMailReport = stored.LastLookup();
}
