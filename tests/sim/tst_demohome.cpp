// The demo's start script (make demo, make demo-again) on its demo home under a build folder:
// corvane-sim of this build serves, and in place of the program a stand-in notes where it was
// pointed and ends, as a user closing Corvane would.
#include "DemoAccounts.h"
#include "TestEnvironment.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr int kScriptTimeoutMs = 120000;
const QString kBase = QStringLiteral("Software\\Quennet\\Vantor Corvane\\");

// A build folder with the simulator and the stand-in, and the demo home an earlier start left
// there: an account with its keywords, the engine data file and settings of the servers of then,
// and the report address as its user left it (none: a home that never had one).
struct DemoBuild
{
    explicit DemoBuild(const std::optional<QString> &reportAddress = QStringLiteral("me@corvane-demo.example"))
    {
        const QString folder = dir.path();
        home = folder + QStringLiteral("/demo-home");
        ok = QDir().mkpath(folder + QStringLiteral("/tests/sim")) && QDir().mkpath(folder + QStringLiteral("/src")) &&
             QFile::link(QStringLiteral(CORVANE_SIM_BINARY), folder + QStringLiteral("/tests/sim/corvane-sim")) &&
             writeFileBytes(folder + QStringLiteral("/src/corvane"),
                            "#!/bin/sh\nprintf '%s\\n' \"$XDG_DATA_HOME\" \"$XDG_CONFIG_HOME\" > \"" +
                                startedPath().toUtf8() + "\"\n") &&
             QFile::setPermissions(folder + QStringLiteral("/src/corvane"),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const auto &[path, bytes] : earlierFiles(reportAddress))
            ok = ok && writeFileBytes(home + path, bytes);
    }

    QString startedPath() const { return dir.path() + QStringLiteral("/program-started.txt"); }
    QString registryPath() const { return home + QStringLiteral("/config/Quennet/Corvane/registry.ini"); }
    QString engineDataPath() const { return home + QStringLiteral("/data/Quennet/Common/qrveng.dat"); }

    static QList<std::pair<QString, QByteArray>> earlierFiles(const std::optional<QString> &reportAddress)
    {
        const QByteArray email = reportAddress ? "Email=" + reportAddress->toUtf8() + '\n' : QByteArray();
        return {
            {QStringLiteral("/data/Quennet/Corvane/Account.vtx"), "[FindWhat]\r\n1=demo\r\nLast=1\r\n\r\n"},
            {QStringLiteral("/data/Quennet/Corvane/Accounts/FindWhat/demo/demo.dat"),
             "[Login Detail]\r\nUserName=demo-findwhat\r\nMaxBid=2\r\nMinBid=0.05\r\n"},
            {QStringLiteral("/data/Quennet/Corvane/Accounts/FindWhat/demo/KeywordsSetting.dat"),
             "cheap flights;2;0.05;True;;;;0;2;;-1;3;http://www.corvane-demo.example/;Fixed;0.01;;0.61;1234567;\r\n"},
            {QStringLiteral("/data/Quennet/Common/qrveng.dat"),
             "[Engines]\r\n1=FindWhat\r\n[FindWhat]\r\nLoginURL=http://127.0.0.1:9/login\r\n"},
            {QStringLiteral("/config/Quennet/Corvane/registry.ini"),
             "[" + kBase.toUtf8() +
                 "Setting]\nEngineDataServer=http://127.0.0.1:9\nXuppaAdvertiserHost=http://127.0.0.1:9\n[" +
                 kBase.toUtf8() + "Preference]\nSchedlerEnable=True\n" + email +
                 "SMTPPort=9\nMainFormPos=10,20,1000,680\n"},
        };
    }

    // Runs the script as `make demo` or `make demo-again` does; its exit code, -1 when it did not end.
    int runScript(const QStringList &arguments)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     QStringList{QStringLiteral(CORVANE_SOURCE_DIR "/scripts/demo"), dir.path()} + arguments);
        const bool ended = script.waitForFinished(kScriptTimeoutMs);
        output = QString::fromLocal8Bit(script.readAll());
        return ended && script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // A value of the simulator's report of its last start ("<word> <name> <value>").
    QString reported(const QString &word, const QString &name) const
    {
        const QString head = word + QLatin1Char(' ') + name + QLatin1Char(' ');
        for (const QString &line :
             QString::fromUtf8(readFileBytes(home + QStringLiteral("/simulator.txt"))).split(QLatin1Char('\n'))) {
            if (line.startsWith(head))
                return line.mid(head.size());
        }
        return {};
    }

    QString stored(const QString &key, const QString &name) const
    {
        return RegistryStore(registryPath()).value(kBase + key, name).value_or(QStringLiteral("<none>"));
    }

    QTemporaryDir dir;
    QString home;
    QString output;
    bool ok = false;
};

} // namespace

class tst_demohome : public QObject
{
    Q_OBJECT

private slots:
    void comingBackKeepsTheHome_data()
    {
        QTest::addColumn<std::optional<QString>>("address"); // the report address the user left
        QTest::addColumn<QString>("kept");                   // the one the home holds afterwards
        QTest::addRow("an address typed") << std::optional<QString>(QStringLiteral("me@corvane-demo.example"))
                                          << QStringLiteral("me@corvane-demo.example");
        QTest::addRow("the address cleared") << std::optional<QString>(QString()) << QString();
        // A home of a demo from before homes had an address gets the demo's, as a fresh one does.
        QTest::addRow("no address ever") << std::optional<QString>() << demo::ReportAddress;
    }

    // make demo-again: the home as it was, pointed at the servers of this start.
    void comingBackKeepsTheHome()
    {
        QFETCH(std::optional<QString>, address);
        QFETCH(QString, kept);
        DemoBuild build(address);
        QVERIFY(build.ok);
        QCOMPARE(build.runScript({QStringLiteral("again")}), 0);
        QVERIFY2(QFile::exists(build.startedPath()), qPrintable(build.output));
        QCOMPARE(QString::fromUtf8(readFileBytes(build.startedPath())),
                 build.home + QStringLiteral("/data\n") + build.home + QStringLiteral("/config\n"));

        // The account, its keywords and the user's own settings are still there.
        for (const auto &[path, bytes] : DemoBuild::earlierFiles(address)) {
            if (!path.endsWith(QLatin1String("qrveng.dat")) && !path.endsWith(QLatin1String("registry.ini")))
                QCOMPARE(readFileBytes(build.home + path), bytes);
        }
        QCOMPARE(build.stored(QStringLiteral("Preference"), QStringLiteral("Email")), kept);
        QCOMPARE(build.stored(QStringLiteral("Preference"), QStringLiteral("SchedlerEnable")), QStringLiteral("True"));
        QCOMPARE(build.stored(QStringLiteral("Preference"), QStringLiteral("MainFormPos")),
                 QStringLiteral("10,20,1000,680"));

        // The servers of this start, in the settings store and in the engine data file.
        for (const QString &name :
             {QStringLiteral("Setting\\EngineDataServer"), QStringLiteral("Setting\\EspottingXMLHost"),
              QStringLiteral("Setting\\EspottingPartnerId"), QStringLiteral("Setting\\XuppaAdvertiserHost"),
              QStringLiteral("Preference\\SMTPServer"), QStringLiteral("Preference\\SMTPPort")}) {
            const QString value = build.reported(QStringLiteral("setting"), name);
            QVERIFY2(!value.isEmpty(), qPrintable(name));
            QCOMPARE(build.stored(name.section(QLatin1Char('\\'), 0, 0), name.section(QLatin1Char('\\'), 1)), value);
        }
        const QByteArray engineData = readFileBytes(build.engineDataPath());
        QVERIFY(engineData.contains("[Engines]"));
        const QByteArray loginUrl =
            "LoginURL=" + build.reported(QStringLiteral("serving"), QStringLiteral("FindWhat")).toUtf8();
        QVERIFY2(engineData.contains(loginUrl), engineData.constData());
        QVERIFY(!engineData.contains("127.0.0.1:9/"));
    }

    // make demo: a fresh home, whose first start fetches the engine data file with the wizard, and
    // whose report mails go to the demo's address.
    void aFreshStartBeginsAnew()
    {
        DemoBuild build;
        QVERIFY(build.ok);
        QCOMPARE(build.runScript({}), 0);
        QVERIFY2(QFile::exists(build.startedPath()), qPrintable(build.output));
        QVERIFY(!QFile::exists(build.home + QStringLiteral("/data/Quennet/Corvane/Account.vtx")));
        QVERIFY(!QFile::exists(build.engineDataPath()));
        QCOMPARE(build.stored(QStringLiteral("Setting"), QStringLiteral("EngineDataServer")),
                 build.reported(QStringLiteral("setting"), QStringLiteral("Setting\\EngineDataServer")));
        QCOMPARE(build.stored(QStringLiteral("Preference"), QStringLiteral("Email")), demo::ReportAddress);
    }

    void comingBackWithoutAHomeSaysSo()
    {
        DemoBuild build;
        QVERIFY(build.ok);
        QVERIFY(QDir(build.home).removeRecursively());
        QVERIFY(build.runScript({QStringLiteral("again")}) > 0);
        QVERIFY2(build.output.contains(QStringLiteral("start one with make demo")), qPrintable(build.output));
        QVERIFY(!QFile::exists(build.startedPath()));
    }
};

QTEST_GUILESS_MAIN(tst_demohome)
#include "tst_demohome.moc"
