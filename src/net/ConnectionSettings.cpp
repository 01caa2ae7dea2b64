#include "ConnectionSettings.h"

#include "HttpControl.h"
#include "data/SettingKeys.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "platform/SecretProtection.h"

namespace {
constexpr qint64 kDefaultTimeOutSeconds = 30;
constexpr qint64 kLongestExactTimeOutSeconds = 62;
constexpr int kCappedTimeOutMs = 60000;
} // namespace

int requestTimeOutMs(const QString &timeOutSetting, bool *valid)
{
    const std::optional<qint64> read = clsPreference::timeOutSeconds(timeOutSetting);
    if (valid)
        *valid = read.has_value();
    const qint64 seconds = read.value_or(kDefaultTimeOutSeconds);
    return seconds > kLongestExactTimeOutSeconds ? kCappedTimeOutMs : int(seconds * 1000);
}

void ConnectionSettings::applyTo(HttpControl &http) const
{
    if (!viaProxy()) {
        http.setNoProxy();
        return;
    }
    http.setProxy(proxy.trimmed() + QLatin1Char(':') + port.trimmed());
    const bool login = !userName.isEmpty() && !password.isEmpty();
    http.setProxyPassword(login ? password : QString());
    http.setProxyUser(login ? userName : QString());
}

ConnectionSettings readConnectionSettings(const QString &object)
{
    const QString errorLine = object + QStringLiteral("_GetsocketSetting error :  ");
    ConnectionSettings s;
    namespace pk = preferencekeys;
    const QString accessType = pk::read(pk::AccessType);
    bool ok = false;
    const qint16 access = accessType.trimmed().toShort(&ok);
    if (ok)
        s.accessType = access;
    else
        WriteLog(errorLine + QStringLiteral("AccessType is not a number: ") + accessType);
    s.proxy = pk::read(pk::Proxy);
    s.port = pk::read(pk::Port);
    const QString timeOut = pk::read(pk::TimeOut);
    bool timeOutValid = true;
    s.timeOutMs = requestTimeOutMs(timeOut, &timeOutValid);
    if (!timeOutValid)
        WriteLog(errorLine + QStringLiteral("TimeOut is not a whole number of seconds: ") + timeOut);
    s.userName = pk::read(pk::Auth_Username);
    s.password = secrets::unprotectSecret(pk::read(pk::Auth_Password));
    return s;
}
