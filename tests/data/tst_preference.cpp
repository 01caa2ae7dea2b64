/*
 * Tests clsPreference against a temporary registry store and a fake UI, with a mock clock
 * installed for every test so that today is fixed. Values are planted with store() and read back
 * raw with stored(). membersOf() flattens the object's twenty members into strings in one fixed
 * order, which kDefaults and kInitial follow. The tests cover the defaults, a round trip of every
 * member, the upkeep of the version and location values, and saves that write nothing when nothing
 * changed. They also cover the protected proxy password, damaged stored values, and saves that
 * fail part way.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "FileSystemFaults.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "data/clsPreference.h"
#include "platform/RegistryStore.h"
#include "platform/SecretProtection.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {
// Reads a raw value straight from the current store, or "<missing>" when the name or key is
// absent, so a test can tell an empty value from none.
QString stored(const QString &name, const QString &key = regkeys::Preference)
{
    return RegistryStore::current().value(key, name).value_or(QStringLiteral("<missing>"));
}

// Writes one string value, creating its key when needed, to set up what GetSettings will find.
void store(const QString &name, const QString &value, const QString &key = regkeys::Preference)
{
    CreateRegistryKey(HKEY_CURRENT_USER, key);
    SetRegistryValue(HKEY_CURRENT_USER, key, name, REG_SZ, value);
}

// The settings file is replaced whole by every write, so its inode tells whether it was written.
ino_t storeInode()
{
    struct stat st
    {};
    ::stat(QFile::encodeName(RegistryStore::current().filePath()).constData(), &st);
    return st.st_ino;
}

// Lists the members in the order of kDefaults and kInitial; numbers go through QString::number and
// the scheduler flag becomes "True" or "False".
QStringList membersOf(const clsPreference &p)
{
    return {p.Proxy(),
            p.TimeOut(),
            p.ConfirmConnection(),
            p.Port(),
            p.HTTPUserName(),
            p.HTTPPassword(),
            p.SMTPServer(),
            p.SMTPPort(),
            p.ReporterName(),
            p.CompanyName(),
            p.Email(),
            p.LogoURL(),
            p.WebSite(),
            p.LogoPosition(),
            QString::number(p.AccessType()),
            QString::number(p.Authentication()),
            p.SchedulerEnable() ? "True" : "False",
            p.UpdateEngineData().toString(),
            p.LastUpdate().toString(),
            p.MaxListing()};
}

// What GetSettings gives on an empty store: time-out 30, port 8080, SMTP port 25, logo at "Top",
// access type 1, scheduler on, the mock clock's day as last update, and 100 listings.
const QStringList kDefaults{"", "30", "1", "8080", "",  "",  "",     "25", "",           "",
                            "", "",   "",  "Top",  "1", "0", "True", "0",  "2026-12-14", "100"};
// A freshly built object before any load: empty texts, zero numbers and the scheduler off.
const QStringList kInitial{"", "", "", "", "", "", "", "", "", "", "", "", "", "", "0", "0", "False", "0", "", ""};
} // namespace

class tst_preference : public QObject
{
    Q_OBJECT

private slots:
    // Every test reads today from m_clock, and cleanup uninstalls it again after each test.
    void init() { Clock::setCurrent(&m_clock); }
    void cleanup() { Clock::setCurrent(nullptr); }

    void defaultsOnAnEmptyStore()
    {
        TestEnvironment env;
        FakeUi ui;
        clsPreference p;
        // Construction loads nothing: the members hold kInitial until GetSettings runs.
        QCOMPARE(membersOf(p), kInitial);
        QVERIFY(p.GetSettings());
        QCOMPARE(membersOf(p), kDefaults);
        // Loading the defaults writes nothing: neither key is created on an empty store.
        QVERIFY(!RegistryStore::current().keyExists(regkeys::Preference));
        QVERIFY(!RegistryStore::current().keyExists(regkeys::Version));
        QVERIFY(ui.messageBox.shown.isEmpty());
    }

    void roundTrip()
    {
        TestEnvironment env;
        FakeUi ui;
        clsPreference p;
        p.setProxy(QStringLiteral("proxy.example"));
        p.setTimeOut(QStringLiteral("45"));
        p.setConfirmConnection(QStringLiteral("0"));
        p.setPort(QStringLiteral("3128"));
        p.setHTTPUserName(QStringLiteral("user"));
        p.setHTTPPassword(QStringLiteral("pa;ss=\u20ac"));
        p.setSMTPServer(QStringLiteral("mail.example"));
        p.setSMTPPort(QStringLiteral("2525"));
        p.setReporterName(QStringLiteral("Ren\u00e9"));
        p.setCompanyName(QStringLiteral("ACME \u00a3"));
        p.setEmail(QStringLiteral("r@acme.example"));
        p.setLogoURL(QStringLiteral("http://acme.example/logo.png"));
        p.setWebSite(QStringLiteral("www.acme.example"));
        p.setLogoPosition(QStringLiteral("Bottom"));
        p.setAccessType(2);
        p.setAuthentication(1);
        p.setSchedulerEnable(false);
        p.setUpdateEngineData(QStringLiteral("1"));
        p.setLastUpdate(QDate(2026, 12, 1));
        p.setMaxListing(QStringLiteral("50"));
        QVERIFY(p.SaveSettings());
        // The scheduler flag is stored as text under the name "SchedlerEnable", and the date in
        // year-month-day form.
        QCOMPARE(stored(QStringLiteral("SchedlerEnable")), QStringLiteral("False"));
        QCOMPARE(stored(QStringLiteral("LastUpdate")), QStringLiteral("2026-12-01"));
        // The password is stored protected, yet the fresh object below reads back the original
        // characters, including the semicolon, the equals sign and the non-ASCII one.
        QVERIFY(secrets::isProtected(stored(QStringLiteral("Auth_Password"))));

        clsPreference loaded;
        QVERIFY(loaded.GetSettings());
        // Every member of a second, fresh object matches, so each value survives a save and a
        // load.
        QCOMPARE(membersOf(loaded), membersOf(p));
        QCOMPARE(loaded.lastUpdateDate(), QDate(2026, 12, 1));
    }

    void emptyValuesComeBackAsDefaults()
    {
        TestEnvironment env;
        FakeUi ui;
        clsPreference p;
        // Empty values saved for these four are not kept: the load below replaces each with its
        // default.
        p.setPort(QString());
        p.setTimeOut(QString());
        p.setSMTPPort(QString());
        p.setLogoPosition(QString());
        p.setAccessType(1);
        p.setLastUpdate(QStringLiteral("2026-12-14"));
        QVERIFY(p.SaveSettings());
        clsPreference loaded;
        QVERIFY(loaded.GetSettings());
        QCOMPARE(loaded.Port(), QStringLiteral("8080"));
        QCOMPARE(loaded.TimeOut(), QStringLiteral("30"));
        QCOMPARE(loaded.SMTPPort(), QStringLiteral("25"));
        QCOMPARE(loaded.LogoPosition(), QStringLiteral("Top"));
    }

    void versionAndLocationUpkeep()
    {
        TestEnvironment env;
        FakeUi ui;
        store(QStringLiteral("Version"), QStringLiteral("0.9.7"), regkeys::Version);
        clsPreference p;
        QVERIFY(p.GetSettings());
        // Loading while the Version key exists replaces the old version text with the running one.
        QCOMPARE(stored(QStringLiteral("Version"), regkeys::Version), clsPreference::versionText());
        QCOMPARE(clsPreference::versionText(), QStringLiteral("%1.%2.%3")
                                                   .arg(CORVANE_VERSION_MAJOR)
                                                   .arg(CORVANE_VERSION_MINOR)
                                                   .arg(CORVANE_VERSION_PATCH));
        QString folder = env.paths().programFolder();
        // The stored location is the program folder without its trailing separator.
        folder.chop(1);
        QCOMPARE(stored(QStringLiteral("Location"), regkeys::Version), folder);

        // Unchanged values are not written again.
        const ino_t before = storeInode();
        // A load with the values already current leaves the same inode, so the file was not
        // rewritten.
        QVERIFY(clsPreference().GetSettings());
        QCOMPARE(storeInode(), before);
        // A location that no longer matches is written again on the next load.
        store(QStringLiteral("Location"), QStringLiteral("/old/place"), regkeys::Version);
        QVERIFY(clsPreference().GetSettings());
        QCOMPARE(stored(QStringLiteral("Location"), regkeys::Version), folder);
    }

    void unchangedSaveWritesNothing()
    {
        TestEnvironment env;
        FakeUi ui;
        clsPreference p;
        QVERIFY(p.GetSettings());
        p.setHTTPPassword(QStringLiteral("secret"));
        QVERIFY(p.SaveSettings());
        const QString protectedOnce = stored(QStringLiteral("Auth_Password"));
        const ino_t before = storeInode();
        // A second save with nothing changed rewrites nothing, and the protected password text
        // stays byte for byte the same.
        QVERIFY(p.SaveSettings());
        QCOMPARE(storeInode(), before);
        QCOMPARE(stored(QStringLiteral("Auth_Password")), protectedOnce);
    }

    void legacyPlainPassword()
    {
        TestEnvironment env;
        FakeUi ui;
        // A plain, unprotected password as a stored value.
        store(QStringLiteral("Auth_Password"), QStringLiteral("plain old"));
        clsPreference p;
        QVERIFY(p.GetSettings());
        // It is read as it is; the save below stores it protected, and a fresh load still gives
        // the same text.
        QCOMPARE(p.HTTPPassword(), QStringLiteral("plain old"));
        QVERIFY(p.SaveSettings());
        QVERIFY(secrets::isProtected(stored(QStringLiteral("Auth_Password"))));
        clsPreference again;
        QVERIFY(again.GetSettings());
        QCOMPARE(again.HTTPPassword(), QStringLiteral("plain old"));
        // The plain password never reaches the error log.
        QVERIFY(!env.errorLog().contains(QStringLiteral("plain old")));
    }

    // A damaged value is reported, takes its default, and leaves the other values loaded, so that
    // a save after the failed load writes back what was stored rather than empty values.
    void conversionFailureIsReportedAndNothingLost_data()
    {
        // Each row gives one of the typed settings a text that does not convert.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addRow("AccessType") << "AccessType"
                                    << "direct";
        QTest::addRow("Authentication") << "Authentication"
                                        << "yes";
        QTest::addRow("SchedlerEnable") << "SchedlerEnable"
                                        << "maybe";
        QTest::addRow("UpdateEngineData") << "UpdateEngineData"
                                          << "often";
    }
    void conversionFailureIsReportedAndNothingLost()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        TestEnvironment env;
        FakeUi ui;
        store(name, value);
        store(QStringLiteral("Proxy"), QStringLiteral("proxy.example"));
        store(QStringLiteral("Port"), QStringLiteral("3128"));
        store(QStringLiteral("LogoPosition"), QStringLiteral("Bottom"));
        store(QStringLiteral("LastUpdate"), QStringLiteral("2026-12-01"));
        clsPreference p;
        // GetSettings reports the failure by returning false after loading everything else.
        QVERIFY(!p.GetSettings());
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("GetSetting Preference"));
        QCOMPARE(ui.messageBox.shown[0].text, QStringLiteral("Type mismatch"));
        // The log line is the class and method name run together with the message, ended by CRLF.
        QCOMPARE(env.errorLog(), QStringLiteral("clsPreference_GetsettingType mismatch\r\n"));
        QCOMPARE(p.Proxy(), QStringLiteral("proxy.example"));
        QCOMPARE(p.Port(), QStringLiteral("3128"));
        QCOMPARE(p.LogoPosition(), QStringLiteral("Bottom"));
        QCOMPARE(p.LastUpdate().toString(), QStringLiteral("2026-12-01"));
        // The damaged setting and the unstored ones keep their defaults: access type 1 and the
        // scheduler on.
        QCOMPARE(p.AccessType(), qint16(1));
        QVERIFY(p.SchedulerEnable());

        // Saving now writes back the loaded values, not empty ones.
        QVERIFY(p.SaveSettings());
        QCOMPARE(stored(QStringLiteral("Proxy")), QStringLiteral("proxy.example"));
        QCOMPARE(stored(QStringLiteral("Port")), QStringLiteral("3128"));
        QCOMPARE(stored(QStringLiteral("LogoPosition")), QStringLiteral("Bottom"));
    }

    void lastUpdateForms()
    {
        TestEnvironment env;
        FakeUi ui;
        store(QStringLiteral("LastUpdate"), QStringLiteral("12/1/2026"));
        clsPreference p;
        QVERIFY(p.GetSettings());
        // The stored month/day/year text is kept as it is, while lastUpdateDate parses it to a
        // date.
        QCOMPARE(p.LastUpdate().toString(), QStringLiteral("12/1/2026"));
        QCOMPARE(p.lastUpdateDate(), QDate(2026, 12, 1));
        QVERIFY(p.SaveSettings());
        // A save rewrites it in year-month-day form.
        QCOMPARE(stored(QStringLiteral("LastUpdate")), QStringLiteral("2026-12-01"));

        // An empty value becomes today and is written back when the key exists.
        store(QStringLiteral("LastUpdate"), QString());
        QVERIFY(p.GetSettings());
        QCOMPARE(p.LastUpdate().toString(), QStringLiteral("2026-12-14"));
        QCOMPARE(stored(QStringLiteral("LastUpdate")), QStringLiteral("2026-12-14"));

        p.setLastUpdate(QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        // The date-time setter keeps only the date part.
        QCOMPARE(p.LastUpdate().toString(), QStringLiteral("2026-01-02"));
        p.setUpdateEngineData(QStringLiteral("yes"));
        // A text that is not a number gives 0; the integer setter stores the number itself.
        QCOMPARE(p.UpdateEngineData().toInt(), 0);
        p.setUpdateEngineData(1);
        QCOMPARE(p.UpdateEngineData().toInt(), 1);
    }

    void failedSaveIsReported()
    {
        TestEnvironment env;
        FakeUi ui;
        // A directory where the store's file should be makes the write fail.
        QVERIFY(QDir().mkpath(env.paths().registryPath()));
        clsPreference p;
        QVERIFY(!p.SaveSettings());
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("SaveSetting Preference"));
        const QString log = env.errorLog();
        QVERIFY(log.contains(QStringLiteral("clsPreference_SaveSettings: ")));
        // The values are stored in one write at the end, after every step of the trace.
        QVERIFY(log.contains(
            QStringLiteral("\r\nBegin\r\nafter CreateRegistryKey\r\nLog1\r\nLog2\r\nLog3\r\nSaveSettings End\r\n")));
    }

    // The first value grows the store within the room left, a later one past it: the save stores
    // both or neither, never the first alone, and its message box and log line name the system's
    // reason.
    void failedSaveStoresNoValue_data()
    {
        QTest::addColumn<bool>("diskFull"); // or the file-size limit
        QTest::addColumn<int>("errorNumber");
        QTest::addRow("file-size limit") << false << EFBIG;
        QTest::addRow("disk full") << true << ENOSPC;
    }
    void failedSaveStoresNoValue()
    {
        QFETCH(bool, diskFull);
        QFETCH(int, errorNumber);
        TestEnvironment env;
        FakeUi ui;
        clsPreference p;
        QVERIFY(p.GetSettings());
        // A first save makes the file exist, so its bytes can be compared after the failed save.
        QVERIFY(p.SaveSettings());
        const QByteArray before = readFileBytes(RegistryStore::current().filePath());
        p.setProxy(QStringLiteral("proxy.example"));
        // The proxy fits in the room left; the 1000-character web site does not.
        p.setWebSite(QString(1000, QLatin1Char('w')));
        {
            // Room for the error log's lines, shorter than the web site.
            const qint64 room = before.size() + 700;
            std::optional<FileSizeLimit> limit;
            std::optional<FullDisk> disk;
            // Each row arms only one fault, a full disk or a file-size limit of the same size.
            // Both optionals are destroyed when the block ends, before the checks below read
            // files.
            if (diskFull)
                disk.emplace(room);
            else
                limit.emplace(rlim_t(room));
            QVERIFY(!p.SaveSettings());
        }
        // The file still holds exactly the bytes of the first save.
        QCOMPARE(readFileBytes(RegistryStore::current().filePath()), before);
        // The message ends with the system's text for the row's error number, as std::strerror
        // gives it in the local encoding.
        const QString message = QStringLiteral("Path/File access error: the preferences cannot be stored: ") +
                                QString::fromLocal8Bit(std::strerror(errorNumber));
        QCOMPARE(ui.messageBox.texts(), QStringList{message});
        QVERIFY2(env.errorLog().contains(QStringLiteral("clsPreference_SaveSettings: ") + message),
                 qPrintable(env.errorLog()));
        // Neither the file nor the store in memory holds the new proxy.
        QVERIFY(stored(QStringLiteral("Proxy")) != QStringLiteral("proxy.example"));
        // Dropping the current store makes the next read load the file again.
        RegistryStore::resetCurrent();
        QVERIFY(stored(QStringLiteral("Proxy")) != QStringLiteral("proxy.example"));
    }

    // Without the per-user key the proxy password cannot be stored protected: the save fails
    // with its message and the stored value stays as it was, rather than becoming empty.
    void passwordThatCannotBeProtected()
    {
        TestEnvironment env;
        FakeUi ui;
        store(QStringLiteral("Auth_Password"), QStringLiteral("plain old"));
        clsPreference p;
        QVERIFY(p.GetSettings());
        // Removing the key file and putting a directory in its place leaves no per-user key to
        // protect with.
        QFile::remove(env.paths().secretKeyPath());
        QVERIFY(QDir().mkpath(env.paths().secretKeyPath()));
        p.setHTTPPassword(QStringLiteral("brand new"));
        QVERIFY(!p.SaveSettings());
        // The failed save leaves the old plain value in place.
        QCOMPARE(stored(QStringLiteral("Auth_Password")), QStringLiteral("plain old"));
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("SaveSetting Preference"));
        // Neither the new nor the old password appears in the message box or the log.
        QVERIFY(!ui.messageBox.shown[0].text.contains(QStringLiteral("brand new")));
        QVERIFY(!env.errorLog().contains(QStringLiteral("brand new")));
        QVERIFY(!env.errorLog().contains(QStringLiteral("plain old")));
    }

private:
    // Installed as the current clock by init for each test, giving the fixed day that kDefaults
    // and lastUpdateForms expect.
    MockClock m_clock;
};

QTEST_GUILESS_MAIN(tst_preference)
#include "tst_preference.moc"
