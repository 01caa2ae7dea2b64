#include "KeywordReportMailer.h"

#include "BidSession.h"
#include "BidWindowLog.h"
#include "KeywordReports.h"
#include "ReportMailBodies.h"

#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"

#include <QLocale>
#include <QPointer>

namespace {

using bidwindowlog::kSource;

// A new frmSendMail for each mail. The window outlives this handle: once SendMail has started
// the mail it deletes itself when the mail ends; a handle let go before that drops it.
class SmtpReportMailSender final : public ReportMailSender
{
public:
    SmtpReportMailSender() : m_window(new frmSendMail) {}
    ~SmtpReportMailSender() override
    {
        if (m_window && !m_sent)
            m_window->deleteLater();
    }
    Q_DISABLE_COPY_MOVE(SmtpReportMailSender)

    void From(const QString &name, const QString &address) override
    {
        if (m_window)
            m_window->From(name, address);
    }
    void MailServer(const QString &server, quint16 port) override
    {
        if (m_window)
            m_window->MailServer(server, port);
    }
    void SendMail(const QString &to, const QString &subject, const QString &body, const QString &cc, const QString &bcc,
                  frmSendMail::BodyKind kind) override
    {
        if (!m_window)
            return;
        m_sent = true;
        m_window->SendMail(to, subject, body, cc, bcc, kind);
    }

private:
    QPointer<frmSendMail> m_window;
    bool m_sent = false;
};

// The preference's port, read as the configuration dialog read it before storing it.
quint16 smtpPort(const QString &text)
{
    const std::optional<quint16> port = clsPreference::smtpPortNumber(text);
    if (!port)
        throw RuntimeError(6, kSource,
                           QStringLiteral("Overflow: the SMTP port \"") + text +
                               QStringLiteral("\" is not a port number from 0 to 65535"));
    return *port;
}

} // namespace

ReportMailSenderFactory smtpReportMailSenders()
{
    return [] { return std::unique_ptr<ReportMailSender>(new SmtpReportMailSender); };
}

KeywordReportMailer::KeywordReportMailer(const BidSession &session, ReportMailSenderFactory senders)
    : m_session(session), m_senders(std::move(senders))
{}

QString KeywordReportMailer::GetReportBody()
{
    const qint32 format = m_session.Account() ? m_session.Account()->ReportFormat() : -1;
    switch (format) {
    case 0:
        return EmailHTMLReport();
    case 1:
        return GenerateReport();
    default:
        return {};
    }
}

QString KeywordReportMailer::EmailHTMLReport()
{
    try {
        if (!m_session.Account() || !m_session.keywords())
            throw RuntimeError(91, kSource,
                               QStringLiteral("Object variable or With block variable not set: no account keywords"));
        const ReportBranding branding = ReportBranding::load();
        const QString date = QLocale().toString(m_session.clock().now().date(), QLocale::ShortFormat);
        return reportmail::htmlBody(*m_session.keywords(), branding, m_session.Account()->AccountName(),
                                    m_session.EngineName(), date);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_EmailHTMLReport error: ") + errorDescription(e));
        return {};
    }
}

QString KeywordReportMailer::GenerateReport()
{
    try {
        if (!m_session.keywords())
            throw RuntimeError(91, kSource,
                               QStringLiteral("Object variable or With block variable not set: no account keywords"));
        const ReportBranding branding = ReportBranding::load();
        const QString time = QLocale().toString(m_session.clock().now(), QLocale::ShortFormat);
        return reportmail::textBody(*m_session.keywords(), branding, m_session.AccountName(), m_session.EngineName(),
                                    time);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_GenerateReport error: ") + errorDescription(e));
        return {};
    }
}

void KeywordReportMailer::MailReport()
{
    QString body;
    try {
        if (!m_session.keywordFiles())
            throw RuntimeError(91, kSource,
                               QStringLiteral("Object variable or With block variable not set: no account keywords"));
        body = QLatin1Char('-') + QString(16, QLatin1Char(' ')) + QStringLiteral("Keyword report") +
               QStringLiteral("\r\n\r\n\r\n\r\n") + m_session.keywordFiles()->EmailMsg();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmMain_MailReport:  ") + errorDescription(e));
        return;
    }
    sendMail(body, frmSendMail::BodyKind::Text);
}

void KeywordReportMailer::SentEmail(const QString &body)
{
    const bool html = m_session.Account() && m_session.Account()->ReportFormat() == 0;
    sendMail(body, html ? frmSendMail::BodyKind::Html : frmSendMail::BodyKind::Text);
}

void KeywordReportMailer::sendMail(const QString &body, frmSendMail::BodyKind kind)
{
    try {
        clsPreference preference;
        preference.GetSettings();
        WriteLog(QStringLiteral("SentMail to: ") + preference.Email() + QStringLiteral(" host: ") +
                 preference.SMTPServer());
        const quint16 port = smtpPort(preference.SMTPPort());
        const QString subject =
            QStringLiteral("Report for ") + m_session.EngineName() + QLatin1Char('-') + m_session.AccountName();
        if (!m_senders)
            throw RuntimeError(91, kSource,
                               QStringLiteral("Object variable or With block variable not set: no sender"));
        const std::unique_ptr<ReportMailSender> sender = m_senders();
        if (!sender)
            throw RuntimeError(91, kSource,
                               QStringLiteral("Object variable or With block variable not set: no sender"));
        sender->From(preference.ReporterName(), preference.Email());
        sender->MailServer(preference.SMTPServer(), port);
        sender->SendMail(preference.Email(), subject, body, QString(), QString(), kind);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_SentEmail error: ") + errorDescription(e));
    }
}
