#include "PreferenceRules.h"

#include "data/DataText.h"
#include "net/ProxySettingsCheck.h"

#include <cmath>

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
    // A port no connection can use, or a negative time-out, would stop every report mail later with
    // nothing but a log line.
    const auto usablePort = [](const QString &text) {
        if (!datatext::isNumberText(text))
            return false;
        const double port = datatext::numberValue(text);
        return port >= 1 && port <= 65535 && port == std::floor(port);
    };
    if (!e.smtpPort.isEmpty() && !usablePort(e.smtpPort))
        return failure(QStringLiteral("InVaid SMTP Port number."), 0, QStringLiteral("txtSMTPPort"));
    checked.smtpPort = e.smtpPort.isEmpty() ? QStringLiteral("25") : e.smtpPort;
    if (!datatext::isNumberText(e.timeOut) || datatext::numberValue(e.timeOut) < 0)
        return failure(QStringLiteral("Invaid Time out Valid."), 1, QStringLiteral("txtTimeOut"));
    checked.timeOut = e.timeOut;
    if (values)
        *values = checked;
    return std::nullopt;
}

} // namespace preferencedialog
