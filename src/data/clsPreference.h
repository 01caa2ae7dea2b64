#pragma once

#include "SettingKeys.h"
#include "platform/TextFit.h"

#include <QString>
#include <QVariant>

#include <optional>

// The user's settings, string values under the registry key Preference. Each user makes its
// own instance, calls GetSettings, reads or changes members and calls SaveSettings. Loading
// also keeps "Version" and "Location" under the key Version current.
class clsPreference final
{
public:
    QString Proxy() const { return m_sProxy; }
    void setProxy(const QString &value) { m_sProxy = value; }
    QString TimeOut() const { return m_sTimeOut; }
    void setTimeOut(const QString &value) { m_sTimeOut = value; }
    // The seconds a TimeOut text names, for the configuration dialog that stores them and every
    // request that waits them alike: a number as the dialog's check reads it (blanks around it,
    // "45.0", "45,0" where the user's locale writes it so, "1e2"), whole, from 0 (no time-out)
    // to 2^53, above which a number is no longer read to the second; none for any other text.
    static std::optional<qint64> timeOutSeconds(const QString &text);
    QString ConfirmConnection() const { return m_sConfirmConnection; }
    void setConfirmConnection(const QString &value) { m_sConfirmConnection = value; }
    QString Port() const { return m_sPort; }
    void setPort(const QString &value) { m_sPort = value; }
    QString HTTPUserName() const { return m_sHTTPUserName; }
    void setHTTPUserName(const QString &value) { m_sHTTPUserName = value; }
    // The plain password; stored protected under "Auth_Password".
    QString HTTPPassword() const { return m_sHTTPPassword; }
    void setHTTPPassword(const QString &value) { m_sHTTPPassword = value; }
    QString SMTPServer() const { return m_sSMTPServer; }
    void setSMTPServer(const QString &value) { m_sSMTPServer = value; }
    QString SMTPPort() const { return m_sSMTPPort; }
    void setSMTPPort(const QString &value) { m_sSMTPPort = value; }
    // The port an SMTPPort text names, for the configuration dialog that stores it and the report
    // mail that uses it alike: a number as the dialog's check reads it (blanks around it, "2525.0"),
    // whole, from 0 to 65535; none for any other text. 0 stands for 25 in the mail sender.
    static std::optional<quint16> smtpPortNumber(const QString &text);
    QString ReporterName() const { return m_sReporterName; }
    void setReporterName(const QString &value) { m_sReporterName = value; }
    QString CompanyName() const { return m_sCompanyName; }
    void setCompanyName(const QString &value) { m_sCompanyName = value; }
    QString Email() const { return m_sEmail; }
    void setEmail(const QString &value) { m_sEmail = value; }
    QString LogoURL() const { return m_sLogoURL; }
    void setLogoURL(const QString &value) { m_sLogoURL = value; }
    QString WebSite() const { return m_sWebSite; }
    void setWebSite(const QString &value) { m_sWebSite = value; }
    QString LogoPosition() const { return m_sLogoPosition; }
    void setLogoPosition(const QString &value) { m_sLogoPosition = value; }
    // 1 direct, 2 through the proxy, 0 the dialog's "Default" (saved as 1 by the dialogs).
    qint16 AccessType() const { return m_iAccessType; }
    void setAccessType(qint16 value) { m_iAccessType = value; }
    qint16 Authentication() const { return m_iAuthentication; }
    void setAuthentication(qint16 value) { m_iAuthentication = value; }
    bool SchedulerEnable() const { return m_bSchedulerEnable; }
    void setSchedulerEnable(bool value) { m_bSchedulerEnable = value; }
    // Exchanged as variants: UpdateEngineData converts what it is given to a 16-bit integer,
    // LastUpdate to text (a date becomes "yyyy-MM-dd").
    QVariant UpdateEngineData() const { return QVariant::fromValue<qint16>(m_iUpdateEngineData); }
    void setUpdateEngineData(const QVariant &value);
    QVariant LastUpdate() const { return m_sLastUpdate; }
    void setLastUpdate(const QVariant &value);
    // The date of LastUpdate, read as the program writes it or in older forms; invalid when
    // it is no date.
    QDate lastUpdateDate() const;

    // False when a stored value could not be converted (message box and log line shown).
    bool GetSettings();
    // False when a value could not be written (log line and message box shown).
    bool SaveSettings();

    QString MaxListing() const { return m_sMaxListing; }
    void setMaxListing(const QString &value) { m_sMaxListing = value; }

    // Whether a text stored as the value of `key` reads back as it stands: the settings store gives
    // back at most 1023 characters, and the password is stored protected, longer than typed.
    static TextFit textFit(preferencekeys::Key key, const QString &text);

    // The running version, "major.minor.revision" without leading zeros.
    static QString versionText();
    // Stores the running version and this installation's program folder under the key Version
    // where they differ; writes nothing while that key is missing.
    static void keepVersionCurrent();

private:
    QString m_sProxy;
    QString m_sTimeOut;
    QString m_sConfirmConnection;
    QString m_sPort;
    QString m_sHTTPUserName;
    QString m_sHTTPPassword;
    QString m_sSMTPServer;
    QString m_sSMTPPort;
    QString m_sReporterName;
    QString m_sCompanyName;
    QString m_sEmail;
    QString m_sLogoURL;
    QString m_sWebSite;
    QString m_sLogoPosition;
    qint16 m_iAccessType = 0;
    qint16 m_iAuthentication = 0;
    bool m_bSchedulerEnable = false;
    qint16 m_iUpdateEngineData = 0;
    QString m_sLastUpdate;
    QString m_sMaxListing;
};
