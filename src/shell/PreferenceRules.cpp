#include "PreferenceRules.h"

#include "data/clsPreference.h"
#include "net/MailAddress.h"
#include "net/ProxySettingsCheck.h"
#include "shell/StoredTexts.h"

namespace preferencedialog {

namespace {
DialogFinding failure(const QString &message, int tab, const QString &focus)
{
    return DialogFinding{message, MsgIcon::Critical, kTitle, tab, focus, false};
}
} // namespace

int shownAccessType(int stored)
{
    return stored == 0 ? 1 : stored;
}

std::optional<DialogFinding> okCheck(const Entries &e, Values *values)
{
    Values checked;
    if (e.accessType == 2) {
        checked.proxy = proxycheck::proxyAddress(e.proxy);
        if (!checked.proxy)
            return failure(proxycheck::kInvalidAddress, 0, QStringLiteral("txtProxy"));
        checked.port = proxycheck::proxyPort(e.port);
        if (!checked.port)
            return failure(proxycheck::kInvalidPort, 0, QStringLiteral("txtPort"));
    }
    // The port is stored as the report mail will read it, so that what OK takes is the port every
    // mail uses; one no connection can use would stop every report mail later with nothing but a
    // log line.
    checked.smtpPort = QStringLiteral("25");
    if (!e.smtpPort.isEmpty()) {
        const std::optional<quint16> port = clsPreference::smtpPortNumber(e.smtpPort);
        if (!port || *port == 0)
            return failure(QStringLiteral("InVaid SMTP Port number."), 0, QStringLiteral("txtSMTPPort"));
        checked.smtpPort = QString::number(*port);
    }
    // The time-out too is stored as the whole number of seconds every request then waits; one the
    // requests cannot read would be ignored by each of them for 30 s.
    const std::optional<qint64> seconds = clsPreference::timeOutSeconds(e.timeOut);
    if (!seconds)
        return failure(QStringLiteral("Invaid Time out Valid."), 1, QStringLiteral("txtTimeOut"));
    checked.timeOut = QString::number(*seconds);
    // The address is the report mail's sender and recipient: one the mailer cannot send from would
    // stop every report mail later with nothing but a log line.
    if (!e.email.isEmpty() && !mailaddress::canSendFrom(e.email))
        return failure(kInvalidEmail, 2, QStringLiteral("txtReporterEmail"));
    if (values)
        *values = checked;
    return std::nullopt;
}

std::optional<DialogFinding> storedTextCheck(const QList<std::pair<preferencekeys::Key, QString>> &texts)
{
    struct Box
    {
        preferencekeys::Key key;
        QString label;
        int tab;
        QString name;
    };
    namespace pk = preferencekeys;
    static const Box boxes[] = {
        {pk::Proxy, QStringLiteral("Proxy Server"), 0, QStringLiteral("txtProxy")},
        {pk::SMTPServer, QStringLiteral("Outgoing Mail (SMTP) Server"), 0, QStringLiteral("txtMailServer")},
        {pk::Auth_Username, QStringLiteral("Username"), 1, QStringLiteral("txtHTTPUsername")},
        {pk::Auth_Password, QStringLiteral("Password"), 1, QStringLiteral("txtHTTPPassword")},
        {pk::ReporterName, QStringLiteral("Name"), 2, QStringLiteral("txtReporterName")},
        {pk::CompanyName, QStringLiteral("Company name"), 2, QStringLiteral("txtCompanyName")},
        {pk::Email, QStringLiteral("Email"), 2, QStringLiteral("txtReporterEmail")},
        {pk::WebSite, QStringLiteral("Web site"), 2, QStringLiteral("txtReporterWeb")},
        {pk::LogoURL, QStringLiteral("Logo URL"), 2, QStringLiteral("txtLogoURL")},
        {pk::MaxListing, QStringLiteral("Number of keywords per page"), 3, QStringLiteral("txtMaxListing")},
    };
    for (const auto &[key, text] : texts) {
        const TextFit fit = clsPreference::textFit(key, text);
        if (fit.whole())
            continue;
        for (const Box &box : boxes) {
            if (box.key == key)
                return failure(storedTextRefusal(box.label, fit), box.tab, box.name);
        }
    }
    return std::nullopt;
}

} // namespace preferencedialog
