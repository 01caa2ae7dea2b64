/*
 * Exercises the emulated registry calls (GetRegistryValue, SetRegistryValue, CreateRegistryKey)
 * and the file-backed RegistryStore under them. Each test builds a TestEnvironment, whose paths
 * give the store's file and whose error log is read back to check what a failure logs and that
 * stored values never reach the log. Failures are forced from outside: a folder where the file
 * should be, a lock file held with QLockFile, a descriptor limit from NoFileToOpen, or a FullDisk.
 * Other tests open several RegistryStore objects on one file, or start this same executable as
 * writer processes (chosen in suiteMain by an environment variable), to show that each write keeps
 * values others put in the file.
 */
#include "FileSystemFaults.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "platform/ErrorLog.h"
#include "platform/RegistryStore.h"

#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// A second copy of the program, as far as the store goes: this test's executable started with
// these variables writes values into the store's file while the test writes too.
const char *const kWriterFile = "CORVANE_REGISTRY_WRITER_FILE";
// Each writer puts this prefix before its value names, so the writers' names never clash: the
// writer started with "first" writes "first0" to "first39".
const char *const kWriterPrefix = "CORVANE_REGISTRY_WRITER_PREFIX";
// Each child writer and the parent's own store write this many values, so the final check expects
// 4 × 40 = 160 names under kSharedKey.
constexpr int kWritesPerWriter = 40;
// The one key every writer writes into; the parent creates it before starting any child, because
// runWriter only calls setValue and fails on the first write that is refused.
const QString kSharedKey = QStringLiteral("Software\\Quennet\\Vantor Corvane\\Setting");

// The body of a child writer: it opens its own store on the file named in the environment and
// writes name prefix+i with value i. It returns 1 at the first refused write and 0 after all of
// them, and the parent checks that exit code.
int runWriter()
{
    // No QCoreApplication exists here, because suiteMain calls this before making one.
    RegistryStore store(qEnvironmentVariable(kWriterFile));
    const QString prefix = qEnvironmentVariable(kWriterPrefix);
    for (int i = 0; i < kWritesPerWriter; ++i) {
        if (!store.setValue(kSharedKey, prefix + QString::number(i), QString::number(i)))
            return 1;
    }
    return 0;
}

// Leaves the process no file to open beyond those it holds now.
class NoFileToOpen final
{
public:
    // Opens /dev/null only to learn the lowest free descriptor number, closes it again, and lowers
    // the soft limit to that number. A descriptor must be below the limit, so every new open fails
    // with EMFILE while the ones already held keep working. Example: with descriptors 0–5 open,
    // open returns 6 and the limit becomes 6. The hard limit stays as it was, so the destructor
    // can raise the soft limit back.
    NoFileToOpen()
    {
        getrlimit(RLIMIT_NOFILE, &m_old);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Restores both the soft and the hard limit saved by the constructor.
    ~NoFileToOpen() { setrlimit(RLIMIT_NOFILE, &m_old); }
    Q_DISABLE_COPY_MOVE(NoFileToOpen)

private:
    // The limits as they were before the constructor lowered them.
    rlimit m_old{};
};

// Chooses how failedWritesSayWhy makes the store's save fail.
enum class StoreFault
{
    LockHeld,
    LockCannotBeMade,
    DiskFull,
};

// Turns an errno number into the system's text, decoded from the local 8-bit encoding, so the
// expected log texts are built for the locale the test runs in.
QString systemText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Runs a shell command line on the file, as a user's editor or script would change it.
bool shell(const QString &script, const QString &file)
{
    // Runs the script with sh -c. The "sh" argument becomes $0 and the file becomes $1, so each
    // script names the file as "$1" and a path with spaces stays one word.
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), file});
    // Success needs a normal exit with code 0 within 30 seconds, so a failed sed or mv fails the
    // test instead of leaving the file unchanged.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

class tst_registry : public QObject
{
    Q_OBJECT

private slots:
    void missingKeyReadsDefault()
    {
        TestEnvironment env;
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("8080")),
                 QStringLiteral("8080"));
    }

    // A value written into a key that was never created is dropped, and the write does not create
    // the key either. The same write succeeds once CreateRegistryKey has run.
    void writeIntoMissingKeyDoesNothing()
    {
        TestEnvironment env;
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ, QStringLiteral("1"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(!RegistryStore::current().keyExists(regkeys::Preference));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ, QStringLiteral("1"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("1"));
    }

    // An empty value reads as the default. 1023 characters are kept while 1024 read as the
    // default, which marks where the length limit lies. Names and values holding =, /, brackets,
    // parentheses, line breaks or percent signs overlap with the file's section and name=value
    // syntax, and must come back unchanged.
    void values_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << "Proxy"
                               << "proxy.local"
                               << "proxy.local";
        QTest::addRow("empty reads default") << "Port"
                                             << ""
                                             << "DEFAULT";
        QTest::addRow("1023 characters") << "Long" << QString(1023, QLatin1Char('a'))
                                         << QString(1023, QLatin1Char('a'));
        QTest::addRow("1024 characters") << "Long" << QString(1024, QLatin1Char('a')) << "DEFAULT";
        QTest::addRow("name with parenthesis") << "Xuppa(Bay9)"
                                               << "0"
                                               << "0";
        QTest::addRow("name with slash") << "a/b"
                                         << "1"
                                         << "1";
        QTest::addRow("name with equals") << "a=b"
                                          << "x=y"
                                          << "x=y";
        QTest::addRow("name with bracket") << "a]b["
                                           << "[v]"
                                           << "[v]";
        QTest::addRow("value with line breaks") << "Multi"
                                                << "a\r\nb\nc"
                                                << "a\r\nb\nc";
        QTest::addRow("value with percent") << "Pct"
                                            << "100%25"
                                            << "100%25";
        QTest::addRow("unicode") << QStringLiteral("n\u00e9") << QStringLiteral("\u00a3\u20ac")
                                 << QStringLiteral("\u00a3\u20ac");
    }
    void values()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, value);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, QStringLiteral("DEFAULT")),
                 expected);
        // A new instance reads the same from the file.
        RegistryStore::resetCurrent();
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, QStringLiteral("DEFAULT")),
                 expected);
    }

    // Key paths and value names are matched without regard to case. The second write uses an
    // upper-cased key and name, yet it replaces 30 with 45, and a lower-cased read finds 45.
    void namesIgnoreCase()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("TimeOut"), REG_SZ,
                         QStringLiteral("30"));
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference.toUpper(), QStringLiteral("TIMEOUT"), REG_SZ,
                         QStringLiteral("45"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference.toLower(), QStringLiteral("timeout"), REG_SZ,
                                  QString()),
                 QStringLiteral("45"));
    }

    // Creating a key that already exists keeps its values, and creating a deep key also creates
    // its ancestor keys.
    void createKeyKeepsValuesAndParents()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, QStringLiteral("Version"), REG_SZ,
                         QStringLiteral("1.0.0"));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, QStringLiteral("Version"), REG_SZ, QString()),
                 QStringLiteral("1.0.0"));
        QVERIFY(RegistryStore::current().keyExists(QStringLiteral("Software\\Quennet")));
    }

    // The file that CreateRegistryKey makes has no read or write bits for group or others.
    void storeFileIsPrivate()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        const QFileInfo info(env.paths().registryPath());
        QVERIFY(info.exists());
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    // Only REG_SZ is handled. A REG_DWORD read gives the default and a REG_DWORD write is not
    // done; each is logged, and the log must contain neither the stored text nor the rejected one.
    void unsupportedTypeLogsWithoutValue()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_SZ,
                         QStringLiteral("hunter2"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_DWORD,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_DWORD,
                         QStringLiteral("secret2"));
        const QString log = env.errorLog();
        QVERIFY(log.contains(QStringLiteral("RegistryAPI_GetRegistryValue: Unsupported value type")));
        QVERIFY(log.contains(QStringLiteral("GetRegistryValue End")));
        QVERIFY(log.contains(QStringLiteral("RegistryAPI_SetRegistryValue:  Unsupported value type")));
        QVERIFY(log.contains(QStringLiteral("end fo procedure")));
        QVERIFY(!log.contains(QStringLiteral("hunter2")));
        QVERIFY(!log.contains(QStringLiteral("secret2")));
    }

    void failedKeyCreationLeavesNoKey()
    {
        TestEnvironment env;
        // A folder where the store's file should be makes every write fail.
        QVERIFY(QDir().mkpath(env.paths().registryPath() + QStringLiteral("/x")));
        // The failed save also leaves no key in memory.
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        QVERIFY(!RegistryStore::current().keyExists(regkeys::Preference));
        QVERIFY(env.errorLog().contains(QStringLiteral("RegistryAPI_CreateRegistryKey:  ")));
        // Once the store can be written again, a write into the key that was never made does nothing.
        QVERIFY(QDir(env.paths().registryPath()).removeRecursively());
        // The write succeeds as a save but is refused because the key was never made.
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ, QStringLiteral("1"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        // Nothing was saved, so no file exists at all.
        QVERIFY(!QFileInfo::exists(env.paths().registryPath()));
    }

    // A store whose load failed must refuse to save rather than write its empty view over a file
    // it never read.
    void unreadableStoreIsNeverReplaced()
    {
        TestEnvironment env;
        // The store is loaded while its file cannot be read (a folder stands in for an unreadable file).
        QVERIFY(QDir().mkpath(env.paths().registryPath()));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(env.errorLog().contains(QStringLiteral("RegistryStore_load error")));
        // Whatever the file holds by now, a store that never read it must not write over it.
        QVERIFY(QDir(env.paths().registryPath()).removeRecursively());
        QVERIFY(writeFileBytes(env.paths().registryPath(), "[Software\\Quennet]\nKept=1\n"));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        // The bytes must be identical, so the store neither added the new key nor rewrote the
        // existing section.
        QCOMPARE(readFileBytes(env.paths().registryPath()), QByteArray("[Software\\Quennet]\nKept=1\n"));
    }

    // The store is made and saved first, and then the file is replaced by a folder.
    void failedStoreWriteIsLoggedWithoutValue()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        // A folder where the store's file should be makes every write fail.
        QFile::remove(env.paths().registryPath());
        QVERIFY(QDir().mkpath(env.paths().registryPath() + QStringLiteral("/x")));
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_SZ,
                         QStringLiteral("hunter2"));
        // The default comes back, so a value whose save failed is not kept in memory either.
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(env.errorLog().contains(QStringLiteral("RegistryAPI_SetRegistryValue:  ")));
        QVERIFY(!env.errorLog().contains(QStringLiteral("hunter2")));
    }

    // A write that fails says why in its log lines: the lock message is for a lock that another
    // program really holds, and anything else is named by the system's reason.
    void failedWritesSayWhy_data()
    {
        QTest::addColumn<StoreFault>("fault");
        QTest::addColumn<QString>("logged"); // the store's own line
        QTest::addColumn<QString>("reason"); // what the failed write's caller is told
        const QString held = QStringLiteral("the settings store is locked by another program");
        const QString noLock =
            QStringLiteral("the lock file of the settings store cannot be made: ") + systemText(EMFILE);
        // For both lock faults the store's line and the caller's reason are the same text, while
        // for a full disk the caller is given only the system's text.
        QTest::addRow("lock held by another program") << StoreFault::LockHeld << held << held;
        QTest::addRow("lock file cannot be made") << StoreFault::LockCannotBeMade << noLock << noLock;
        QTest::addRow("disk full") << StoreFault::DiskFull
                                   << QStringLiteral("the settings store cannot be written: ") + systemText(ENOSPC)
                                   << systemText(ENOSPC);
    }
    // The store's file exists and its bytes are saved before the fault is set up. Under the
    // descriptor limit, only files already open stay writable, which is why the log is written
    // once before the fault.
    void failedWritesSayWhy()
    {
        QFETCH(StoreFault, fault);
        QFETCH(QString, logged);
        QFETCH(QString, reason);
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        const QString path = env.paths().registryPath();
        const QByteArray before = readFileBytes(path);
        errorlog::writeLine(QStringLiteral("Before the write")); // the log is open, as in a run
        {
            // This is the store's file name with ".lock" added, the same lock file whose absence
            // valuesWrittenByAnotherProcessSurvive checks after a write.
            QLockFile other(path + QStringLiteral(".lock"));
            // Each fault lives in an optional inside this block. At the block's end the descriptor
            // limit, the disk and the lock are all released, before the log and the file are read.
            std::optional<NoFileToOpen> noFile;
            std::optional<FullDisk> disk;
            switch (fault) {
            case StoreFault::LockHeld:
                // A timeout of 0 means this returns at once, and the lock must be taken before the
                // write is tried.
                QVERIFY(other.tryLock(0));
                break;
            case StoreFault::LockCannotBeMade:
                noFile.emplace();
                break;
            case StoreFault::DiskFull:
                disk.emplace(0);
                break;
            }
            SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                             QStringLiteral("3128"));
        }
        const QString log = env.errorLog();
        // Each log line ends in "\r\n", and matching the end of the line proves nothing follows
        // the reason.
        QVERIFY2(log.contains(QStringLiteral("RegistryStore_save error: ") + logged + QStringLiteral("\r\n")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("RegistryAPI_SetRegistryValue:  The settings store cannot be written: ") +
                              reason + QStringLiteral("\r\n")),
                 qPrintable(log));
        // A lock file that cannot be made must not be reported as a lock held by another program.
        if (fault != StoreFault::LockHeld)
            QVERIFY2(!log.contains(QStringLiteral("locked by another program")), qPrintable(log));
        // After the failed save, the file keeps its old bytes and the value cannot be read from
        // memory.
        QCOMPARE(readFileBytes(path), before);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // What another program puts into the file while the store is open stays through the store's
    // next write, however the file was changed.
    void valuesWrittenByAnotherProcessSurvive_data()
    {
        // The other program changes the file in three ways: it adds a new section at the end, it
        // rewrites the file in place at the same length, or it swaps in a new file with mv.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::addRow("appended to the file")
            << "printf '[Software\\\\Quennet\\\\Vantor Corvane\\\\Setting]\\nEngineDataServer=http://127.0.0.1:1\\n' >> \"$1\""
            << "EngineDataServer" << "http://127.0.0.1:1";
        // 8080 and 9090 have the same length, so the file's size does not show the change. $(...)
        // drops the final newline and printf puts it back, and ">" truncates and rewrites the same
        // file.
        QTest::addRow("edited in place, same size")
            << "s=$(sed 's/^Port=8080$/Port=9090/' \"$1\") && printf '%s\\n' \"$s\" > \"$1\"" << "Port" << "9090";
        // sed writes a separate file whose "\n" in the replacement adds a Proxy line, and mv then
        // puts that new file at the same path.
        QTest::addRow("replaced by a new file")
            << "sed 's/^Port=8080$/Port=3128\\nProxy=cache.example/' \"$1\" > \"$1.new\" && mv \"$1.new\" \"$1\"" << "Proxy" << "cache.example";
        // clang-format on
    }

    void valuesWrittenByAnotherProcessSurvive()
    {
        QFETCH(QString, script);
        QFETCH(QString, name);
        QFETCH(QString, value);
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, QStringLiteral("Port"), REG_SZ, QStringLiteral("8080"));
        const QString path = env.paths().registryPath();
        QVERIFY(shell(script, path));
        // Checks that the script really changed the file before the program writes again.
        QVERIFY(readFileBytes(path).contains(value.toUtf8()));

        // The program writes after the outside change, and a fresh store must then see both the
        // outside value and this one.
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, QStringLiteral("TimeOut"), REG_SZ, QStringLiteral("30"));
        // A store of its own on the path, apart from RegistryStore::current(), reads only what is
        // in the file.
        RegistryStore reread(path);
        QCOMPARE(reread.value(regkeys::Setting, name), std::optional<QString>(value));
        QCOMPARE(reread.value(regkeys::Setting, QStringLiteral("TimeOut")),
                 std::optional<QString>(QStringLiteral("30")));
        // The program sees the value too, once it has written.
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, name, REG_SZ, QString()), value);
        // The write leaves no lock file behind.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

    // Two stores open on one file, writing in turn, as two running copies of the program do.
    void twoOpenStoresKeepEachOthersValues()
    {
        TestEnvironment env;
        const QString path = env.paths().registryPath();
        RegistryStore first(path);
        // Only the first store knows Setting at this point; the second store is opened afterwards
        // and finds the key in the file.
        QVERIFY(first.createKey(regkeys::Setting));
        QVERIFY(first.setValue(regkeys::Setting, QStringLiteral("A"), QStringLiteral("1")));
        RegistryStore second(path);
        QVERIFY(second.setValue(regkeys::Setting, QStringLiteral("B"), QStringLiteral("2")));
        QVERIFY(second.createKey(regkeys::Preference));
        // The first store overwrites A after the second store saved B, and B must survive that
        // write.
        QVERIFY(first.setValue(regkeys::Setting, QStringLiteral("A"), QStringLiteral("3")));
        QVERIFY(second.setValue(regkeys::Setting, QStringLiteral("C"), QStringLiteral("4")));
        // The first store never knew the key the second made: a write into it is still taken.
        QVERIFY(first.setValue(regkeys::Setting, QStringLiteral("D"), QStringLiteral("5")));
        QVERIFY(first.setValue(regkeys::Preference, QStringLiteral("E"), QStringLiteral("6")));

        RegistryStore reread(path);
        // The last value written under each name wins, and every name from both stores is present.
        const QList<std::pair<QString, QString>> expected = {{"A", "3"}, {"B", "2"}, {"C", "4"}, {"D", "5"}};
        for (const auto &[name, value] : expected)
            QCOMPARE(reread.value(regkeys::Setting, name), std::optional<QString>(value));
        QCOMPARE(reread.value(regkeys::Preference, QStringLiteral("E")), std::optional<QString>(QStringLiteral("6")));
    }

    // Writers in other processes at the same time as this one: the lock keeps every value.
    void concurrentWritersLoseNoValue()
    {
        TestEnvironment env;
        const QString path = env.paths().registryPath();
        RegistryStore store(path);
        // The key is made before any writer starts, because a writer's setValue into a missing key
        // would fail.
        QVERIFY(store.createKey(kSharedKey));
        QList<QProcess *> writers;
        for (const char *prefix : {"first", "second", "third"}) {
            // Each process has this object as parent and is deleted explicitly once it has
            // finished.
            auto *p = new QProcess(this);
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QString::fromLatin1(kWriterFile), path);
            e.insert(QString::fromLatin1(kWriterPrefix), QString::fromLatin1(prefix));
            p->setProcessEnvironment(e);
            // The child runs this executable with no arguments, and since kWriterFile is set,
            // suiteMain runs runWriter instead of the tests.
            p->start(QCoreApplication::applicationFilePath(), {});
            writers.append(p);
        }
        // The parent writes while the children are still running, so all four writers compete for
        // the file.
        for (int i = 0; i < kWritesPerWriter; ++i)
            QVERIFY(store.setValue(kSharedKey, QStringLiteral("own") + QString::number(i), QString::number(i)));
        for (QProcess *p : writers) {
            // Each child gets up to 120 seconds and must exit with 0, meaning none of its 40
            // writes was refused.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        RegistryStore reread(path);
        // Checks all 160 names, one for every write by every writer.
        for (const char *prefix : {"first", "second", "third", "own"}) {
            for (int i = 0; i < kWritesPerWriter; ++i)
                QCOMPARE(reread.value(kSharedKey, QString::fromLatin1(prefix) + QString::number(i)),
                         std::optional<QString>(QString::number(i)));
        }
    }
};

static int suiteMain(int argc, char *argv[])
{
    // This check comes before the QCoreApplication and qExec, so a child process never runs the
    // test slots.
    if (qEnvironmentVariableIsSet(kWriterFile))
        return runWriter();
    QCoreApplication app(argc, argv);
    tst_registry test;
    return QTest::qExec(&test, argc, argv);
}
CORVANE_SUITE_MAIN(suiteMain)

#include "tst_registry.moc"
