#include "clsPreference.h"

#include "DataText.h"
#include "RegistryAPI.h"
#include "RegistryWrite.h"
#include "SettingKeys.h"
#include "modCommon.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/SecretProtection.h"
#include "platform/UiSeams.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
using datatext::kCrLf;

// The conversions of the stored texts: a failure raises the run-time error the load reports.
qint16 toInteger(const QString &text)
{
    if (!datatext::isNumberText(text))
        throw RuntimeError(13, QStringLiteral("clsPreference"), QStringLiteral("Type mismatch"));
    const double value = std::nearbyint(datatext::numberValue(text));
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw RuntimeError(6, QStringLiteral("clsPreference"), QStringLiteral("Overflow"));
    return qint16(value);
}

bool toBoolean(const QString &text)
{
    if (const std::optional<bool> value = datatext::booleanValue(text))
        return *value;
    throw RuntimeError(13, QStringLiteral("clsPreference"), QStringLiteral("Type mismatch"));
}

QString programFolderWithoutSlash()
{
    QString folder = AppPaths::current().programFolder();
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
} // namespace

std::optional<quint16> clsPreference::smtpPortNumber(const QString &text)
{
    if (!datatext::isNumberText(text))
        return std::nullopt;
    const double port = datatext::numberValue(text);
    if (port < 0 || port > 65535 || port != std::floor(port))
        return std::nullopt;
    return quint16(port);
}

std::optional<qint64> clsPreference::timeOutSeconds(const QString &text)
{
    // Every whole number up to here is a double of its own.
    constexpr double longest = 9007199254740992.0;
    if (!datatext::isNumberText(text))
        return std::nullopt;
    const double seconds = datatext::numberValue(text);
    if (!(seconds >= 0 && seconds <= longest) || seconds != std::floor(seconds))
        return std::nullopt;
    return qint64(seconds);
}

TextFit clsPreference::textFit(preferencekeys::Key key, const QString &text)
{
    if (preferencekeys::key(key).type == SettingType::Secret)
        return registryValueFit(secrets::protectSecret(text));
    return registryValueFit(text);
}

QString clsPreference::versionText()
{
    return QStringLiteral("%1.%2.%3").arg(CORVANE_VERSION_MAJOR).arg(CORVANE_VERSION_MINOR).arg(CORVANE_VERSION_PATCH);
}

void clsPreference::setUpdateEngineData(const QVariant &value)
{
    // A text that is no number gives 0 rather than an error out of a setter.
    const QString text = value.toString();
    const double number = datatext::isNumberText(text) ? std::nearbyint(datatext::numberValue(text)) : 0;
    m_iUpdateEngineData =
        qint16(std::clamp<double>(number, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

void clsPreference::setLastUpdate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        m_sLastUpdate = datatext::dateText(value.toDate());
    else if (value.typeId() == QMetaType::QDateTime)
        m_sLastUpdate = datatext::dateText(value.toDateTime().date());
    else
        m_sLastUpdate = value.toString();
}

QDate clsPreference::lastUpdateDate() const
{
    return datatext::readDate(m_sLastUpdate);
}

void clsPreference::keepVersionCurrent()
{
    const QString running = versionText();
    if (versionkeys::read(versionkeys::Version) != running)
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, versionkeys::key(versionkeys::Version).name, REG_SZ,
                         running);
    writeRegistryValueIfChanged(regkeys::Version, versionkeys::key(versionkeys::Location).name,
                                programFolderWithoutSlash());
}

bool clsPreference::GetSettings()
{
    // The version and folder of this installation, kept current for the next start and for a
    // later installation that takes the data over.
    keepVersionCurrent();

    // A damaged value takes its default and the rest still load, so that a later save writes back
    // what was stored instead of empty values; the first failure is still reported.
    std::optional<RuntimeError> failure;
    auto convert = [&failure](auto conversion, const QString &text, const QString &fallback) {
        try {
            return conversion(text);
        } catch (const RuntimeError &e) {
            if (!failure)
                failure = e;
            return conversion(fallback);
        }
    };
    namespace pk = preferencekeys;
    auto integer = [&](pk::Key k) { return convert(toInteger, pk::read(k), pk::key(k).defaultValue); };
    m_iAccessType = integer(pk::AccessType);
    m_sProxy = pk::read(pk::Proxy);
    m_sPort = pk::read(pk::Port);
    m_sTimeOut = pk::read(pk::TimeOut);
    m_sSMTPServer = pk::read(pk::SMTPServer);
    m_sSMTPPort = pk::read(pk::SMTPPort);
    m_sConfirmConnection = pk::read(pk::ConfirmConnection);
    m_sMaxListing = pk::read(pk::MaxListing);
    m_iAuthentication = integer(pk::Authentication);
    m_sHTTPUserName = pk::read(pk::Auth_Username);
    m_sHTTPPassword = secrets::unprotectSecret(pk::read(pk::Auth_Password));
    m_sReporterName = pk::read(pk::ReporterName);
    m_sCompanyName = pk::read(pk::CompanyName);
    m_sEmail = pk::read(pk::Email);
    m_sWebSite = pk::read(pk::WebSite);
    m_sLogoURL = pk::read(pk::LogoURL);
    m_sLogoPosition = pk::read(pk::LogoPosition);
    m_bSchedulerEnable = convert(toBoolean, pk::read(pk::SchedlerEnable), pk::key(pk::SchedlerEnable).defaultValue);
    m_iUpdateEngineData = integer(pk::UpdateEngineData);
    m_sLastUpdate = pk::read(pk::LastUpdate);
    if (failure) {
        showMessage(QStringLiteral("GetSetting Preference"), failure->description, MsgIcon::None, MsgButtons::Ok);
        WriteLog(QStringLiteral("clsPreference_Getsetting") + failure->description);
        return false;
    }
    if (m_sLastUpdate.isEmpty()) {
        m_sLastUpdate = datatext::dateText(Clock::current().now().date());
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, preferencekeys::key(preferencekeys::LastUpdate).name,
                         REG_SZ, m_sLastUpdate);
    }
    return true;
}

bool clsPreference::SaveSettings()
{
    QString trace = QStringLiteral("Begin");
    auto step = [&trace](const QString &line) { trace += kCrLf + line; };
    // The values are gathered first and stored in one write: a failure or a crash never leaves
    // some of them saved and the rest not.
    QList<std::pair<QString, QString>> values;
    namespace pk = preferencekeys;
    auto write = [&values](pk::Key k, const QString &value) { values.append({pk::key(k).name, value}); };
    try {
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        step(QStringLiteral("after CreateRegistryKey"));
        write(pk::AccessType, QString::number(m_iAccessType));
        write(pk::Proxy, m_sProxy);
        write(pk::Port, m_sPort);
        write(pk::TimeOut, m_sTimeOut);
        step(QStringLiteral("Log1"));
        write(pk::ConfirmConnection, m_sConfirmConnection);
        write(pk::SMTPServer, m_sSMTPServer);
        write(pk::SMTPPort, m_sSMTPPort);
        write(pk::Auth_Username, m_sHTTPUserName);
        // A protected value that already holds this password is kept: a fresh protection would
        // differ in every byte and rewrite the store for nothing.
        const QString stored = pk::read(pk::Auth_Password);
        if (!(secrets::isProtected(stored) && secrets::unprotectSecret(stored) == m_sHTTPPassword)) {
            const QString protectedPassword = secrets::protectSecret(m_sHTTPPassword);
            // Without the per-user key the password can be stored neither protected nor in clear;
            // the stored one is kept rather than replaced by an empty value.
            if (protectedPassword.isEmpty() && !m_sHTTPPassword.isEmpty())
                throw RuntimeError(70, QStringLiteral("clsPreference"),
                                   QStringLiteral("Permission denied: Auth_Password cannot be stored protected"));
            write(pk::Auth_Password, protectedPassword);
        }
        write(pk::Authentication, QString::number(m_iAuthentication));
        step(QStringLiteral("Log2"));
        write(pk::MaxListing, m_sMaxListing);
        write(pk::ReporterName, m_sReporterName);
        write(pk::CompanyName, m_sCompanyName);
        write(pk::Email, m_sEmail);
        step(QStringLiteral("Log3"));
        write(pk::WebSite, m_sWebSite);
        write(pk::LogoURL, m_sLogoURL);
        write(pk::LogoPosition, m_sLogoPosition);
        write(pk::SchedlerEnable, m_bSchedulerEnable ? QStringLiteral("True") : QStringLiteral("False"));
        write(pk::UpdateEngineData, QString::number(m_iUpdateEngineData));
        // Dates of older installations are stored again in the fixed form.
        const QDate lastUpdate = datatext::readDate(m_sLastUpdate);
        write(pk::LastUpdate, lastUpdate.isValid() ? datatext::dateText(lastUpdate) : m_sLastUpdate);
        if (!writeRegistryValuesIfChanged(regkeys::Preference, values))
            throw RuntimeError(75, QStringLiteral("clsPreference"),
                               QStringLiteral("Path/File access error: the preferences cannot be stored") +
                                   settingsStoreFailureReason());
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("clsPreference_SaveSettings: ") + e.description + kCrLf + trace + kCrLf +
                 QStringLiteral("SaveSettings End"));
        showMessage(QStringLiteral("SaveSetting Preference"), e.description, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    return true;
}
