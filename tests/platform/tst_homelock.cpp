// One program per home, as the lock files decide it: whatever a lock file holds, only the lock
// the operating system keeps on it counts; both folders of a home are locked, each file once; a
// folder that cannot hold a lock leaves the other to stop a second program; a refused start holds
// nothing and writes nothing. Other programs are played by other open descriptions of the files,
// which the system keeps apart as it keeps processes apart.
#include "FileSystemFaults.h"
#include "TestEnvironment.h"
#include "platform/HomeLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString configLock(const TestEnvironment &env)
{
    return env.paths().configFolder() + "corvane.lock";
}
QString dataLock(const TestEnvironment &env)
{
    return env.paths().programFolder() + "corvane.lock";
}

quint64 inodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

QStringList texts(const QList<HomeLock::Unguarded> &notPossible)
{
    QStringList out;
    for (const HomeLock::Unguarded &lock : notPossible)
        out << lock.text();
    return out;
}

// Another program holding only this lock file.
HomeLock::Outcome takeAlone(const QString &path)
{
    HomeLock other(QStringList{path});
    return other.take();
}

} // namespace

class tst_homelock : public QObject
{
    Q_OBJECT

private slots:
    // A start cut before it wrote its text, a file filled with anything, a holder on another
    // machine or one long gone: a lock file nobody holds is taken, in place, and its text then
    // names this process in QLockFile's layout, which an earlier version reads and finds running.
    void aFreeLockFileIsTakenWhateverItHolds_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("no file") << false << QByteArray();
        QTest::addRow("empty") << true << QByteArray();
        QByteArray garbage(64, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 73 + 11) % 256);
        QTest::addRow("64 bytes of garbage") << true << garbage;
        QTest::addRow("a holder on another machine")
            << true << QByteArray("4242\ncorvane\nfar-away\n0123456789abcdef\nboot-of-far-away\n");
        QTest::addRow("a holder gone from this machine")
            << true
            << QByteArray::number(qint64(1) << 22) + "\ncorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        QTest::addRow("a text longer than any holder's") << true << QByteArray(100000, 'x');
    }
    void aFreeLockFileIsTakenWhateverItHolds()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, text);
        TestEnvironment env;
        const QStringList files{configLock(env), dataLock(env)};
        QList<quint64> inodes;
        for (const QString &file : files) {
            if (exists)
                QVERIFY(writeFileBytes(file, text));
            inodes << inodeOf(file);
        }

        HomeLock lock(env.paths());
        QCOMPARE(lock.take(), HomeLock::Outcome::Taken);
        QVERIFY(lock.notPossible().isEmpty());

        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString &file = files.at(i);
            if (exists)
                QCOMPARE(inodeOf(file), inodes.at(i));
            QCOMPARE(readFileBytes(file), HomeLock::ownerText());
            qint64 pid = 0;
            QString host;
            QString program;
            QVERIFY(QLockFile(file).getLockInfo(&pid, &host, &program));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            QCOMPARE(host, QSysInfo::machineHostName());
            QCOMPARE(program, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
            QLockFile earlier(file);
            earlier.setStaleLockTime(0);
            QVERIFY(!earlier.tryLock(0));
            QCOMPARE(earlier.error(), QLockFile::LockFailedError);
            QCOMPARE(takeAlone(file), HomeLock::Outcome::HeldByAnother);
        }
        lock.release();
        for (const QString &file : files) {
            QVERIFY(QFileInfo::exists(file));
            QCOMPARE(takeAlone(file), HomeLock::Outcome::Taken);
        }
    }

    // A lock file another program holds refuses the start, whatever it holds; the refusal names the
    // holder its text names, when it names one, and changes nothing of the text.
    void aHeldLockFileNamesItsHolder_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("holder"); // "" when none is named
        QTest::addRow("QLockFile's layout")
            << QByteArray("4242\ncorvane\nfar-away\n0123456789abcdef\nboot\n") << "process 4242 on far-away";
        QTest::addRow("the three lines of older QLockFiles")
            << QByteArray("4242\ncorvane\nfar-away\n") << "process 4242 on far-away";
        QTest::addRow("no host") << QByteArray("4242\ncorvane\n\n") << "process 4242";
        QTest::addRow("empty: written before its text") << QByteArray() << "";
        QTest::addRow("garbage") << QByteArray("\x01\xfe garbage \n\n") << "";
        QTest::addRow("first line cut off") << QByteArray("4242") << "";
        QTest::addRow("process 0") << QByteArray("0\ncorvane\nvm\n") << "";
        // A text the holder could not rewrite names an earlier holder, gone from this machine.
        QTest::addRow("a holder gone from this machine")
            << QByteArray::number(qint64(1) << 22) + "\ncorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n"
            << "";
        QTest::addRow("a holder running on this machine")
            << QByteArray::number(QCoreApplication::applicationPid()) + "\ncorvane\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n"
            << "process " + QString::number(QCoreApplication::applicationPid()) + " on " + QSysInfo::machineHostName();
    }
    void aHeldLockFileNamesItsHolder()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, holder);
        for (const bool dataFolder : {false, true}) {
            TestEnvironment env;
            const QString held = dataFolder ? dataLock(env) : configLock(env);
            HomeLock other(QStringList{held});
            QCOMPARE(other.take(), HomeLock::Outcome::Taken);
            QVERIFY(writeFileBytes(held, text));

            HomeLock second(env.paths());
            QCOMPARE(second.take(), HomeLock::Outcome::HeldByAnother);
            QCOMPARE(second.heldPath(), held);
            QCOMPARE(second.owner() ? second.owner()->text() : QString(), holder);
            QCOMPARE(readFileBytes(held), text);
        }
    }

    // Two programs sharing only their config folder, or only their data folder, are two programs
    // on one home: the second is refused, lets go of the lock it took before the refusal, and
    // writes nothing into it.
    void aRefusedStartHoldsNothing_data()
    {
        QTest::addColumn<bool>("dataHeld"); // else the config folder's lock is held
        QTest::addRow("config folder shared") << false;
        QTest::addRow("data folder shared") << true;
    }
    void aRefusedStartHoldsNothing()
    {
        QFETCH(bool, dataHeld);
        TestEnvironment env;
        const QString held = dataHeld ? dataLock(env) : configLock(env);
        const QString free = dataHeld ? configLock(env) : dataLock(env);
        QVERIFY(writeFileBytes(free, "left by an earlier run\n"));
        HomeLock other(QStringList{held});
        QCOMPARE(other.take(), HomeLock::Outcome::Taken);

        HomeLock second(env.paths());
        QCOMPARE(second.take(), HomeLock::Outcome::HeldByAnother);
        QCOMPARE(second.heldPath(), held);
        QCOMPARE(readFileBytes(free), QByteArray("left by an earlier run\n"));
        QCOMPARE(takeAlone(free), HomeLock::Outcome::Taken);
    }

    // Config and data folder may be one folder, by their roots or by a link: its lock file is
    // taken once, and it holds the home.
    void oneFolderIsLockedOnce_data()
    {
        QTest::addColumn<bool>("linked"); // else the same roots
        QTest::addRow("same roots") << false;
        QTest::addRow("config folder a link to the data folder") << true;
    }
    void oneFolderIsLockedOnce()
    {
        QFETCH(bool, linked);
        TestEnvironment env;
        AppPaths paths = AppPaths::underRoots(env.root() + "/data", env.root() + "/data");
        if (linked) {
            paths = AppPaths::underRoots(env.root() + "/data", env.root() + "/linked");
            QVERIFY(QDir().mkpath(env.root() + "/linked/Quennet"));
            QVERIFY(QDir().mkpath(paths.programFolder()));
            QVERIFY(QFile::link(paths.programFolder().chopped(1), paths.configFolder().chopped(1)));
        }
        HomeLock lock(paths);
        QCOMPARE(lock.take(), HomeLock::Outcome::Taken);
        QVERIFY(lock.notPossible().isEmpty());
        HomeLock second(paths);
        QCOMPARE(second.take(), HomeLock::Outcome::HeldByAnother);
        lock.release();
        QCOMPARE(second.take(), HomeLock::Outcome::Taken);
    }

    // Where one folder cannot hold a lock (its lock file cannot be made, or its file system keeps
    // no locks), the other still stops a second program, and why is told; where neither can,
    // nothing is held and both are told.
    void aFolderThatCannotHoldALock_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("config");
        QTest::addColumn<bool>("data");
        QTest::addColumn<QString>("why"); // after "the lock file <path> "
        const QList<std::pair<const char *, QString>> hows{
            {"a folder in its place", "cannot be made: Is a directory"},
            {"read-only", "cannot be made: Read-only file system"},
            {"no locks", "cannot be locked: No locks available"},
            {"locks not supported", "cannot be locked: Operation not supported"},
        };
        for (const auto &[how, why] : hows) {
            QTest::addRow("config folder, %s", how) << QString(how) << true << false << why;
            QTest::addRow("data folder, %s", how) << QString(how) << false << true << why;
            QTest::addRow("both, %s", how) << QString(how) << true << true << why;
        }
    }
    void aFolderThatCannotHoldALock()
    {
        QFETCH(QString, how);
        QFETCH(bool, config);
        QFETCH(bool, data);
        QFETCH(QString, why);
        TestEnvironment env;
        QStringList unlockable;
        if (config)
            unlockable << configLock(env);
        if (data)
            unlockable << dataLock(env);
        std::vector<std::unique_ptr<ReadOnlyFolder>> readOnly;
        std::vector<std::unique_ptr<RefusedLocks>> refused;
        for (const QString &file : std::as_const(unlockable)) {
            const QString folder = QFileInfo(file).absolutePath();
            QVERIFY(QDir().mkpath(folder));
            if (how == "a folder in its place")
                QVERIFY(QDir().mkpath(file));
            else if (how == "read-only")
                readOnly.push_back(std::make_unique<ReadOnlyFolder>(folder));
            else
                refused.push_back(std::make_unique<RefusedLocks>(folder, how == "no locks" ? ENOLCK : ENOTSUP));
        }
        QStringList told;
        for (const QString &file : std::as_const(unlockable))
            told << "the lock file " + file + " " + why;

        HomeLock lock(env.paths());
        const HomeLock::Outcome outcome = lock.take();
        QCOMPARE(texts(lock.notPossible()), told);
        HomeLock second(env.paths());
        if (config && data) {
            QCOMPARE(outcome, HomeLock::Outcome::NotPossible);
            QCOMPARE(second.take(), HomeLock::Outcome::NotPossible);
            return;
        }
        QCOMPARE(outcome, HomeLock::Outcome::Taken);
        QCOMPARE(second.take(), HomeLock::Outcome::HeldByAnother);
        QCOMPARE(second.heldPath(), config ? dataLock(env) : configLock(env));
    }

    // A lock file that is a link may name anything of the user's: the start is refused, naming
    // it, and nothing is written or made through it, nor through the other lock file, which
    // stays free.
    void aLockFileThatIsALinkRefusesTheStart_data()
    {
        QTest::addColumn<bool>("dataFolder"); // else the config folder's lock file is the link
        QTest::addColumn<QString>("target");  // under the home's root; "" for the account list
        QTest::addColumn<bool>("targetExists");
        for (const bool dataFolder : {false, true}) {
            const char *folder = dataFolder ? "data folder" : "config folder";
            QTest::addRow("%s, to a user's file", folder) << dataFolder << "/notes.txt" << true;
            QTest::addRow("%s, to the account list", folder) << dataFolder << "" << true;
            QTest::addRow("%s, to nothing", folder) << dataFolder << "/elsewhere/corvane.lock" << false;
            QTest::addRow("%s, to nothing in a missing folder", folder)
                << dataFolder << "/missing/folder/corvane.lock" << false;
            QTest::addRow("%s, to a folder", folder) << dataFolder << "/a-folder" << true;
        }
    }
    void aLockFileThatIsALinkRefusesTheStart()
    {
        QFETCH(bool, dataFolder);
        QFETCH(QString, target);
        QFETCH(bool, targetExists);
        TestEnvironment env;
        const QString accounts = env.paths().programFolder() + "Account.vtx";
        QVERIFY(writeFileBytes(accounts, "[FindWhat]\r\n1=acme\r\nLast=1\r\n"));
        const QString pointed = target.isEmpty() ? accounts : env.root() + target;
        const QByteArray text = "the user's own text\n";
        if (target == "/a-folder")
            QVERIFY(QDir().mkpath(pointed));
        else if (targetExists && !target.isEmpty())
            QVERIFY(writeFileBytes(pointed, text));
        else if (!targetExists)
            QVERIFY(QDir().mkpath(env.root() + "/elsewhere"));
        const QString link = dataFolder ? dataLock(env) : configLock(env);
        const QString other = dataFolder ? configLock(env) : dataLock(env);
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        QVERIFY(QFile::link(pointed, link));
        const QByteArray accountList = readFileBytes(accounts);

        HomeLock lock(env.paths());
        QCOMPARE(lock.take(), HomeLock::Outcome::IsALink);
        QCOMPARE(lock.heldPath(), link);
        QVERIFY(!lock.owner());

        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(pointed).absoluteFilePath());
        if (target == "/a-folder")
            QVERIFY(QFileInfo(pointed).isDir());
        else if (targetExists && !target.isEmpty())
            QCOMPARE(readFileBytes(pointed), text);
        else if (!targetExists)
            QVERIFY(!QFileInfo::exists(pointed));
        QCOMPARE(readFileBytes(accounts), accountList);
        // Nothing is held: the other lock file is free, and nothing was written into it.
        if (QFileInfo::exists(other))
            QCOMPARE(readFileBytes(other), QByteArray());
        QCOMPARE(takeAlone(other), HomeLock::Outcome::Taken);
    }

    // A lock file the user may read but not write (its mode 0400, a folder on a read-only mount)
    // still locks: the program that takes it holds the home, a second is refused, and its text
    // stays as it is. Only a file that opens neither way cannot be made.
    void aLockFileTheUserCannotWriteStillLocks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("config");
        QTest::addColumn<bool>("data");
        for (const char *how : {"mode 0400", "read-only mount"}) {
            QTest::addRow("config folder, %s", how) << QString(how) << true << false;
            QTest::addRow("data folder, %s", how) << QString(how) << false << true;
            QTest::addRow("both, %s", how) << QString(how) << true << true;
        }
    }
    void aLockFileTheUserCannotWriteStillLocks()
    {
        QFETCH(QString, how);
        QFETCH(bool, config);
        QFETCH(bool, data);
        TestEnvironment env;
        const QByteArray earlier = "1\ncorvane\n\n";
        QStringList unwritable;
        if (config)
            unwritable << configLock(env);
        if (data)
            unwritable << dataLock(env);
        std::vector<std::unique_ptr<UnwritableFile>> modes;
        std::vector<std::unique_ptr<ReadOnlyFolder>> mounts;
        for (const QString &file : std::as_const(unwritable)) {
            QVERIFY(writeFileBytes(file, earlier));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
            if (how == "mode 0400")
                modes.push_back(std::make_unique<UnwritableFile>(file));
            else
                mounts.push_back(std::make_unique<ReadOnlyFolder>(QFileInfo(file).absolutePath()));
        }

        HomeLock lock(env.paths());
        QCOMPARE(lock.take(), HomeLock::Outcome::Taken);
        QVERIFY(lock.notPossible().isEmpty());
        for (const QString &file : std::as_const(unwritable))
            QCOMPARE(readFileBytes(file), earlier);
        for (const QString &file : {configLock(env), dataLock(env)}) {
            QCOMPARE(takeAlone(file), HomeLock::Outcome::HeldByAnother);
            HomeLock second(env.paths());
            QCOMPARE(second.take(), HomeLock::Outcome::HeldByAnother);
        }
        lock.release();
        HomeLock next(env.paths());
        QCOMPARE(next.take(), HomeLock::Outcome::Taken);
    }

    // A lock file with a second name (a hard link to a file of the user's) is locked, and never
    // written: the file under its other name stays as it is.
    void aLockFileWithAnotherNameIsNotWritten()
    {
        TestEnvironment env;
        const QString mine = env.root() + "/notes.txt";
        QVERIFY(writeFileBytes(mine, "the user's own text\n"));
        QVERIFY(QDir().mkpath(env.paths().configFolder()));
        QCOMPARE(::link(QFile::encodeName(mine).constData(), QFile::encodeName(configLock(env)).constData()), 0);

        HomeLock lock(env.paths());
        QCOMPARE(lock.take(), HomeLock::Outcome::Taken);
        QCOMPARE(readFileBytes(mine), QByteArray("the user's own text\n"));
        QCOMPARE(readFileBytes(dataLock(env)), HomeLock::ownerText());
        QCOMPARE(takeAlone(configLock(env)), HomeLock::Outcome::HeldByAnother);
    }

    // A program the holder starts (a browser, the help viewer) outlives nothing of the lock: once
    // the holder lets go, the home is free although that program still runs.
    void aProgramStartedByTheHolderKeepsNoLock()
    {
        TestEnvironment env;
        auto lock = std::make_unique<HomeLock>(env.paths());
        QCOMPARE(lock->take(), HomeLock::Outcome::Taken);
        QProcess started;
        started.start("/bin/sleep", {"600"});
        QVERIFY(started.waitForStarted());
        lock.reset();
        HomeLock next(env.paths());
        QCOMPARE(next.take(), HomeLock::Outcome::Taken);
        started.kill();
        started.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(tst_homelock)
#include "tst_homelock.moc"
