#include "clsAccount.h"

#include "DataText.h"
#include "SaveFailureLog.h"
#include "SettingKeys.h"
#include "modCommon.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/SafeFileComponent.h"
#include "platform/SecretProtection.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <limits>

namespace {
const QString kLogin = QStringLiteral("Login Detail");
const QString kROL = QStringLiteral("ROL");
const QString kReport = QStringLiteral("Report Format");

// The keys of the account file besides the months of [ROL] (clsAccount::monthKeys), spelled as
// the files are written; a missing key reads as "".
enum class AccountKey
{
    UserName,
    PassWord,
    AccountID,
    MaxBid,
    MinBid,
    SchedlerEnable,
    Hours,
    LastLookup,
    SentReport,
    URL,
    Balance,
    Reportformat,
    Count
};
using K = AccountKey;
struct AccountFileKey
{
    const QString &section;
    SettingKey key;
};
const AccountFileKey kKeys[] = {
    {kLogin, {QStringLiteral("UserName"), QString(), SettingType::Text}},
    {kLogin, {QStringLiteral("PassWord"), QString(), SettingType::Secret}},
    {kLogin, {QStringLiteral("AccountID"), QString(), SettingType::Text}},
    {kLogin, {QStringLiteral("MaxBid"), QString(), SettingType::Number}},
    {kLogin, {QStringLiteral("MinBid"), QString(), SettingType::Number}},
    {kLogin, {QStringLiteral("SchedlerEnable"), QString(), SettingType::Boolean}},
    {kLogin, {QStringLiteral("Hours"), QString(), SettingType::Number}},
    {kLogin, {QStringLiteral("LastLookup"), QString(), SettingType::DateTime}},
    {kLogin, {QStringLiteral("SentReport"), QString(), SettingType::Boolean}},
    {kLogin, {QStringLiteral("URL"), QString(), SettingType::Text}},
    {kROL, {QStringLiteral("Balance"), QString(), SettingType::Text}},
    {kReport, {QStringLiteral("Reportformat"), QString(), SettingType::Number}},
};
static_assert(std::size(kKeys) == size_t(K::Count), "one row per key");

const AccountFileKey &row(AccountKey k)
{
    return kKeys[size_t(k)];
}

QString readKey(const QString &path, AccountKey k)
{
    return GetIniValue(path, row(k).section, row(k).key.name);
}

ini::Entry entry(AccountKey k, const QString &value)
{
    return {row(k).section, row(k).key.name, value};
}

bool writeKey(const QString &path, AccountKey k, const QString &value, QString *error)
{
    return ini::write(path, row(k).section, row(k).key.name, value, true, error);
}

// Writes one key into the account file as it stands on disk; makes no folder and no file.
bool writeStoredKey(const QString &path, AccountKey k, const QString &value, QString *error)
{
    // A file of one key would stand in for an account that was deleted or renamed meanwhile.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("the account file is missing");
        return false;
    }
    return writeKey(path, k, value, error);
}

// The reason of the last failure of each write that is made again and again ("<file>|<key>"), for
// as long as it keeps failing.
QHash<QString, QString> &failingWrites()
{
    static QHash<QString, QString> writes;
    return writes;
}

// writeStoredKey for a key that ticks and runs write again and again; `news` as SaveFailureLog
// says for a failure.
bool writeRepeatedKey(const QString &path, AccountKey k, const QString &value, QString *error, bool *news)
{
    const QString write = path + QLatin1Char('|') + row(k).key.name;
    QString why;
    if (writeStoredKey(path, k, value, &why)) {
        failingWrites().remove(write);
        return true;
    }
    const bool isNews = saveFailureIsNews(SaveFailureLog::WhenNew, why, failingWrites()[write]);
    if (news)
        *news = isNews;
    if (error)
        *error = why;
    return false;
}

// "True", "False" in any case, or a number; a missing, empty or unreadable value is false, so
// that one damaged account file cannot stop the scheduler for every account.
bool readBoolean(const QString &path, AccountKey k)
{
    const QString text = readKey(path, k).trimmed();
    if (text.isEmpty())
        return false;
    if (const std::optional<bool> value = datatext::booleanValue(text))
        return *value;
    WriteLog(QStringLiteral("clsAccount_GetSettings error: Type mismatch in \"") + row(k).key.name +
             QStringLiteral("\", read as False"));
    return false;
}

float readFloat(const QString &path, AccountKey k)
{
    const double value = datatext::leadingDecimal(readKey(path, k));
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

TextFit clsAccount::textFit(const QString &text)
{
    return ini::valueFit(text);
}

TextFit clsAccount::passwordFit(const QString &password)
{
    // The protected form is ASCII, and as long for every password of the same length in UTF-8.
    return ini::valueFit(secrets::protectSecret(password));
}

void clsAccount::GetSettings()
{
    const QString path = accountFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_sUserName = readKey(path, K::UserName);
    m_sPassword = secrets::unprotectSecret(readKey(path, K::PassWord));
    m_sAccountID = readKey(path, K::AccountID);
    m_fMaxBid = readFloat(path, K::MaxBid);
    m_fMinBid = readFloat(path, K::MinBid);
    m_bSchedulerEnable = readBoolean(path, K::SchedlerEnable);
    m_fHours = readFloat(path, K::Hours);
    m_sURL = readKey(path, K::URL);
    m_sBalance = readKey(path, K::Balance);
    for (int i = 0; i < 12; ++i)
        m_sMonths[i] = GetIniValue(path, kROL, monthKeys().at(i));
    const QDateTime lastLookup = datatext::readDateTime(readKey(path, K::LastLookup));
    m_dtLastLookup = lastLookup.isValid() ? lastLookup : Clock::current().now();
    m_bSentReport = readBoolean(path, K::SentReport);
    const double format = std::nearbyint(datatext::leadingDecimal(readKey(path, K::Reportformat)));
    m_lReportFormat = std::fabs(format) <= double(std::numeric_limits<qint32>::max()) ? qint32(format) : 0;
}

bool clsAccount::SaveSettings(QString *error) const
{
    auto fail = [this, error](const QString &why) {
        if (error)
            *error = why;
        WriteLog(QStringLiteral("clsAccount_SaveSettings error: ") + why + QStringLiteral(" Engine: ") + m_sEngine +
                 QStringLiteral(" - Account: ") + m_sAccountName);
        return false;
    };
    const QString path = accountFilePath();
    if (path.isEmpty())
        return fail(QStringLiteral("Bad file name or number: the engine or account name cannot be a file name"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("Path/File access error: cannot make the account folder"));

    // A protected value that already holds this password is kept: a fresh protection would
    // differ in every byte.
    QString password = readKey(path, K::PassWord);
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
        entry(K::UserName, m_sUserName),
        entry(K::PassWord, password),
        entry(K::AccountID, m_sAccountID),
        entry(K::MaxBid, datatext::floatText(m_fMaxBid)),
        entry(K::MinBid, datatext::floatText(m_fMinBid)),
        entry(K::SchedlerEnable, booleanText(m_bSchedulerEnable)),
        entry(K::Hours, datatext::floatText(m_fHours)),
        entry(K::LastLookup, datatext::dateTimeText(m_dtLastLookup)),
        entry(K::SentReport, booleanText(m_bSentReport)),
        entry(K::URL, m_sURL),
    };
    for (int i = 0; i < 12; ++i)
        entries.append({kROL, monthKeys().at(i), m_sMonths[i]});
    entries.append(entry(K::Balance, m_sBalance));
    entries.append(entry(K::Reportformat, QString::number(m_lReportFormat)));
    QString why;
    return ini::write(path, entries, true, &why) ||
           fail(QStringLiteral("Path/File access error: a key of the account file could not be written: ") + why);
}

bool clsAccount::SaveLastLookupTime(QString *error, bool *news) const
{
    return writeRepeatedKey(accountFilePath(), K::LastLookup, datatext::dateTimeText(m_dtLastLookup), error, news);
}

bool clsAccount::SaveBalance(QString *error, bool *news) const
{
    return writeRepeatedKey(accountFilePath(), K::Balance, m_sBalance, error, news);
}

bool clsAccount::SaveDialogSettings(const QString &storedName, QString *error)
{
    clsAccount stored;
    stored.setEngine(m_sEngine);
    stored.setAccountName(storedName);
    const QString storedPath = stored.accountFilePath();
    // Only a run writes the balance.
    if (!storedPath.isEmpty() && QFileInfo(storedPath).isFile())
        m_sBalance = readKey(storedPath, K::Balance);
    return SaveSettings(error);
}
