#pragma once

#include <QString>

class HttpControl;

// How requests reach the Internet, as the preferences hold it: direct or through an HTTP proxy
// with an optional login, and the time-out of one request.
struct ConnectionSettings
{
    qint16 accessType = 1; // 2: through the proxy
    QString proxy;
    QString port;
    int timeOutMs = 30000; // 0: none
    QString userName;
    QString password; // the plain password, never logged

    bool viaProxy() const { return accessType == 2 && !proxy.trimmed().isEmpty(); }
    // Sets the control's proxy and login, or an explicit direct connection.
    void applyTo(HttpControl &http) const;
};

// The time-out of one request from the "TimeOut" preference, read as the configuration dialog
// reads it before storing it (clsPreference::timeOutSeconds): seconds × 1000 ms up to 62 s,
// 60000 ms above that, 0 (no time-out) for 0. A text that names no such number of seconds counts
// as the default 30 s; *valid then turns false.
int requestTimeOutMs(const QString &timeOutSetting, bool *valid = nullptr);

// Reads "AccessType", "Proxy", "Port", "TimeOut", "Auth_Username" and "Auth_Password" (through the
// secret protection) from the preferences. An access type that is no number counts as 1, a time-out
// that is no whole number of seconds or is negative as 30 s; each writes one log line
// "<object>_GetsocketSetting error :  " and the reason.
ConnectionSettings readConnectionSettings(const QString &object);
