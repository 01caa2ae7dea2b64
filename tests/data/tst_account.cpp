/*
 * These tests check how clsAccount saves its account file and reads it back. A save writes three
 * sections of CRLF lines in a fixed key order, with the password protected under a "CVP1:" prefix.
 * Loading matches keys regardless of letter case and accepts legacy plain passwords, several date
 * forms, loose numbers and booleans. SaveLastLookupTime and SaveBalance each rewrite one key of
 * the existing file and create none, and repeated failures of each are reported as news once per
 * spell. Failed saves leave the file byte for byte, refused names create no folder, and init
 * installs a mock clock so that dates which cannot be read fall back to kNow.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "FileSystemFaults.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/clsAccount.h"
#include "platform/SecretProtection.h"

#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {
// This is the mock clock's current time. An empty or unreadable LastLookup loads as this value.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));

// The engine and account name decide accountFilePath. A fresh record from named() with the same
// two values addresses the same file, which is how tests read back what another record saved.
clsAccount named(const QString &engine = QStringLiteral("FindWhat"), const QString &name = QStringLiteral("Shop"))
{
    clsAccount a;
    a.setEngine(engine);
    a.setAccountName(name);
    return a;
}

// Every member is set away from its default, so a round trip that dropped any member would show.
// The password holds ';', '=' and a non-ASCII pound sign.
clsAccount filled()
{
    clsAccount a = named();
    a.setUserName(QStringLiteral("bob"));
    a.setPassword(QStringLiteral("s3cr;t=\u00a3"));
    a.setAccountID(QStringLiteral("42"));
    a.setMaxBid(0.5f);
    a.setMinBid(0.1f);
    a.setSchedulerEnable(true);
    a.setHours(2.5f);
    a.setLastLookup(QDateTime(QDate(2026, 12, 1), QTime(17, 30, 5)));
    a.setSentReport(false);
    a.setURL(QStringLiteral("www.shop.example"));
    for (int m = 1; m <= 12; ++m)
        a.setMonthRow(m, QStringLiteral("%1;10;0.5;20;2").arg(m * 100));
    // The saved file shows "Augest=;;;;" rather than month 8's generated row, so this call
    // replaces what setMonthRow(8) set.
    a.setAugest(QStringLiteral(";;;;"));
    a.setBalance(QStringLiteral("Balance: $12.00"));
    a.setReportFormat(1);
    return a;
}

// Members are flattened to strings so that QCOMPARE names the one that differs. Floats pass
// through double, and the month rows follow the fixed members.
QStringList membersOf(const clsAccount &a)
{
    QStringList out{QString::number(a.ReportFormat()),
                    a.URL(),
                    a.UserName(),
                    a.Password(),
                    a.AccountID(),
                    QString::number(double(a.MaxBid())),
                    QString::number(double(a.MinBid())),
                    a.LastLookup().toString(Qt::ISODate),
                    a.SchedulerEnable() ? "True" : "False",
                    QString::number(double(a.Hours())),
                    a.SentReport() ? "True" : "False",
                    a.Balance()};
    for (int m = 1; m <= 12; ++m)
        out.append(a.monthRow(m));
    return out;
}

// QVERIFY inside this void helper returns only from the helper on failure. The calling test
// continues, so a failed write shows up at the test's own checks.
void writeAccountFile(const clsAccount &a, const QByteArray &bytes)
{
    QVERIFY(writeFileBytes(a.accountFilePath(), bytes));
}

// This writes the bytes into the file of a named() record, then loads it with GetSettings.
clsAccount loadedFrom(const QByteArray &bytes)
{
    clsAccount a = named();
    writeAccountFile(a, bytes);
    a.GetSettings();
    return a;
}
} // namespace

class tst_account : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setCurrent(&m_clock); }
    void cleanup()
    {
        Clock::setCurrent(nullptr);
        // Some tests change the default locale, so it is reset to C after each test to keep number
        // and date parsing in later tests unaffected.
        QLocale::setDefault(QLocale::c());
    }

    void saveWritesSectionsAndKeysInOrder()
    {
        TestEnvironment env;
        const clsAccount a = filled();
        QVERIFY(a.SaveSettings());
        QString text = QString::fromLatin1(readFileBytes(a.accountFilePath()));
        // The protected password differs between runs. The test checks that it unprotects to the
        // same password, then swaps it for a fixed placeholder so the rest of the file can be
        // compared exactly.
        const QRegularExpression password(QStringLiteral("PassWord=(CVP1:[^\r]+)\r"));
        const QRegularExpressionMatch match = password.match(text);
        QVERIFY(match.hasMatch());
        QCOMPARE(secrets::unprotectSecret(match.captured(1)), a.Password());
        text.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("<protected>"));
        // Key names must be written exactly as shown, "SchedlerEnable" and "Augest" included,
        // because these are the keys the loader looks for.
        QCOMPARE(text, QStringLiteral("[Login Detail]\r\n"
                                      "UserName=bob\r\n"
                                      "PassWord=<protected>\r\n"
                                      "AccountID=42\r\n"
                                      "MaxBid=0.5\r\n"
                                      "MinBid=0.1\r\n"
                                      "SchedlerEnable=True\r\n"
                                      "Hours=2.5\r\n"
                                      "LastLookup=2026-12-01 17:30:05\r\n"
                                      "SentReport=False\r\n"
                                      "URL=www.shop.example\r\n"
                                      "[ROL]\r\n"
                                      "January=100;10;0.5;20;2\r\n"
                                      "February=200;10;0.5;20;2\r\n"
                                      "March=300;10;0.5;20;2\r\n"
                                      "April=400;10;0.5;20;2\r\n"
                                      "May=500;10;0.5;20;2\r\n"
                                      "June=600;10;0.5;20;2\r\n"
                                      "July=700;10;0.5;20;2\r\n"
                                      "Augest=;;;;\r\n"
                                      "September=900;10;0.5;20;2\r\n"
                                      "October=1000;10;0.5;20;2\r\n"
                                      "November=1100;10;0.5;20;2\r\n"
                                      "December=1200;10;0.5;20;2\r\n"
                                      "Balance=Balance: $12.00\r\n"
                                      "[Report Format]\r\n"
                                      "Reportformat=1\r\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addRow("C") << "C";
        QTest::addRow("de_DE") << "de_DE";
        QTest::addRow("en_US") << "en_US";
    }
    void roundTrip()
    {
        QFETCH(QString, locale);
        // Under de_DE the locale's decimal separator is a comma. The saved floats must still load
        // as the same values, so saving and loading cannot follow the default locale.
        QLocale::setDefault(QLocale(locale));
        TestEnvironment env;
        const clsAccount saved = filled();
        QVERIFY(saved.SaveSettings());
        clsAccount loaded = named();
        loaded.GetSettings();
        QCOMPARE(membersOf(loaded), membersOf(saved));
        QCOMPARE(loaded.MaxBid(), 0.5f);
        // A second save of an unchanged record leaves the file as it was.
        const QByteArray first = readFileBytes(saved.accountFilePath());
        QVERIFY(loaded.SaveSettings());
        // Saving the loaded record must reproduce the first file byte for byte, the password's
        // protected form included.
        QCOMPARE(readFileBytes(saved.accountFilePath()), first);
    }

    void missingFileChangesNothing()
    {
        TestEnvironment env;
        clsAccount a = filled();
        const QStringList before = membersOf(a);
        // With no file, GetSettings must keep every member and log nothing.
        a.GetSettings();
        QCOMPARE(membersOf(a), before);
        QVERIFY(env.errorLog().isEmpty());
    }

    void keysWithoutRegardToCaseAndLegacyPassword()
    {
        TestEnvironment env;
        // Section and key names in any letter case are matched. A password without the protected
        // prefix is taken as plain text.
        clsAccount a =
            loadedFrom("[login detail]\r\nusername=bob\r\npassword=plain old\r\nLASTLOOKUP=2026-11-30 08:00:00"
                       "\r\nSCHEDLERENABLE=true\r\n[rol]\r\naugest=1;2;3;4;5\r\n");
        QCOMPARE(a.UserName(), QStringLiteral("bob"));
        QCOMPARE(a.Password(), QStringLiteral("plain old"));
        QCOMPARE(a.LastLookup(), QDateTime(QDate(2026, 11, 30), QTime(8, 0)));
        QVERIFY(a.SchedulerEnable());
        QCOMPARE(a.Augest(), QStringLiteral("1;2;3;4;5"));

        QVERIFY(a.SaveSettings());
        const QByteArray bytes = readFileBytes(a.accountFilePath());
        // After a save, the plain password no longer appears in the file, yet a fresh load still
        // yields it.
        QVERIFY(!bytes.contains("plain old"));
        clsAccount again = named();
        again.GetSettings();
        QCOMPARE(again.Password(), QStringLiteral("plain old"));
    }

    void lastLookupForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t(QDate(2026, 3, 4), QTime(17, 5, 6));
        QTest::addRow("fixed form") << "C" << QByteArray("2026-03-04 17:05:06") << t;
        // The older month/day/year form is accepted with a 12-hour time or with no time at all; no
        // time loads as midnight.
        QTest::addRow("older installation") << "C" << QByteArray("3/4/2026 5:05:06 PM") << t;
        QTest::addRow("older installation, midnight")
            << "C" << QByteArray("3/4/2026") << QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        // Under de_DE the locale's short day.month.year form with hours and minutes is read, with
        // seconds at 0.
        QTest::addRow("German locale") << "de_DE" << QByteArray("04.03.26 17:05")
                                       << QDateTime(QDate(2026, 3, 4), QTime(17, 5));
        // Empty or undatable text falls back to the mock clock's time.
        QTest::addRow("empty") << "C" << QByteArray() << kNow;
        QTest::addRow("no date") << "C" << QByteArray("soon") << kNow;
    }
    void lastLookupForms()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, expected);
        QLocale::setDefault(QLocale(locale));
        TestEnvironment env;
        QCOMPARE(loadedFrom("[Login Detail]\r\nLastLookup=" + text + "\r\n").LastLookup(), expected);
    }

    void numbers_data()
    {
        QTest::addColumn<QByteArray>("maxBid");
        QTest::addColumn<float>("expected");
        QTest::addRow("0.5") << QByteArray("0.5") << 0.5f;
        // Only the leading number counts: "1.5abc" gives 1.5, "abc" and empty give 0. "1,5" stops
        // at the comma and gives 1, whatever the locale.
        QTest::addRow("followed by letters") << QByteArray("1.5abc") << 1.5f;
        QTest::addRow("letters only") << QByteArray("abc") << 0.0f;
        QTest::addRow("empty") << QByteArray() << 0.0f;
        QTest::addRow("comma is no decimal point") << QByteArray("1,5") << 1.0f;
    }
    void numbers()
    {
        QFETCH(QByteArray, maxBid);
        QFETCH(float, expected);
        TestEnvironment env;
        QCOMPARE(loadedFrom("[Login Detail]\r\nMaxBid=" + maxBid + "\r\n").MaxBid(), expected);
    }

    void reportFormat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        QTest::addRow("1") << QByteArray("1") << 1;
        // Halves round to the even integer: 2.5 gives 2 and 3.5 gives 4. A missing key gives 0.
        QTest::addRow("2.5 to even") << QByteArray("2.5") << 2;
        QTest::addRow("3.5 to even") << QByteArray("3.5") << 4;
        QTest::addRow("missing") << QByteArray() << 0;
    }
    void reportFormat()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        TestEnvironment env;
        QCOMPARE(loadedFrom("[Report Format]\r\nReportformat=" + text + "\r\n").ReportFormat(), expected);
    }

    void booleans_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("logged");
        // "True" and "false" match in any letter case, a nonzero number such as -1 means true, and
        // "0" or empty means false. Only text that is neither is logged, once for each of the two
        // keys.
        QTest::addRow("True") << QByteArray("True") << true << false;
        QTest::addRow("false in small letters") << QByteArray("false") << false << false;
        QTest::addRow("number") << QByteArray("-1") << true << false;
        QTest::addRow("zero") << QByteArray("0") << false << false;
        QTest::addRow("empty") << QByteArray() << false << false;
        QTest::addRow("unreadable") << QByteArray("maybe") << false << true;
    }
    void booleans()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        QFETCH(bool, logged);
        TestEnvironment env;
        // Hours and December come after the two switches, so reading them proves that a bad switch
        // does not stop the load.
        const clsAccount a = loadedFrom("[Login Detail]\r\nSchedlerEnable=" + text + "\r\nSentReport=" + text +
                                        "\r\nHours=3\r\n[ROL]\r\nDecember=d\r\n");
        QCOMPARE(a.SchedulerEnable(), expected);
        QCOMPARE(a.SentReport(), expected);
        // The rest of the file is read all the same.
        QCOMPARE(a.Hours(), 3.0f);
        QCOMPARE(a.December(), QStringLiteral("d"));
        const QStringList log = env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(log.size(), logged ? 2 : 0);
        if (logged)
            QVERIFY(log[0].startsWith(QStringLiteral("clsAccount_GetSettings error: ")));
    }

    void missingSwitchesReadAsOff()
    {
        TestEnvironment env;
        clsAccount a = named();
        a.setSchedulerEnable(true);
        a.setSentReport(true);
        // A file that lacks the switch keys turns both switches off. A missing file, by contrast,
        // changes nothing.
        writeAccountFile(a, "[Login Detail]\r\nUserName=x\r\n");
        a.GetSettings();
        QVERIFY(!a.SchedulerEnable());
        QVERIFY(!a.SentReport());
    }

    void saveLastLookupTimeTouchesOneKey()
    {
        TestEnvironment env;
        clsAccount a = filled();
        QVERIFY(a.SaveSettings());
        const QByteArray before = readFileBytes(a.accountFilePath());
        a.setLastLookup(QDateTime(QDate(2026, 12, 14), QTime(10, 11, 12)));
        // The changed user name must not reach the file. Only the LastLookup line may differ.
        a.setUserName(QStringLiteral("changed"));
        QVERIFY(a.SaveLastLookupTime());
        QByteArray expected = before;
        expected.replace("LastLookup=2026-12-01 17:30:05", "LastLookup=2026-12-14 10:11:12");
        QCOMPARE(readFileBytes(a.accountFilePath()), expected);

        // An account whose folder does not exist cannot be stamped, and the failed call must not
        // create the folder.
        clsAccount noFolder = named(QStringLiteral("FindWhat"), QStringLiteral("Other"));
        QVERIFY(!noFolder.SaveLastLookupTime());
        QVERIFY(!QFileInfo::exists(QFileInfo(noFolder.accountFilePath()).absolutePath()));
    }

    // A run saves only what it changed into the file as it stands: the balance and the last
    // look-up; a record it read earlier changes no other key. Neither makes a file of one key.
    void aRunsSavesTouchOneKeyEach()
    {
        TestEnvironment env;
        clsAccount atTick = filled();
        QVERIFY(atTick.SaveSettings());
        // The copy plays a dialog that saved other changes after atTick loaded. atTick's later
        // SaveBalance must not write back its stale MaxBid or scheduler switch.
        clsAccount dialog = atTick;
        dialog.setMaxBid(0.25f);
        dialog.setSchedulerEnable(false);
        QVERIFY(dialog.SaveSettings());
        const QByteArray saved = readFileBytes(atTick.accountFilePath());

        atTick.setBalance(QStringLiteral("Balance: $12.50"));
        QVERIFY(atTick.SaveBalance());
        QByteArray expected = saved;
        expected.replace("Balance=Balance: $12.00", "Balance=Balance: $12.50");
        QCOMPARE(readFileBytes(atTick.accountFilePath()), expected);
        clsAccount back = named();
        back.GetSettings();
        QCOMPARE(back.MaxBid(), 0.25f);
        QVERIFY(!back.SchedulerEnable());
        QCOMPARE(back.Balance(), QStringLiteral("Balance: $12.50"));

        clsAccount gone = named(QStringLiteral("FindWhat"), QStringLiteral("Gone"));
        // The folder exists but the file does not, so both one-key saves fail instead of creating
        // a file holding a single key.
        QVERIFY(QDir().mkpath(QFileInfo(gone.accountFilePath()).absolutePath()));
        gone.setBalance(QStringLiteral("Balance: $1.00"));
        QVERIFY(!gone.SaveBalance());
        QVERIFY(!gone.SaveLastLookupTime());
        QVERIFY(!QFileInfo::exists(gone.accountFilePath()));
    }

    // Ticks and runs write the last-run stamp and the balance again and again, each from a record of
    // its own. A failure is news (and logged) once in a spell: the first, one for another reason,
    // and the first after a write that worked. The stamp and the balance are two writes, each with
    // its own spell.
    void aRepeatedWriteFailureIsNewsOncePerSpell_data()
    {
        QTest::addColumn<bool>("stamp"); // else the balance
        QTest::addRow("the last-run stamp") << true;
        QTest::addRow("the balance") << false;
    }
    void aRepeatedWriteFailureIsNewsOncePerSpell()
    {
        QFETCH(bool, stamp);
        TestEnvironment env;
        QVERIFY(filled().SaveSettings());
        const QString folder = QFileInfo(named().accountFilePath()).absolutePath();
        struct Outcome
        {
            bool written;
            bool news;
            QString why;
        };
        // Each call builds a fresh record. asTheOther flips which save runs: stamp != asTheOther
        // picks SaveLastLookupTime, otherwise SaveBalance.
        const auto write = [stamp](bool asTheOther = false) {
            clsAccount record = named();
            record.setLastLookup(kNow);
            record.setBalance(QStringLiteral("Balance: $3.00"));
            Outcome outcome{false, false, {}};
            outcome.written = stamp != asTheOther ? record.SaveLastLookupTime(&outcome.why, &outcome.news)
                                                  : record.SaveBalance(&outcome.why, &outcome.news);
            return outcome;
        };
        // The expected reasons are the system's own texts for a read-only filesystem and a full
        // disk.
        const QString readOnly = QString::fromLocal8Bit(std::strerror(EROFS));
        const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
        const auto check = [](const Outcome &outcome, bool news, const QString &why) {
            return !outcome.written && outcome.news == news && outcome.why == why;
        };

        // The read-only fault is held in an optional so that reset() can end it part-way through
        // the sequence.
        auto folderFault = std::make_optional<ReadOnlyFolder>(folder);
        QVERIFY(check(write(), true, readOnly));
        QVERIFY(check(write(), false, readOnly));
        QVERIFY(check(write(true), true, readOnly)); // the other write's first failure
        // The first write's failure is not news again after the other write failed, because each
        // write keeps its own spell.
        QVERIFY(check(write(), false, readOnly));
        folderFault.reset();
        {
            FullDisk disk;
            // The same write failing for a new reason (full disk instead of read-only) counts as
            // news once more.
            QVERIFY(check(write(), true, full));
            QVERIFY(check(write(), false, full));
        }
        // A successful write ends the spell, so the next full-disk failure is news again.
        QVERIFY(write().written);
        FullDisk disk;
        QVERIFY(check(write(), true, full));
        QVERIFY(check(write(), false, full));
    }

    // The account file holds a protected password: only its owner reads it.
    void theAccountFileIsPrivate()
    {
        TestEnvironment env;
        clsAccount a = filled();
        QVERIFY(a.SaveSettings());
        const QFile::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QFile::Permissions others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // Only owner read and write may be set among these bits, after a full save and again after
        // the two one-key saves.
        QCOMPARE(QFile(a.accountFilePath()).permissions() & (owner | others), owner);
        QVERIFY(a.SaveBalance());
        QVERIFY(a.SaveLastLookupTime());
        QCOMPARE(QFile(a.accountFilePath()).permissions() & (owner | others), owner);
    }

    void refusedNameCannotBeSaved_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::addRow("account with a slash") << "FindWhat"
                                              << "a/b";
        QTest::addRow("account of dots") << "FindWhat"
                                         << "..";
        QTest::addRow("engine with a colon") << "C:"
                                             << "shop";
        QTest::addRow("empty account") << "FindWhat"
                                       << "";
        // These account files would be the account folder's keyword or competitor files.
        QTest::addRow("account named like the lookup file") << "FindWhat"
                                                            << "Keywords";
        QTest::addRow("account named like the settings file") << "FindWhat"
                                                              << "KeywordsSetting";
        QTest::addRow("account named like the competitor list") << "FindWhat"
                                                                << "URLs";
        QTest::addRow("the same in other letter case") << "FindWhat"
                                                       << "keywords";
    }
    void refusedNameCannotBeSaved()
    {
        QFETCH(QString, engine);
        QFETCH(QString, account);
        TestEnvironment env;
        clsAccount a = named(engine, account);
        QString error;
        QVERIFY(!a.SaveSettings(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!a.SaveLastLookupTime());
        // A refused name must not create even the Accounts folder.
        QVERIFY(!QFileInfo::exists(env.paths().programFolder() + QStringLiteral("Accounts")));
    }

    void failedSaveLeavesTheFile()
    {
        TestEnvironment env;
        clsAccount a = filled();
        QVERIFY(a.SaveSettings());
        const QByteArray before = readFileBytes(a.accountFilePath());
        a.setURL(QString(300, QLatin1Char('u')));
        QString error;
        {
            // The limit is the current file size, so the longer URL cannot be written and the save
            // fails.
            FileSizeLimit limit(before.size());
            QVERIFY(!a.SaveSettings(&error));
        }
        QCOMPARE(readFileBytes(a.accountFilePath()), before);
        // What the account dialog shows names the system's reason.
        QCOMPARE(error, QStringLiteral("Path/File access error: a key of the account file could not be written: ") +
                            QString::fromLocal8Bit(std::strerror(EFBIG)));
    }

    void failedSaveWritesNoKey()
    {
        // The first key grows the file within the limit, a later one past it: the save stores
        // both or neither, never the first alone.
        TestEnvironment env;
        clsAccount a = filled();
        QVERIFY(a.SaveSettings());
        const QByteArray before = readFileBytes(a.accountFilePath());
        a.setUserName(a.UserName() + QStringLiteral("-renamed"));
        a.setURL(QString(300, QLatin1Char('u')));
        {
            // The user name grows by eight characters, within the 20-byte margin, while the
            // 300-character URL goes past it.
            FileSizeLimit limit(before.size() + 20);
            QVERIFY(!a.SaveSettings());
        }
        QCOMPARE(readFileBytes(a.accountFilePath()), before);
    }

    void folderWhereTheFileShouldBe()
    {
        TestEnvironment env;
        const clsAccount a = filled();
        // A directory sitting at the file's path must make the save fail and be left in place.
        QVERIFY(QDir().mkpath(a.accountFilePath()));
        QString error;
        QVERIFY(!a.SaveSettings(&error));
        QVERIFY(QFileInfo(a.accountFilePath()).isDir());
    }

    // Without the per-user key a password cannot be stored protected: the save fails and the
    // stored value (here a legacy plain one) stays as it was, rather than becoming empty.
    void passwordThatCannotBeProtected()
    {
        TestEnvironment env;
        clsAccount a = loadedFrom("[Login Detail]\r\nUserName=bob\r\nPassWord=old plain\r\n");
        QCOMPARE(a.Password(), QStringLiteral("old plain"));
        const QByteArray before = readFileBytes(a.accountFilePath());
        // Replacing the key file with a directory leaves the per-user key unavailable, so no
        // password can be protected.
        QFile::remove(env.paths().secretKeyPath());
        QVERIFY(QDir().mkpath(env.paths().secretKeyPath()));
        // Both an unchanged password and a new one fail the same way. Neither the error nor the
        // log may contain the password text.
        for (const QString &password : {QStringLiteral("old plain"), QStringLiteral("new one")}) {
            a.setPassword(password);
            QString error;
            QVERIFY(!a.SaveSettings(&error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!error.contains(password));
            QCOMPARE(readFileBytes(a.accountFilePath()), before);
        }
        QVERIFY(!env.errorLog().contains(QStringLiteral("old plain")));
        QVERIFY(!env.errorLog().contains(QStringLiteral("new one")));
    }

private:
    // The clock starts at kNow, and init installs it before every test.
    MockClock m_clock{kNow};
};

QTEST_GUILESS_MAIN(tst_account)
#include "tst_account.moc"
