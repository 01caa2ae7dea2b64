#include "clsAccount.h"

#include "DataText.h"
#include "modCommon.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/SafeFileComponent.h"
#include "platform/SecretProtection.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {
const QString kLogin = QStringLiteral("Login Detail");
const QString kROL = QStringLiteral("ROL");
const QString kReport = QStringLiteral("Report Format");

// "True", "False" in any case, or a number; a missing, empty or unreadable value is false, so
// that one damaged account file cannot stop the scheduler for every account.
bool readBoolean(const QString &path, const QString &key)
{
    const QString text = GetIniValue(path, kLogin, key).trimmed();
    if (text.isEmpty() || text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (datatext::isNumberText(text))
        return datatext::numberValue(text) != 0;
    WriteLog(QStringLiteral("clsAccount_GetSettings error: Type mismatch in \"") + key +
             QStringLiteral("\", read as False"));
    return false;
}

float readFloat(const QString &path, const QString &section, const QString &key)
{
    const double value = datatext::leadingNumber(GetIniValue(path, section, key));
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return 0;
    return float(value);
}

// The account file lies in the account folder beside the keyword files and the competitor list;
// an account named like one of them would have its file written over by the other (in any letter
// case, for folders on file systems that ignore it).
bool namesAnotherFileOfItsFolder(const QString &accountName)
{
    for (const QLatin1StringView taken :
         {QLatin1StringView("Keywords"), QLatin1StringView("KeywordsSetting"), QLatin1StringView("URLs")}) {
        if (accountName.compare(taken, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

const QStringList &clsAccount::monthKeys()
{
    static const QStringList keys = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                     QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                     QStringLiteral("July"),    QStringLiteral("Augest"),   QStringLiteral("September"),
                                     QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return keys;
}

QString clsAccount::monthRow(int month) const
{
    return month >= 1 && month <= 12 ? m_sMonths[month - 1] : QString();
}

void clsAccount::setMonthRow(int month, const QString &value)
{
    if (month >= 1 && month <= 12)
        m_sMonths[month - 1] = value;
}

QString clsAccount::accountFilePath() const
{
    if (!safeFileComponent(m_sEngine) || !safeFileComponent(m_sAccountName) ||
        namesAnotherFileOfItsFolder(m_sAccountName))
        return {};
    return AppPaths::current().programFolder() + QStringLiteral("Accounts/") + m_sEngine + QLatin1Char('/') +
           m_sAccountName + QLatin1Char('/') + m_sAccountName + QStringLiteral(".dat");
}

void clsAccount::GetSettings()
{
    const QString path = accountFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_sUserName = GetIniValue(path, kLogin, QStringLiteral("UserName"));
    m_sPassword = secrets::unprotectSecret(GetIniValue(path, kLogin, QStringLiteral("Password")));
    m_sAccountID = GetIniValue(path, kLogin, QStringLiteral("AccountID"));
    m_fMaxBid = readFloat(path, kLogin, QStringLiteral("MaxBid"));
    m_fMinBid = readFloat(path, kLogin, QStringLiteral("MinBid"));
    m_bSchedulerEnable = readBoolean(path, QStringLiteral("SchedlerEnable"));
    m_fHours = readFloat(path, kLogin, QStringLiteral("Hours"));
    m_sURL = GetIniValue(path, kLogin, QStringLiteral("URL"));
    m_sBalance = GetIniValue(path, kROL, QStringLiteral("Balance"));
    for (int i = 0; i < 12; ++i)
        m_sMonths[i] = GetIniValue(path, kROL, monthKeys().at(i));
    const QDateTime lastLookup = datatext::readDateTime(GetIniValue(path, kLogin, QStringLiteral("LastLookUp")));
    m_dtLastLookup = lastLookup.isValid() ? lastLookup : Clock::current().now();
    m_bSentReport = readBoolean(path, QStringLiteral("SentReport"));
    const double format =
        std::nearbyint(datatext::leadingNumber(GetIniValue(path, kReport, QStringLiteral("Reportformat"))));
    m_lReportFormat = std::fabs(format) <= double(std::numeric_limits<qint32>::max()) ? qint32(format) : 0;
}

bool clsAccount::SaveSettings(QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString path = accountFilePath();
    if (path.isEmpty())
        return fail(QStringLiteral("Bad file name or number: the engine or account name cannot be a file name"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("Path/File access error: cannot make the account folder"));

    // A protected value that already holds this password is kept: a fresh protection would
    // differ in every byte.
    QString password = GetIniValue(path, kLogin, QStringLiteral("PassWord"));
    if (!secrets::isProtected(password) || secrets::unprotectSecret(password) != m_sPassword) {
        password = secrets::protectSecret(m_sPassword);
        // Without the per-user key the password can be stored neither protected nor in clear:
        // nothing is written, so the stored one is not replaced by an empty value.
        if (password.isEmpty() && !m_sPassword.isEmpty())
            return fail(QStringLiteral("Permission denied: the password cannot be stored protected"));
    }
    // One replacement of the file for every key: a failure or a crash never leaves old and new
    // keys mixed.
    QList<ini::Entry> entries = {
        {kLogin, QStringLiteral("UserName"), m_sUserName},
        {kLogin, QStringLiteral("PassWord"), password},
        {kLogin, QStringLiteral("AccountID"), m_sAccountID},
        {kLogin, QStringLiteral("MaxBid"), datatext::floatText(m_fMaxBid)},
        {kLogin, QStringLiteral("MinBid"), datatext::floatText(m_fMinBid)},
        {kLogin, QStringLiteral("SchedlerEnable"), booleanText(m_bSchedulerEnable)},
        {kLogin, QStringLiteral("Hours"), datatext::floatText(m_fHours)},
        {kLogin, QStringLiteral("LastLookup"), datatext::dateTimeText(m_dtLastLookup)},
        {kLogin, QStringLiteral("SentReport"), booleanText(m_bSentReport)},
        {kLogin, QStringLiteral("URL"), m_sURL},
    };
    for (int i = 0; i < 12; ++i)
        entries.append({kROL, monthKeys().at(i), m_sMonths[i]});
    entries.append({kROL, QStringLiteral("Balance"), m_sBalance});
    entries.append({kReport, QStringLiteral("Reportformat"), QString::number(m_lReportFormat)});
    return ini::write(path, entries, true) ||
           fail(QStringLiteral("Path/File access error: a key of the account file could not be written"));
}

bool clsAccount::SaveLastLookupTime() const
{
    const QString path = accountFilePath();
    // A file of one key would stand in for an account that was deleted or renamed meanwhile.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return ini::write(path, kLogin, QStringLiteral("LastLookup"), datatext::dateTimeText(m_dtLastLookup), true);
}

bool clsAccount::SaveBalance() const
{
    const QString path = accountFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return ini::write(path, kROL, QStringLiteral("Balance"), m_sBalance, true);
}
