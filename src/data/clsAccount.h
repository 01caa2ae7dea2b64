#pragma once

#include "platform/TextFit.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// One advertiser account on one engine, kept in the account file
// Accounts/<engine>/<account>/<account>.dat (INI sections "Login Detail", "ROL", "Report Format").
class clsAccount final
{
public:
    // 0 HTML, 1 text.
    qint32 ReportFormat() const { return m_lReportFormat; }
    void setReportFormat(qint32 value) { m_lReportFormat = value; }
    QString URL() const { return m_sURL; }
    void setURL(const QString &value) { m_sURL = value; }
    QString Engine() const { return m_sEngine; }
    void setEngine(const QString &value) { m_sEngine = value; }
    QString AccountName() const { return m_sAccountName; }
    void setAccountName(const QString &value) { m_sAccountName = value; }
    QString UserName() const { return m_sUserName; }
    void setUserName(const QString &value) { m_sUserName = value; }
    // The plain password; stored protected under "PassWord".
    QString Password() const { return m_sPassword; }
    void setPassword(const QString &value) { m_sPassword = value; }
    QString AccountID() const { return m_sAccountID; }
    void setAccountID(const QString &value) { m_sAccountID = value; }
    float MaxBid() const { return m_fMaxBid; }
    void setMaxBid(float value) { m_fMaxBid = value; }
    float MinBid() const { return m_fMinBid; }
    void setMinBid(float value) { m_fMinBid = value; }
    QDateTime LastLookup() const { return m_dtLastLookup; }
    void setLastLookup(const QDateTime &value) { m_dtLastLookup = value; }
    bool SchedulerEnable() const { return m_bSchedulerEnable; }
    void setSchedulerEnable(bool value) { m_bSchedulerEnable = value; }
    float Hours() const { return m_fHours; }
    void setHours(float value) { m_fHours = value; }
    bool SentReport() const { return m_bSentReport; }
    void setSentReport(bool value) { m_bSentReport = value; }
    // One return-on-investment row per month: five cells joined by ";", stored unchanged.
    QString January() const { return m_sMonths[0]; }
    void setJanuary(const QString &value) { m_sMonths[0] = value; }
    QString February() const { return m_sMonths[1]; }
    void setFebruary(const QString &value) { m_sMonths[1] = value; }
    QString March() const { return m_sMonths[2]; }
    void setMarch(const QString &value) { m_sMonths[2] = value; }
    QString April() const { return m_sMonths[3]; }
    void setApril(const QString &value) { m_sMonths[3] = value; }
    QString May() const { return m_sMonths[4]; }
    void setMay(const QString &value) { m_sMonths[4] = value; }
    QString June() const { return m_sMonths[5]; }
    void setJune(const QString &value) { m_sMonths[5] = value; }
    QString July() const { return m_sMonths[6]; }
    void setJuly(const QString &value) { m_sMonths[6] = value; }
    QString Augest() const { return m_sMonths[7]; }
    void setAugest(const QString &value) { m_sMonths[7] = value; }
    QString September() const { return m_sMonths[8]; }
    void setSeptember(const QString &value) { m_sMonths[8] = value; }
    QString October() const { return m_sMonths[9]; }
    void setOctober(const QString &value) { m_sMonths[9] = value; }
    QString November() const { return m_sMonths[10]; }
    void setNovember(const QString &value) { m_sMonths[10] = value; }
    QString December() const { return m_sMonths[11]; }
    void setDecember(const QString &value) { m_sMonths[11] = value; }
    // The month rows by number, 1 January to 12 December (for the account dialog's grid).
    QString monthRow(int month) const;
    void setMonthRow(int month, const QString &value);
    QString Balance() const { return m_sBalance; }
    void setBalance(const QString &value) { m_sBalance = value; }

    // Loads the members from the account file when it exists; changes nothing otherwise.
    // A missing or unreadable "SchedlerEnable" or "SentReport" reads as false.
    void GetSettings();
    // Makes the account folders and writes every key. False when a folder cannot be made, the
    // engine or account name cannot be a file name, or a key could not be written; *error says
    // why, and so does the error log.
    bool SaveSettings(QString *error = nullptr) const;
    // Writes only "LastLookup" into the account file as it stands on disk; makes no folder and no
    // file. False when it could not be written, with why in `error` (the caller logs it). Ticks and
    // runs write it again and again, each from a record of their own: `news` says whether a
    // failure is news (SaveFailureLog.h), the first of this write of the file, one for another
    // reason or one after a write of it that worked, and only news is logged.
    bool SaveLastLookupTime(QString *error = nullptr, bool *news = nullptr) const;
    // Writes only "Balance" in the same way: a run saves nothing else of a record that the user
    // may have changed meanwhile in the account dialog.
    bool SaveBalance(QString *error = nullptr, bool *news = nullptr) const;
    // The account dialog's save: the record first takes the balance the account file of
    // `storedName` (the name before a rename) holds on disk now, so a balance a run wrote while the
    // dialog was open stays; then SaveSettings. An account without a file keeps its balance.
    bool SaveDialogSettings(const QString &storedName, QString *error = nullptr);

    // Accounts/<engine>/<account>/<account>.dat in the program folder; "" when a name is refused,
    // or the account is named like another file of its folder (Keywords, KeywordsSetting, URLs).
    QString accountFilePath() const;

    // Whether a text of the login or the URL reads back from the account file as it stands (an INI
    // file in Windows-1252 whose values are read up to 559 characters).
    static TextFit textFit(const QString &text);
    // The same for the password, which is stored protected: the protected form must fit.
    static TextFit passwordFit(const QString &password);

    // The month keys of [ROL] in order ("Augest" for August).
    static const QStringList &monthKeys();

private:
    qint32 m_lReportFormat = 0;
    QString m_sURL;
    QString m_sEngine;
    QString m_sAccountName;
    QString m_sUserName;
    QString m_sPassword;
    QString m_sAccountID;
    float m_fMaxBid = 0;
    float m_fMinBid = 0;
    QDateTime m_dtLastLookup;
    bool m_bSchedulerEnable = false;
    float m_fHours = 0;
    bool m_bSentReport = false;
    QString m_sMonths[12];
    QString m_sBalance;
};
