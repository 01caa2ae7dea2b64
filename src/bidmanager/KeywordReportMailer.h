#pragma once

#include "net/frmSendMail.h"

#include <QString>

#include <functional>
#include <memory>

class BidSession;

// The part of the SMTP sender a report mail uses. One sender sends one mail: From, MailServer,
// SendMail, in this order; then the caller lets it go and it finishes the mail on its own.
class ReportMailSender
{
public:
    virtual ~ReportMailSender() = default;
    virtual void From(const QString &name, const QString &address) = 0;
    // Port 0 stands for 25.
    virtual void MailServer(const QString &server, quint16 port) = 0;
    // The body goes out as the kind given, whatever it holds.
    virtual void SendMail(const QString &to, const QString &subject, const QString &body, const QString &cc,
                          const QString &bcc, frmSendMail::BodyKind kind) = 0;
};

// Makes a new sender for each mail.
using ReportMailSenderFactory = std::function<std::unique_ptr<ReportMailSender>()>;
// The program's: a new frmSendMail per mail, which deletes itself once its mail has ended.
ReportMailSenderFactory smtpReportMailSenders();

// The report mails of a bid window's unattended runs, sent to the user's own address (the
// preference Email): the AutoBid report of a full run, as HTML or text by the account's report
// format, and the keyword report of a look-up-only run. The bodies are made from the session's
// keyword records when asked for, with the preferences loaded afresh for every body and mail.
//
// Nothing waits for the mail: SentEmail hands it to a new sender and returns, and the sender logs
// how the delivery ended. Failures are logged here and never raised.
class KeywordReportMailer final
{
public:
    explicit KeywordReportMailer(const BidSession &session, ReportMailSenderFactory senders = smtpReportMailSenders());

    // The AutoBid report body by the account's ReportFormat: 0 HTML, 1 text, any other value "".
    // Fills the records' empty NewPos and NewBid from CurPos and CurBid on the way.
    QString GetReportBody();
    // Sends one mail with the body: subject "Report for <engine>-<account>", from the reporter at
    // the user's address to that address, through the preference's SMTP server and port. The body
    // is an AutoBid report: HTML when the account's ReportFormat is 0, text otherwise.
    void SentEmail(const QString &body);
    // Sends the keyword report, a text mail: a short title, then the keyword table of the
    // account's keywords.
    void MailReport();

private:
    void sendMail(const QString &body, frmSendMail::BodyKind kind);
    QString EmailHTMLReport();
    QString GenerateReport();

    const BidSession &m_session;
    ReportMailSenderFactory m_senders;
};
