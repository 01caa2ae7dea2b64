#include "RecordingReportMailer.h"

#include "bidmanager/BidSession.h"
#include "bidmanager/ReportMailBodies.h"
#include "data/clsAccount.h"

QString RecordingReportMailer::GetReportBody(BidSession &session)
{
    journal->append(QStringLiteral("GetReportBody"));
    QStringList rows;
    if (const KeywordCollectionPtr keywords = session.keywords()) {
        reportmail::forEachListed(*keywords, [&rows](const reportmail::ListedKeyword &row) {
            rows.append(row.keyword + QStringLiteral(": ") + row.curBid + QStringLiteral(" -> ") + row.newBid);
        });
    }
    listed.append(rows);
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
