// The real program as processes on homes of their own: one program per home (a second start on the
// same home stops at its box and touches nothing; a lock left by a killed program is taken over;
// two homes run side by side), and the signals a session manager or a terminal ends it with, which
// it survives with its changes saved.
#include "EngineDataFile.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/SettingKeys.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// A start offscreen takes a few seconds; a sanitizer build on a shared machine many more.
constexpr int kStartTimeoutMs = 120000;
constexpr int kExitTimeoutMs = 60000;

// A home the program has run on before: the version recorded, the engine data file there, one
// FindWhat account "acme" with a keyword (no scheduled run). Its engine data is due for its daily
// check, which the program makes once its window is shown: the check stamps "LastUpdate" (and
// finds no server at the address it is given), and that stamp tells the test the window is up.
struct Home
{
    Home()
    {
        env = std::make_unique<TestEnvironment>();
        const auto set = [](const QString &key, const QString &name, const QString &value) {
            CreateRegistryKey(HKEY_CURRENT_USER, key);
            SetRegistryValue(HKEY_CURRENT_USER, key, name, REG_SZ, value);
        };
        set(regkeys::Version, QStringLiteral("Version"), QStringLiteral("1.0.0"));
        set(regkeys::Setting, QStringLiteral("EngineDataServer"), QStringLiteral("http://127.0.0.1:9"));
        set(regkeys::Preference, QStringLiteral("UpdateEngineData"), QStringLiteral("1"));
        set(regkeys::Preference, QStringLiteral("LastUpdate"), QStringLiteral("2001-01-01"));
        // One engine, so that the account is the tree's first and the bid window shows it.
        ok = EngineDataFile().setEngines({engines::FindWhat}).write() &&
             writeFileBytes(env->paths().programFolder() + QStringLiteral("Account.vtx"),
                            "[FindWhat]\r\n1=acme\r\nLast=1\r\n");
        clsAccount account;
        account.setEngine(engines::FindWhat);
        account.setAccountName(QStringLiteral("acme"));
        account.setUserName(QStringLiteral("advertiser"));
        account.setMaxBid(5);
        account.setMinBid(0.05f);
        ok = ok && account.SaveSettings();
        clsKeywords keywords;
        keywords.setEngine(engines::FindWhat);
        keywords.setAccountName(QStringLiteral("acme"));
        auto shoes = KeywordPtr::create();
        shoes->setKeyword(QStringLiteral("shoes"));
        shoes->setMaxBid(QStringLiteral("3"));
        shoes->setMinBid(QStringLiteral("0.05"));
        keywords.AddKeyword(shoes);
        ok = ok && keywords.SaveKeywordsSetting(5, 0.05f, QString());
    }

    QString root() const { return env->root(); }
    QString registry() const { return QString::fromLatin1(readFileBytes(env->paths().registryPath())); }
    QString errorLog() const { return env->errorLog(); }
    QString lockPath() const { return env->paths().configFolder() + QStringLiteral("corvane.lock"); }
    // The program has shown its window (see above).
    bool windowShown() const
    {
        const QString text = registry();
        return text.contains(QStringLiteral("LastUpdate=")) && !text.contains(QStringLiteral("LastUpdate=2001-01-01"));
    }
    // Every file of the home (its data and config folders) with its bytes and time of change.
    QMap<QString, QString> files() const
    {
        QMap<QString, QString> out;
        QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(root() + QStringLiteral("/data/")) &&
                !path.startsWith(root() + QStringLiteral("/config/")))
                continue;
            out.insert(
                path.mid(root().size()),
                QString::fromLatin1(QCryptographicHash::hash(readFileBytes(path), QCryptographicHash::Sha1).toHex()) +
                    QLatin1Char(' ') + it.fileInfo().lastModified().toString(Qt::ISODateWithMs));
        }
        return out;
    }

    std::unique_ptr<TestEnvironment> env;
    bool ok = false;
};

// The files of `after` that are not in `before` as they were, and those gone.
QStringList changedFiles(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key();
    }
    return changed;
}

// The real program on a home, shown offscreen; killed when it goes, so that a failed check leaves
// no program running.
class Program final : public QProcess
{
public:
    explicit Program(const Home &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.root());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.root() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.root() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        setProcessEnvironment(env);
        connect(this, &QProcess::readyReadStandardError, this, [this] { errors += readAllStandardError(); });
    }
    ~Program() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(kExitTimeoutMs);
        }
    }
    Q_DISABLE_COPY_MOVE(Program)

    // Starts it and waits until its window is shown; false when it ended or did not get that far.
    bool startShown(const Home &home)
    {
        start(QStringLiteral(CORVANE_BINARY), {});
        if (!waitForStarted(kStartTimeoutMs))
            return false;
        (void)QTest::qWaitFor([&] { return home.windowShown() || state() == QProcess::NotRunning; }, kStartTimeoutMs);
        return state() == QProcess::Running && home.windowShown();
    }
    // Sends the signal and waits for the end.
    bool endWith(int signal)
    {
        ::kill(pid_t(processId()), signal);
        return state() == QProcess::NotRunning || waitForFinished(kExitTimeoutMs);
    }
    bool endedNormally() const { return exitStatus() == QProcess::NormalExit && exitCode() == 0; }

    QByteArray errors;
};

} // namespace

class tst_realprogram : public QObject
{
    Q_OBJECT

private slots:
    // A second program started on a home that a program runs on says why it stops, on screen and
    // on its error output, and goes no further: it writes no file of the home, and the first
    // program goes on as before and keeps the home. Told to end while its box waits, it ends.
    void aSecondProgramOnTheSameHomeStops()
    {
        Home home;
        QVERIFY(home.ok);
        Program first(home);
        QVERIFY2(first.startShown(home), first.errors.constData());
        // Held still meanwhile, so that any change to the home is the second program's.
        QVERIFY(::kill(pid_t(first.processId()), SIGSTOP) == 0);
        const QMap<QString, QString> before = home.files();

        Program second(home);
        second.start(QStringLiteral(CORVANE_BINARY), {});
        QVERIFY(second.waitForStarted(kStartTimeoutMs));
        const QByteArray why = "corvane: Corvane is already running for this user: its settings folder " +
                               QFile::encodeName(home.env->paths().configFolder().chopped(1)) + " is in use.";
        QTRY_VERIFY_WITH_TIMEOUT(second.errors.contains(why) || second.state() == QProcess::NotRunning,
                                 kStartTimeoutMs);
        QVERIFY2(second.errors.contains(why), second.errors.constData());
        // Its box waits for an answer.
        QCOMPARE(second.state(), QProcess::Running);
        QVERIFY(second.endWith(SIGTERM));
        QVERIFY(second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0);
        const QStringList changed = changedFiles(before, home.files());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char(' '))));

        QVERIFY(::kill(pid_t(first.processId()), SIGCONT) == 0);
        QCOMPARE(first.state(), QProcess::Running);
        QLockFile held(home.lockPath());
        qint64 pid = 0;
        QString host;
        QString application;
        QVERIFY(held.getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, first.processId());
        QVERIFY(first.endWith(SIGTERM));
        QVERIFY(first.endedNormally());
        QVERIFY(!QFileInfo::exists(home.lockPath()));
    }

    // Programs on two homes (two users, or a user and the demo home) both start and run.
    void programsOnTwoHomesBothRun()
    {
        Home one;
        QVERIFY(one.ok);
        Home two;
        QVERIFY(two.ok);
        Program first(one);
        Program second(two);
        QVERIFY2(first.startShown(one), first.errors.constData());
        QVERIFY2(second.startShown(two), second.errors.constData());
        QVERIFY(first.endWith(SIGTERM));
        QVERIFY(second.endWith(SIGTERM));
        QVERIFY(first.endedNormally());
        QVERIFY(second.endedNormally());
    }

    // A program killed outright leaves its lock behind; the next start takes it over.
    void aLockLeftByAKilledProgramIsTakenOver()
    {
        Home home;
        QVERIFY(home.ok);
        {
            Program killed(home);
            QVERIFY2(killed.startShown(home), killed.errors.constData());
            QVERIFY(killed.endWith(SIGKILL));
        }
        QVERIFY(QFileInfo::exists(home.lockPath()));
        QVERIFY(writeFileBytes(home.env->paths().registryPath(),
                               home.registry()
                                   .replace(QRegularExpression(QStringLiteral("LastUpdate=[^\n]*")),
                                            QStringLiteral("LastUpdate=2001-01-01"))
                                   .toLatin1()));
        Program next(home);
        QVERIFY2(next.startShown(home), next.errors.constData());
        QVERIFY(next.endWith(SIGTERM));
        QVERIFY(next.endedNormally());
    }

    // SIGTERM from a session manager, SIGINT from the terminal's Ctrl-C, SIGHUP from a closed
    // terminal or a session manager after SIGTERM: each ends the program as a close without a
    // question does, the first of them only. It ends with status 0, its error log names the signal, the window's
    // placement and the bid window's column order are saved, and the home is free again. Two signals sent
    // back to back may both be pending when the program next runs, and the kernel then delivers the
    // lower-numbered first: either may be the one named, once.
    void aTerminationSignalSavesAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");     // a pattern of the names the log may give
        QTest::addColumn<bool>("hangUpAfter"); // SIGHUP follows at once
        QTest::addRow("SIGTERM") << int(SIGTERM) << "SIGTERM" << false;
        QTest::addRow("SIGINT") << int(SIGINT) << "SIGINT" << false;
        QTest::addRow("SIGHUP") << int(SIGHUP) << "SIGHUP" << false;
        QTest::addRow("SIGTERM, then SIGHUP") << int(SIGTERM) << "(SIGTERM|SIGHUP)" << true;
    }
    void aTerminationSignalSavesAndEnds()
    {
        QFETCH(int, signal);
        QFETCH(QString, name);
        QFETCH(bool, hangUpAfter);
        Home home;
        QVERIFY(home.ok);
        Program program(home);
        QVERIFY2(program.startShown(home), program.errors.constData());
        QVERIFY(!home.registry().contains(QStringLiteral("MainFormPos=")));
        if (hangUpAfter) {
            QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
            signal = SIGHUP;
        }
        QVERIFY(program.endWith(signal));
        QVERIFY2(
            program.endedNormally(),
            qPrintable(QStringLiteral("status %1, code %2").arg(int(program.exitStatus())).arg(program.exitCode())));
        const QRegularExpression named(QStringLiteral("frmMain_Terminate: ") + name +
                                       QStringLiteral(" received; the changes are saved and the program ends "
                                                      "without asking"));
        QVERIFY2(home.errorLog().contains(named), qPrintable(home.errorLog()));
        QCOMPARE(home.errorLog().count(QStringLiteral("frmMain_Terminate: ")), 1);
        QVERIFY(home.registry().contains(QStringLiteral("MainFormPos=")));
        QVERIFY(home.registry().contains(QStringLiteral("ColumOrder=")));
        QVERIFY(!QFileInfo::exists(home.lockPath()));
    }
};

QTEST_MAIN(tst_realprogram)
#include "tst_realprogram.moc"
