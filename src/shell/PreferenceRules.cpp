#include "PreferenceRules.h"

#include "data/clsPreference.h"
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
    // The time-out too is stored as the whole number of seconds every request then waits; one the
    // requests cannot read would be ignored by each of them for 30 s.
    const std::optional<qint64> seconds = clsPreference::timeOutSeconds(e.timeOut);
    if (!seconds)
        return failure(QStringLiteral("Invaid Time out Valid."), 1, QStringLiteral("txtTimeOut"));
    checked.timeOut = QString::number(*seconds);
    if (values)
        *values = checked;
    return std::nullopt;
}

} // namespace preferencedialog
