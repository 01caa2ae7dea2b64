#include "PreferenceRules.h"

#include "data/DataText.h"
#include "data/clsPreference.h"
#include "net/MailAddress.h"
#include "net/ProxySettingsCheck.h"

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
    if (!datatext::isNumberText(e.timeOut) || datatext::numberValue(e.timeOut) < 0)
        return failure(QStringLiteral("Invaid Time out Valid."), 1, QStringLiteral("txtTimeOut"));
    checked.timeOut = e.timeOut;
    // The address is the report mail's sender and recipient: one the mailer cannot send from would
    // stop every report mail later with nothing but a log line.
    if (!e.email.isEmpty() && !mailaddress::canSendFrom(e.email))
        return failure(kInvalidEmail, 2, QStringLiteral("txtReporterEmail"));
    if (values)
        *values = checked;
    return std::nullopt;
}

} // namespace preferencedialog
