#pragma once

#include "bidmanager/ReportMailer.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

// Records the report mails of a session instead of sending them: each call goes into the
// journal ("GetReportBody", "SentEmail:<body>", "MailReport"), which a test may share with a
// connector's to see what came after what.
class RecordingReportMailer final : public ReportMailer
{
public:
    explicit RecordingReportMailer(std::shared_ptr<QStringList> journal = std::make_shared<QStringList>())
        : journal(std::move(journal))
    {}

    QString GetReportBody(BidSession &session) override;
    void SentEmail(BidSession &session, const QString &body) override;
    void MailReport(BidSession &session) override;

    std::shared_ptr<QStringList> journal;
    // What GetReportBody answers.
    QString body = QStringLiteral("<HTML>AutoBid Report</HTML>");
    // The bodies sent, in order.
    QStringList sent;
    // For each body asked for, the keywords the AutoBid report lists at that moment, each as
    // "keyword: CurBid -> NewBid" in the report's own forms.
    QList<QStringList> listed;
    // The "LastLookup" the account's file held when MailReport was called (invalid when none).
    QDateTime lastLookupAtMailReport;
};
