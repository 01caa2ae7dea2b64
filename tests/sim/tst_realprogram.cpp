// The real program as processes on homes of their own: one program per home (a second start on the
// same home, or on the same config or data folder, stops at its box and touches nothing; a lock file
// nobody holds is taken over whatever it holds; an earlier version's lock and this one's keep each
// other out; two homes run side by side), and the signals a session manager or a terminal ends it
// with, which it survives with its changes saved, unless its starter had them ignored.
#include "EngineDataFile.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/SettingKeys.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "platform/HomeLock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <memory>
#include <unistd.h>

namespace {

// "nobody" on Debian: a user without special rights, whose uid is its gid.
constexpr uid_t kUserWithoutRights = 65534;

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
    QString configLock() const { return env->paths().configFolder() + QStringLiteral("corvane.lock"); }
    QString dataLock() const { return env->paths().programFolder() + QStringLiteral("corvane.lock"); }
    QString dataRoot() const { return root() + QStringLiteral("/data"); }
    QString configRoot() const { return root() + QStringLiteral("/config"); }
    // The program has shown its window (see above).
    bool windowShown() const
    {
        const QString text = registry();
        return text.contains(QStringLiteral("LastUpdate=")) && !text.contains(QStringLiteral("LastUpdate=2001-01-01"));
    }
    // The engine data check due again, so that the next start's stamp shows its window.
    bool dueForItsCheckAgain() const
    {
        return writeFileBytes(env->paths().registryPath(),
                              registry()
                                  .replace(QRegularExpression(QStringLiteral("LastUpdate=[^\n]*")),
                                           QStringLiteral("LastUpdate=2001-01-01"))
                                  .toLatin1());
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

    // The programs started on the home run as a user without special rights, who owns the home:
    // a test run as root takes the user "nobody" for them, one run as a user stays that user.
    bool giveToUserWithoutRights()
    {
        runtimeFolder = root() + QStringLiteral("/runtime");
        if (!QDir().mkpath(runtimeFolder) ||
            !QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        if (::geteuid() != 0)
            return true;
        user = kUserWithoutRights;
        return ownedByTheUser(root());
    }
    // What the test makes in the home from now on is the user's too.
    bool ownedByTheUser(const QString &path) const
    {
        if (user == 0)
            return true;
        bool owned = ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            owned = ::lchown(QFile::encodeName(it.next()).constData(), user, user) == 0 && owned;
        return owned;
    }

    std::unique_ptr<TestEnvironment> env;
    bool ok = false;
    // The user the programs run as when not the test's own; 0 for the test's own.
    uid_t user = 0;
    QString runtimeFolder;
};

// Every file under a folder, by its path, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path, readFileBytes(path));
    }
    return out;
}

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
    explicit Program(const Home &home) : Program(home.root(), home.dataRoot(), home.configRoot())
    {
        if (!home.runtimeFolder.isEmpty()) {
            QProcessEnvironment env = processEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.runtimeFolder);
            setProcessEnvironment(env);
        }
        if (const uid_t user = home.user) {
            setChildProcessModifier([user] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                    ::_exit(127);
            });
        }
    }
    // On data and config folders of their own choosing, which another program may share.
    Program(const QString &home, const QString &dataRoot, const QString &configRoot)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataRoot);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configRoot);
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
    // Started, it stops at the box of a home another program holds: its error output says so,
    // naming the lock file and, when known, its holder, and the box waits. Ended by the test then.
    bool refusedFor(const QString &lockFile, qint64 holder) { return refusedWith(refusal(lockFile, holder)); }
    // Started, it stops at a box whose words its error output gives too; ended by the test then.
    bool refusedWith(const QByteArray &why)
    {
        start(QStringLiteral(CORVANE_BINARY), {});
        if (!waitForStarted(kStartTimeoutMs))
            return false;
        (void)QTest::qWaitFor([&] { return errors.contains(why) || state() == QProcess::NotRunning; }, kStartTimeoutMs);
        const bool refused = errors.contains(why) && state() == QProcess::Running;
        if (!refused)
            qWarning("%s", errors.constData());
        return refused && endWith(SIGTERM) && !endedNormally();
    }
    static QByteArray refusal(const QString &lockFile, qint64 holder)
    {
        return "corvane: Corvane is already running for this user: its lock file " + QFile::encodeName(lockFile) +
               " is held by process " + QByteArray::number(holder) + " on " + QSysInfo::machineHostName().toUtf8() +
               ".";
    }

    QByteArray errors;
};

// With `first` held still, so that any change to the home is the second program's, `second` stops at
// its box with `why` on its error output and changes nothing of the home; `first` then goes on.
bool stopsBesideAndChangesNothing(const Home &home, Program &first, Program &second, const QByteArray &why)
{
    if (::kill(pid_t(first.processId()), SIGSTOP) != 0)
        return false;
    const QMap<QString, QString> before = home.files();
    const bool refused = second.refusedWith(why);
    const QStringList changed = changedFiles(before, home.files());
    const bool goesOn = ::kill(pid_t(first.processId()), SIGCONT) == 0;
    if (!refused)
        qWarning("%s", second.errors.constData());
    if (!changed.isEmpty())
        qWarning("changed: %s", qPrintable(changed.join(QLatin1Char(' '))));
    return refused && changed.isEmpty() && goesOn;
}

// A later start on the home (its engine data check due again) shows its window, and SIGTERM ends it
// normally.
bool aNextStartRuns(const Home &home)
{
    if (!home.dueForItsCheckAgain())
        return false;
    Program next(home);
    if (!next.startShown(home)) {
        qWarning("%s", next.errors.constData());
        return false;
    }
    return next.endWith(SIGTERM) && next.endedNormally();
}

// The signals a process ignores and those it has a handler for, as the system shows them.
bool signalIn(qint64 pid, const char *set, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(QByteArray(set) + ':')))
            return (line.mid(qstrlen(set) + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The holder a lock file's text names, read as an earlier version's QLockFile reads it.
qint64 lockHolder(const QString &lockFile)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return QLockFile(lockFile).getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace

class tst_realprogram : public QObject
{
    Q_OBJECT

private slots:
    // The programs started here get the signals' default handling, also when this test was started
    // with some ignored (under nohup, in the background): ignored signals stay ignored for them.
    void initTestCase()
    {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::signal(signal, SIG_DFL);
    }

    // A second program started on a home that a program runs on says why it stops, on screen and
    // on its error output, and goes no further: it writes no file of the home, and the first
    // program goes on as before and keeps the home. Told to end while its box waits, it ends.
    void aSecondProgramOnTheSameHomeStops()
    {
        Home home;
        QVERIFY(home.ok);
        Program first(home);
        QVERIFY2(first.startShown(home), first.errors.constData());
        Program second(home);
        QVERIFY(
            stopsBesideAndChangesNothing(home, first, second, Program::refusal(home.configLock(), first.processId())));
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(lockHolder(home.configLock()), first.processId());
        QCOMPARE(lockHolder(home.dataLock()), first.processId());
        QVERIFY(first.endWith(SIGTERM));
        QVERIFY(first.endedNormally());
        // The files stay, and name a holder that is gone.
        QVERIFY(QFileInfo::exists(home.configLock()));
        QVERIFY(QFileInfo::exists(home.dataLock()));
    }

    // Two programs that share only their config folder, or only their data folder (where the
    // keyword files lie), would save over each other's changes: the second stops at its box,
    // naming the shared folder's lock file and the first program, and touches nothing there.
    void aSecondProgramOnOneSharedFolderStops_data()
    {
        QTest::addColumn<bool>("dataShared"); // else the config folder is shared
        QTest::addRow("config folder shared") << false;
        QTest::addRow("data folder shared") << true;
    }
    void aSecondProgramOnOneSharedFolderStops()
    {
        QFETCH(bool, dataShared);
        Home home;
        QVERIFY(home.ok);
        Program first(home);
        QVERIFY2(first.startShown(home), first.errors.constData());
        QTemporaryDir own;
        Program second(own.path(), dataShared ? home.dataRoot() : own.path() + QStringLiteral("/data"),
                       dataShared ? own.path() + QStringLiteral("/config") : home.configRoot());
        QVERIFY(stopsBesideAndChangesNothing(
            home, first, second,
            Program::refusal(dataShared ? home.dataLock() : home.configLock(), first.processId())));
        QVERIFY(first.endWith(SIGTERM));
        QVERIFY(first.endedNormally());
    }

    // A lock file that nobody holds is taken over whatever it holds: a start cut before it wrote its
    // text leaves it empty, a disk fault fills it with garbage, a program on another machine that
    // shares the home leaves its own host's name there. The program runs, names itself in the
    // files, and a second program is refused.
    void aLockFileNobodyHoldsIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("config"); // written into the config folder's lock file
        QTest::addColumn<bool>("data");   // and the data folder's
        QTest::addRow("empty, both") << QByteArray() << true << true;
        QByteArray garbage;
        for (int i = 0; i < 64; ++i)
            garbage += char((i * 151 + 7) % 256);
        QTest::addRow("64 bytes of garbage, config folder") << garbage << true << false;
        QTest::addRow("another machine's holder, data folder")
            << QByteArray("31337\ncorvane\nsomewhere-else\n0123456789abcdef0123456789abcdef\nboot\n") << false << true;
    }
    void aLockFileNobodyHoldsIsTakenOver()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, config);
        QFETCH(bool, data);
        Home home;
        QVERIFY(home.ok);
        if (config)
            QVERIFY(writeFileBytes(home.configLock(), text));
        if (data)
            QVERIFY(writeFileBytes(home.dataLock(), text));
        Program program(home);
        QVERIFY2(program.startShown(home), program.errors.constData());
        QCOMPARE(lockHolder(home.configLock()), program.processId());
        QCOMPARE(lockHolder(home.dataLock()), program.processId());
        Program second(home);
        QVERIFY2(second.refusedFor(home.configLock(), program.processId()), second.errors.constData());
        QVERIFY(program.endWith(SIGTERM));
        QVERIFY(program.endedNormally());
    }

    // A home whose data folder's lock a live process holds, while its config folder's lock is
    // free: the start stops at its box, naming the data folder's lock file and that process, and
    // touches nothing.
    void aLockHeldInTheDataFolderAloneStops()
    {
        Home home;
        QVERIFY(home.ok);
        // As an earlier run leaves them.
        QVERIFY(writeFileBytes(home.configLock(), "1\ncorvane\n\n"));
        QVERIFY(writeFileBytes(home.dataLock(), "1\ncorvane\n\n"));
        HomeLock holder(QStringList{home.dataLock()});
        QCOMPARE(holder.take(), HomeLock::Outcome::Taken);
        const QMap<QString, QString> before = home.files();
        Program program(home);
        QVERIFY2(program.refusedFor(home.dataLock(), QCoreApplication::applicationPid()), program.errors.constData());
        const QStringList changed = changedFiles(before, home.files());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char(' '))));
    }

    // A config folder where no lock file can be made (a folder in its place, a file the user may
    // neither write nor read): the program runs, and its log says which folder a second program
    // may share unstopped; the data folder's lock still stops a second program on the home.
    void aConfigFolderThatCannotHoldALock_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("why");
        QTest::addRow("a folder in its place") << "a folder in its place"
                                               << "Is a directory";
        QTest::addRow("a file of mode 0000") << "mode 0000"
                                             << "Permission denied";
    }
    void aConfigFolderThatCannotHoldALock()
    {
        QFETCH(QString, how);
        QFETCH(QString, why);
        Home home;
        QVERIFY(home.ok);
        if (how == QStringLiteral("a folder in its place"))
            QVERIFY(QDir().mkpath(home.configLock()));
        else
            QVERIFY(writeFileBytes(home.configLock(), QByteArray()));
        QVERIFY(home.giveToUserWithoutRights());
        if (how == QStringLiteral("mode 0000"))
            QVERIFY(QFile::setPermissions(home.configLock(), {}));
        Program first(home);
        QVERIFY2(first.startShown(home), first.errors.constData());
        QVERIFY2(home.errorLog().contains(QStringLiteral("modStartUp_Main: the lock file ") + home.configLock() +
                                          QStringLiteral(" cannot be made: ") + why +
                                          QStringLiteral("; a second program that shares only the folder ") +
                                          home.env->paths().configFolder() +
                                          QStringLiteral(" with this one is not stopped")),
                 qPrintable(home.errorLog()));
        Program second(home);
        QVERIFY2(second.refusedFor(home.dataLock(), first.processId()), second.errors.constData());
        QVERIFY(first.endWith(SIGTERM));
        QVERIFY(first.endedNormally());
    }

    // A lock file that is a link may name any file of the user's, or none yet: the start stops at
    // its box, naming the lock file as a link, on screen and on its error output, and writes
    // nothing, neither through the link nor anywhere in the home.
    void aLockFileThatIsALinkStopsTheStart_data()
    {
        QTest::addColumn<bool>("dataFolder"); // else the config folder's lock file is the link
        QTest::addColumn<QString>("target");  // under the home's root
        QTest::addRow("config folder, to a user's file") << false << "/notes.txt";
        QTest::addRow("data folder, to the account list") << true << "/data/Quennet/Corvane/Account.vtx";
        QTest::addRow("config folder, to nothing") << false << "/elsewhere/corvane.lock";
        QTest::addRow("data folder, to nothing") << true << "/elsewhere/corvane.lock";
    }
    void aLockFileThatIsALinkStopsTheStart()
    {
        QFETCH(bool, dataFolder);
        QFETCH(QString, target);
        Home home;
        QVERIFY(home.ok);
        QVERIFY(writeFileBytes(home.root() + QStringLiteral("/notes.txt"), "the user's own notes\n"));
        QVERIFY(QDir().mkpath(home.root() + QStringLiteral("/elsewhere")));
        const QString link = dataFolder ? home.dataLock() : home.configLock();
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        QVERIFY(QFile::link(home.root() + target, link));
        QVERIFY(home.giveToUserWithoutRights());
        const QMap<QString, QString> before = home.files();
        const QMap<QString, QByteArray> beforeOutside = filesUnder(home.root() + QStringLiteral("/elsewhere"));

        Program program(home);
        QVERIFY2(program.refusedWith("corvane: Corvane cannot start: its lock file " + QFile::encodeName(link) +
                                     " is a link."),
                 program.errors.constData());
        const QStringList changed = changedFiles(before, home.files());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char(' '))));
        QCOMPARE(filesUnder(home.root() + QStringLiteral("/elsewhere")), beforeOutside);
        QCOMPARE(readFileBytes(home.root() + QStringLiteral("/notes.txt")), QByteArray("the user's own notes\n"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // Lock files the user may read but not write (mode 0400, the user's own) still stop a second
    // program: the first runs and keeps their text as it is; the second stops at its box, the
    // lock file held (its text names an earlier run's process, gone, so no holder is named); once
    // the first has ended, the next start runs.
    void lockFilesTheUserCannotWriteStillStopASecondProgram()
    {
        Home home;
        QVERIFY(home.ok);
        const QByteArray earlier =
            QByteArray::number(qint64(1) << 22) + "\ncorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        QVERIFY(writeFileBytes(home.configLock(), earlier));
        QVERIFY(writeFileBytes(home.dataLock(), earlier));
        QVERIFY(home.giveToUserWithoutRights());
        QVERIFY(QFile::setPermissions(home.configLock(), QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(home.dataLock(), QFile::ReadOwner));

        Program first(home);
        QVERIFY2(first.startShown(home), first.errors.constData());
        Program second(home);
        QVERIFY(stopsBesideAndChangesNothing(home, first, second,
                                             "corvane: Corvane is already running for this user: its lock file " +
                                                 QFile::encodeName(home.configLock()) + " is in use."));
        QVERIFY(first.endWith(SIGTERM));
        QVERIFY(first.endedNormally());
        QCOMPARE(readFileBytes(home.configLock()), earlier);
        QCOMPARE(readFileBytes(home.dataLock()), earlier);
        QVERIFY(aNextStartRuns(home));
    }

    // An earlier version (QLockFile on the config folder's file, judging it by its text and taking
    // no lock older than its holder) and this one keep each other out in turn: the earlier one is
    // refused while this one runs, and takes the home once this one has ended; this one is then
    // refused, naming it; once the earlier one has let go, this one runs again.
    void anEarlierVersionAndThisOneTakeTurns()
    {
        Home home;
        QVERIFY(home.ok);
        {
            Program program(home);
            QVERIFY2(program.startShown(home), program.errors.constData());
            QLockFile earlier(home.configLock());
            earlier.setStaleLockTime(0);
            QVERIFY(!earlier.tryLock(0));
            QCOMPARE(earlier.error(), QLockFile::LockFailedError);
            QVERIFY(program.endWith(SIGTERM));
            QVERIFY(program.endedNormally());
        }
        {
            QLockFile earlier(home.configLock());
            earlier.setStaleLockTime(0);
            QVERIFY(earlier.tryLock(0));
            Program program(home);
            QVERIFY2(program.refusedFor(home.configLock(), QCoreApplication::applicationPid()),
                     program.errors.constData());
        }
        QVERIFY(aNextStartRuns(home));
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
        QVERIFY(QFileInfo::exists(home.configLock()));
        QVERIFY(aNextStartRuns(home));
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
        HomeLock next(home.env->paths());
        QCOMPARE(next.take(), HomeLock::Outcome::Taken);
    }

    // Started with a signal ignored, as nohup does with SIGHUP and a shell with SIGINT for a job
    // in the background, the program keeps it ignored: sent that signal, it runs on, scheduled
    // bidding included; SIGTERM still ends it as a session's end does.
    void aSignalTheStarterIgnoredStaysIgnored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addRow("SIGHUP, as under nohup") << int(SIGHUP);
        QTest::addRow("SIGINT, as for a job in the background") << int(SIGINT);
    }
    void aSignalTheStarterIgnoredStaysIgnored()
    {
        QFETCH(int, signal);
        Home home;
        QVERIFY(home.ok);
        Program program(home);
        program.setChildProcessModifier([signal] { ::signal(signal, SIG_IGN); });
        QVERIFY2(program.startShown(home), program.errors.constData());
        QVERIFY(signalIn(program.processId(), "SigIgn", signal));
        QVERIFY(!signalIn(program.processId(), "SigCgt", signal));
        QVERIFY(signalIn(program.processId(), "SigCgt", SIGTERM));
        // An ignored signal is dropped as it is sent: the SIGTERM after it is the first to arrive.
        QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(program.endWith(SIGTERM));
        QVERIFY(program.endedNormally());
        QCOMPARE(home.errorLog().count(QStringLiteral("frmMain_Terminate: ")), 1);
        QVERIFY2(home.errorLog().contains(QStringLiteral("frmMain_Terminate: SIGTERM received")),
                 qPrintable(home.errorLog()));
    }
};

QTEST_MAIN(tst_realprogram)
#include "tst_realprogram.moc"
