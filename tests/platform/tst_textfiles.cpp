/*
 * Tests the text-file layer: CP1252 encoding and decoding, reading files with either line ending,
 * atomic saves that replace a file whole, removal of stale temporaries, error texts, the order of
 * write, sync and rename calls, and the rules that turn names and keywords into file names. Faults
 * come from swapping entries of filesystemcalls::current() and from scoped FileSizeLimit, FullDisk
 * and NoNamelessFiles objects, which each test ends or restores before it checks the result. One
 * test starts this same program again with two environment variables set; textFilesMain sees them
 * and runs saveKilledMidWrite in place of the suite, so the child dies mid-save and the parent
 * inspects what it left.
 */
#include "FileSizeLimit.h"
#include "FileSystemFaults.h"
#include "TestEnvironment.h"
#include "platform/Cp1252.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"

#include <QProcess>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// This test's program started again with these variables makes one save and is killed while it
// writes, as the user's session might be.
const char *const kKilledSaveTarget = "CORVANE_KILLED_SAVE_TARGET";
// "1" runs the child's save with no NoNamelessFiles in scope; any other value holds one for the
// whole save, the case in which the parent expects exactly one leftover temporary.
const char *const kKilledSaveNameless = "CORVANE_KILLED_SAVE_NAMELESS";

// Runs only in the child process. raise(SIGKILL) ends the process inside the first write, so the
// parent sees a crash exit; the final return is reached only if the save never goes through the
// replaced write.
int saveKilledMidWrite()
{
    // Left empty when the variable is "1"; otherwise the guard lives until the function ends,
    // which here means until the process is killed.
    std::optional<NoNamelessFiles> namedOnly;
    if (qEnvironmentVariable(kKilledSaveNameless) != QLatin1String("1"))
        namedOnly.emplace();
    // Half of the first write reaches the file, then the process is gone.
    filesystemcalls::current().write = [](int fd, const void *data, size_t size) {
        // Half the buffer is written first, so a partly filled temporary is on disk when the kill
        // comes; the count is ignored because the process does not outlive the next line.
        [[maybe_unused]] const ssize_t written = ::write(fd, data, size / 2);
        ::raise(SIGKILL);
        // Not reached after SIGKILL; it only gives the lambda its ssize_t return type.
        return ssize_t(-1);
    };
    // 1 << 20 is 1048576 bytes, so the halved first write still leaves a large partial temporary;
    // the target's old contents must survive untouched.
    writeBytesAtomic(qEnvironmentVariable(kKilledSaveTarget), QByteArray(1 << 20, 'n'));
    return 0;
}

// The platform's message for an errno value, which failedWritesSayWhy expects to find inside the
// save's error text.
QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Writes 1 KiB and moves the modification time back by ageSeconds, so age-based cleanup sees the
// file as stale or fresh. A failing QVERIFY returns from this helper only; the test records the
// failure and the caller carries on.
void makeOldFile(const QString &path, int ageSeconds)
{
    QVERIFY(writeFileBytes(path, QByteArray(1024, 'x')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

// Hidden entries are included because temporaries begin with a dot; sorting makes the comparison
// with a fixed list independent of directory order.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// The fault failedWritesSayWhy injects, one per data row.
enum class SaveFault
{
    FullDisk,
    DiskFillsUp,
    FileSizeLimit,
    SyncFails,
};
} // namespace

class tst_textfiles : public QObject
{
    Q_OBJECT

private slots:
    // Each row must map both ways. 0xA3 matches Latin-1, while the euro at 0x80 and the curly
    // quotes and dash at 0x93, 0x94 and 0x96 lie in the range where CP1252 differs from Latin-1.
    void codecRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("ascii") << QStringLiteral("abc;#1.25") << QByteArray("abc;#1.25");
        // The literal is split because "\xa30" would be read as one hex escape taking the "0"; the
        // euro row splits "\x80" from "1" for the same reason.
        QTest::addRow("pound") << QStringLiteral("\u00a30.05")
                               << QByteArray("\xa3"
                                             "0.05");
        QTest::addRow("euro") << QStringLiteral("\u20ac1")
                              << QByteArray("\x80"
                                            "1");
        QTest::addRow("latin1 accents") << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9");
        QTest::addRow("curly quotes and dash") << QStringLiteral("\u201cx\u201d\u2013") << QByteArray("\x93x\x94\x96");
    }
    void codecRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp1252::encode(text), bytes);
        QCOMPARE(cp1252::decode(bytes), text);
    }

    void unmappableBecomesQuestionMark()
    {
        // One unmappable character in the middle becomes a single '?' and both neighbours are
        // kept.
        QCOMPARE(cp1252::encode(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
        // A character outside the basic plane is one "?", not two.
        QCOMPARE(cp1252::encode(QString::fromUtf8("x\xf0\x9f\x98\x80y")), QByteArray("x?y"));
    }

    // Bytes for which CP1252 defines no character must come back unchanged after decode and then
    // encode, so rewriting a file never alters them.
    void undefinedBytesSurviveRoundTrip()
    {
        const QByteArray bytes("\x81\x8d\x8f\x90\x9d", 5);
        QCOMPARE(cp1252::encode(cp1252::decode(bytes)), bytes);
    }

    void readAcceptsCrLfAndLf()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/mixed.txt");
        // Mixes CRLF, bare LF and a blank CRLF line, and ends in 0xA3 with no line ending;
        // splitting must drop the blank line and every CR, and the last byte must decode as the
        // pound sign.
        QVERIFY(writeFileBytes(path, "a\r\nb\n\r\nc\xa3"));
        const TextReadResult read = readTextFile(path);
        QVERIFY(read.ok);
        QVERIFY(read.exists);
        QCOMPARE(splitNonEmptyLines(read.text), (QStringList{"a", "b", QStringLiteral("c\u00a3")}));
    }

    void readMissingAndUnreadable()
    {
        TestEnvironment env;
        // A missing file counts as a successful read with exists false and empty text, so callers
        // can treat it as empty.
        const TextReadResult missing = readTextFile(env.root() + QStringLiteral("/none.txt"));
        QVERIFY(missing.ok);
        QVERIFY(!missing.exists);
        QVERIFY(missing.text.isEmpty());

        const QString folder = env.root() + QStringLiteral("/folder.txt");
        QVERIFY(QDir().mkpath(folder));
        // A directory at the path exists but cannot be read as a file, so ok is false while exists
        // stays true.
        const TextReadResult unreadable = readTextFile(folder);
        QVERIFY(unreadable.exists);
        QVERIFY(!unreadable.ok);
    }

    void atomicWriteReplacesWhole()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/f.dat");
        QVERIFY(writeFileBytes(path, "old contents that are longer"));
        // The euro is encoded as 0x80, the "\r\n" in the text is written unchanged, and the
        // shorter new content leaves no tail of the longer old file.
        QVERIFY(writeTextFileAtomic(path, QStringLiteral("new\u20ac\r\n")));
        QCOMPARE(readFileBytes(path), QByteArray("new\x80\r\n"));
    }

    void failedWriteLeavesOldFile()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/f.dat");
        const QByteArray old("old\r\nfile\r\n");
        QVERIFY(writeFileBytes(path, old));
        {
            // Scoped so the limit is lifted before the file is read back; 4096 bytes is far past
            // 16, so the save fails partway.
            FileSizeLimit limit(16);
            QVERIFY(!writeTextFileAtomic(path, QString(4096, QLatin1Char('x'))));
        }
        QCOMPARE(readFileBytes(path), old);
        // No temporary file is left behind.
        QCOMPARE(QDir(env.root()).entryList(QDir::Files), QStringList{"f.dat"});
    }

    void longFileNames_data()
    {
        // Total name length in bytes: the test builds nameBytes - 4 'k's plus ".dat", so 240 gives
        // 236 k's. Every row must save, overwrite and fail cleanly, including names close to the
        // usual 255-byte name limit.
        QTest::addColumn<int>("nameBytes");
        QTest::addRow("short") << 20;
        QTest::addRow("longest for the usual temporary") << 240;
        QTest::addRow("escaped keyword length") << 254;
    }
    void longFileNames()
    {
        QFETCH(int, nameBytes);
        TestEnvironment env;
        const QString path = env.root() + QLatin1Char('/') + QString(nameBytes - 4, QLatin1Char('k')) + ".dat";
        QVERIFY(writeTextFileAtomic(path, QStringLiteral("one")));
        QVERIFY(writeTextFileAtomic(path, QStringLiteral("two")));
        QCOMPARE(readFileBytes(path), QByteArray("two"));
        {
            FileSizeLimit limit(16);
            QVERIFY(!writeTextFileAtomic(path, QString(4096, QLatin1Char('x'))));
        }
        QCOMPARE(readFileBytes(path), QByteArray("two"));
        // Hidden files are counted too, so a temporary left by the failed save would make this 2.
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A save killed mid-write leaves its temporary behind; the next save beside it removes those of
    // its own naming that are older than a minute, and nothing else.
    void leftoverTemporariesGo_data()
    {
        // Kept as an int column and turned back with WriteSync(sync) when the save is made.
        QTest::addColumn<int>("sync"); // WriteSync
        QTest::addColumn<int>("nameBytes");
        QTest::addRow("result file, no sync") << int(WriteSync::None) << 20;
        QTest::addRow("long name") << int(WriteSync::ToDisk) << 250;
        QTest::addRow("usual save") << int(WriteSync::ToDisk) << 20;
    }
    void leftoverTemporariesGo()
    {
        QFETCH(int, sync);
        QFETCH(int, nameBytes);
        TestEnvironment env;
        const QString folder = env.root() + QStringLiteral("/results");
        QVERIFY(QDir().mkpath(folder));
        // The same backdating as makeOldFile, inside the results folder.
        const auto make = [&](const QString &name, int ageSeconds) {
            const QString path = folder + QLatin1Char('/') + name;
            QVERIFY(writeFileBytes(path, QByteArray(1024, 'x')));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        make(QStringLiteral(".corvane.3k9f2mz8q1xa"), 120);        // killed two minutes ago
        make(QStringLiteral(".corvane.0a1b2c3d4e5f6.xlsx"), 3600); // a spreadsheet report's
        make(QStringLiteral(".corvane.7hw2k1mzp0qd"), 0);          // another process saving now
        make(QStringLiteral(".corvane.lock"), 3600);               // a lock file of its own name
        make(QStringLiteral(".corvane.Not-Ours"), 3600);
        make(QStringLiteral("keep.dat"), 3600);
        // At 250 bytes the target's name is much longer than the leftovers', so the cleanup must
        // not depend on the target's name length.
        const QString path = folder + QLatin1Char('/') + QString(nameBytes - 4, QLatin1Char('k')) + ".dat";
        QVERIFY(writeBytesAtomic(path, "new", nullptr, false, WriteSync(sync)));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // The target's own name differs per row, so it is taken out before the listing is
        // compared.
        left.removeOne(QFileInfo(path).fileName());
        left.sort();
        // Only the two stale temporaries go, the 120-second one and the hour-old ".xlsx" one; the
        // fresh temporary, the lock file, the name with other characters and the user's file stay.
        QCOMPARE(left, (QStringList{".corvane.7hw2k1mzp0qd", ".corvane.Not-Ours", ".corvane.lock", "keep.dat"}));
        QCOMPARE(readFileBytes(path), QByteArray("new"));
    }

    // A save killed while it writes leaves at most its temporary file behind, and the next save
    // beside it after a minute removes that, and only that: never the user's own files, nor a
    // lock file, nor a name that merely looks like the program's.
    void leftoversOfAKilledSaveGo_data()
    {
        // Decides whether the child runs its save with or without a NoNamelessFiles guard, through
        // kKilledSaveNameless.
        QTest::addColumn<bool>("nameless");
        QTest::addRow("file system with nameless files") << true;
        QTest::addRow("file system without nameless files") << false;
    }
    void leftoversOfAKilledSaveGo()
    {
        QFETCH(bool, nameless);
        TestEnvironment env;
        const QString folder = env.root() + QStringLiteral("/Accounts/FindWhat/shop");
        const QString target = folder + QStringLiteral("/KeywordsSetting.dat");
        QVERIFY(writeFileBytes(target, "old\r\n"));
        // Old names that merely resemble the program's or the target's; every one must still be
        // there after both saves.
        const QStringList unrelated = {QStringLiteral(".corvane.Not-Ours"), QStringLiteral(".corvane.lock"),
                                       QStringLiteral("KeywordsSetting.dat.backup"), QStringLiteral("Notes.txt"),
                                       QStringLiteral("registry.ini.lock")};
        for (const QString &name : unrelated)
            makeOldFile(folder + QLatin1Char('/') + name, 3600);

        QProcess child;
        // The copied environment already holds the suite name that SuiteRunner's run() exported,
        // so the restarted program reaches this suite and then textFilesMain.
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QString::fromLatin1(kKilledSaveTarget), target);
        e.insert(QString::fromLatin1(kKilledSaveNameless), nameless ? QStringLiteral("1") : QStringLiteral("0"));
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(), {});
        // Up to 60 s for the child; SIGKILL must show as a crash exit, not a normal one.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readFileBytes(target), QByteArray("old\r\n"));

        QStringList left = filesIn(folder);
        left.removeOne(QStringLiteral("KeywordsSetting.dat"));
        for (const QString &name : unrelated)
            left.removeOne(name);
        // With nameless files nothing is left; without them exactly one temporary remains,
        // whatever its name.
        QCOMPARE(left.size(), nameless ? 0 : 1);
        // A minute later.
        for (const QString &name : std::as_const(left))
            makeOldFile(folder + QLatin1Char('/') + name, 120);

        // An ordinary save in the parent must remove that leftover and keep every unrelated name,
        // so the listing becomes unrelated plus the target.
        QVERIFY(writeBytesAtomic(target, "new\r\n"));
        QCOMPARE(readFileBytes(target), QByteArray("new\r\n"));
        QStringList expected = unrelated;
        expected.append(QStringLiteral("KeywordsSetting.dat"));
        expected.sort();
        QCOMPARE(filesIn(folder), expected);
    }

    // A failed save names the system's reason, keeps the old file and leaves no temporary behind.
    void failedWritesSayWhy_data()
    {
        // Each row pairs a fault with the errno text expected in the message: ENOSPC for both disk
        // rows, EFBIG for the size limit, EIO for a failed sync.
        QTest::addColumn<SaveFault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addRow("disk full") << SaveFault::FullDisk << systemReason(ENOSPC);
        QTest::addRow("disk fills up within the file") << SaveFault::DiskFillsUp << systemReason(ENOSPC);
        QTest::addRow("file-size limit") << SaveFault::FileSizeLimit << systemReason(EFBIG);
        QTest::addRow("sync to disk fails") << SaveFault::SyncFails << systemReason(EIO);
    }
    void failedWritesSayWhy()
    {
        QFETCH(SaveFault, fault);
        QFETCH(QString, reason);
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/registry.ini");
        const QByteArray old("[Software]\n");
        QVERIFY(writeFileBytes(path, old));
        QString error;
        {
            std::optional<FullDisk> disk;
            std::optional<FileSizeLimit> limit;
            // Copied before any hook is set and assigned back before the scope ends, so
            // readFileBytes and filesIn below use the real calls; disk and limit end at the
            // closing brace.
            const filesystemcalls::Calls found = filesystemcalls::current();
            switch (fault) {
            case SaveFault::FullDisk:
                // The two disk rows differ only in this argument, 0 against 1000, both below the
                // 4096 bytes being saved.
                disk.emplace(0);
                break;
            case SaveFault::DiskFillsUp:
                disk.emplace(1000);
                break;
            case SaveFault::FileSizeLimit:
                limit.emplace(1000);
                break;
            case SaveFault::SyncFails:
                filesystemcalls::current().fsync = [](int) {
                    errno = EIO;
                    return -1;
                };
                break;
            }
            // 4096 bytes is also past the 1000 given to FileSizeLimit, so every row fails.
            QVERIFY(!writeBytesAtomic(path, QByteArray(4096, 'x'), &error, true));
            filesystemcalls::current() = found;
        }
        // On failure the actual error text is printed, showing which reason was reported instead.
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(readFileBytes(path), old);
        // Only the original remains: the failed save left no temporary in the folder.
        QCOMPARE(filesIn(env.root()), QStringList{"registry.ini"});
    }

    // The save reaches the disk as durable writes do: the file written and synced, renamed over the
    // old one, then its folder synced, without which the rename itself may be lost in a power cut.
    void saveReachesTheDisk_data()
    {
        QTest::addColumn<int>("sync"); // WriteSync
        QTest::addColumn<QStringList>("calls");
        QTest::addRow("synced") << int(WriteSync::ToDisk)
                                << QStringList{"write", "sync the file", "rename", "sync its folder"};
        QTest::addRow("result file, no sync") << int(WriteSync::None) << QStringList{"write", "rename"};
    }
    void saveReachesTheDisk()
    {
        QFETCH(int, sync);
        QFETCH(QStringList, calls);
        TestEnvironment env;
        const QString folder = env.root() + QStringLiteral("/Accounts");
        const QString path = folder + QStringLiteral("/KeywordsSetting.dat");
        QVERIFY(writeFileBytes(path, "old"));
        // The folder's inode and device identify it later, when the fsync hook is handed a
        // directory descriptor.
        struct stat folderInfo = {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &folderInfo), 0);

        QStringList made;
        const filesystemcalls::Calls found = filesystemcalls::current();
        // A reference, so the hooks set below are the ones the save calls; found keeps the real
        // calls they forward to.
        filesystemcalls::Calls &current = filesystemcalls::current();
        current.write = [&](int fd, const void *data, size_t size) {
            // value() returns an empty string for index -1, so the first write is always recorded;
            // further consecutive writes add nothing, so a save split into several writes still
            // reads as one "write".
            if (made.value(made.size() - 1) != QLatin1String("write"))
                made.append(QStringLiteral("write"));
            // Forwarding to the real call keeps the save working, so the final contents can be
            // checked.
            return found.write(fd, data, size);
        };
        current.fsync = [&](int fd) {
            struct stat info = {};
            ::fstat(fd, &info);
            // fstat sorts each sync: a regular file, the target's own folder, or any other folder,
            // which would spoil the expected list.
            if (!S_ISDIR(info.st_mode))
                made.append(QStringLiteral("sync the file"));
            else if (info.st_ino == folderInfo.st_ino && info.st_dev == folderInfo.st_dev)
                made.append(QStringLiteral("sync its folder"));
            else
                made.append(QStringLiteral("sync another folder"));
            return found.fsync(fd);
        };
        current.rename = [&](const char *from, const char *to) {
            // Only a rename onto the target counts as "rename"; any other destination is recorded
            // as "rename elsewhere" and fails the comparison.
            made.append(QFile::decodeName(to) == path ? QStringLiteral("rename") : QStringLiteral("rename elsewhere"));
            return found.rename(from, to);
        };
        const bool saved = writeBytesAtomic(path, "new", nullptr, false, WriteSync(sync));
        // Restored before QVERIFY, which returns on failure and would otherwise leave hooks
        // holding references to this function's locals.
        current = found;
        QVERIFY(saved);
        QCOMPARE(made, calls);
        QCOMPARE(readFileBytes(path), QByteArray("new"));
    }

    // A save replaces what a link points to and keeps the link, and the file keeps its permissions
    // (a settings file stays private).
    void savedFileKeepsItsLinkAndPermissions()
    {
        TestEnvironment env;
        const QString real = env.root() + QStringLiteral("/dotfiles/registry.ini");
        const QString link = env.root() + QStringLiteral("/registry.ini");
        QVERIFY(writeFileBytes(real, "old"));
        QVERIFY(QFile::link(real, link));
        const QByteArray realName = QFile::encodeName(real);
        QCOMPARE(::chmod(realName.constData(), 0640), 0);
        // Permission bits including set-id and sticky bits, or -1 if stat fails.
        const auto mode = [&] {
            struct stat info = {};
            return ::stat(realName.constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
        };

        // Saved through the link: the link must stay a link and the real file must get the new
        // contents with its 0640 mode.
        QVERIFY(writeTextFileAtomic(link, QStringLiteral("new")));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFileBytes(real), QByteArray("new"));
        QCOMPARE(mode(), 0640);

        // With the fourth argument true the mode becomes 0600 even though it was 0640 before.
        QVERIFY(writeBytesAtomic(link, "private", nullptr, true));
        QCOMPARE(readFileBytes(real), QByteArray("private"));
        QCOMPARE(mode(), 0600);
        // Only the real file is beside itself: no temporary was left in the link target's folder.
        QCOMPARE(filesIn(env.root() + QStringLiteral("/dotfiles")), QStringList{"registry.ini"});
    }

    void writeIntoFolderFails()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/taken");
        // A non-empty directory sits at the path; the save must fail and leave its contents.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
        QVERIFY(!writeTextFileAtomic(path, QStringLiteral("x")));
        QVERIFY(QFileInfo(path + QStringLiteral("/inner")).isDir());
    }

    void safeFileComponent_data()
    {
        // Rules shown by the rows: ordinary characters, blanks, parentheses and percent are
        // allowed; empty names, names of dots only, either slash, colon, NUL, control characters
        // and the six reserved characters are not.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addRow("plain") << QStringLiteral("FindWhat") << true;
        QTest::addRow("parentheses") << QStringLiteral("Xuppa(Bay9)") << true;
        QTest::addRow("blank inside") << QStringLiteral("my account") << true;
        QTest::addRow("percent") << QStringLiteral("100%") << true;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("dot") << QStringLiteral(".") << false;
        QTest::addRow("dotdot") << QStringLiteral("..") << false;
        QTest::addRow("dots only") << QStringLiteral("....") << false;
        QTest::addRow("slash") << QStringLiteral("a/b") << false;
        QTest::addRow("traversal") << QStringLiteral("../x") << false;
        QTest::addRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::addRow("colon") << QStringLiteral("c:x") << false;
        QTest::addRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::addRow("control") << QStringLiteral("a\tb") << false;
        QTest::addRow("newline") << QStringLiteral("a\nb") << false;
        // Each reserved character is appended to "a" and names its own row, such as "char <".
        for (const char *c : {"<", ">", "\"", "|", "?", "*"})
            QTest::addRow("char %s", c) << QStringLiteral("a") + QLatin1String(c) << false;
        // The limit is 200 bytes of UTF-8: 200 'k's pass and 201 do not, and U+00E9 takes two
        // bytes, so 100 of them make 200 bytes and pass while 101 make 202 and fail.
        QTest::addRow("200 bytes") << QString(200, QLatin1Char('k')) << true;
        QTest::addRow("201 bytes") << QString(201, QLatin1Char('k')) << false;
        QTest::addRow("100 two-byte chars") << QString(100, QChar(0xe9)) << true;
        QTest::addRow("101 two-byte chars") << QString(101, QChar(0xe9)) << false;
    }
    void safeFileComponent()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(::safeFileComponent(name), safe);
    }

    void keywordFileComponent_data()
    {
        // Unsafe characters become '%' and two uppercase hex digits: '?' gives %3F and '/' gives
        // %2F. '%' itself becomes %25, so a typed escape stays distinct ("a%2Fb" gives "a%252Fb");
        // names of dots only escape each dot; blanks are kept.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("file");
        QTest::addRow("plain") << QStringLiteral("cheap flights") << QStringLiteral("cheap flights");
        QTest::addRow("question") << QStringLiteral("what is ppc?") << QStringLiteral("what is ppc%3F");
        QTest::addRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::addRow("traversal") << QStringLiteral("../../x") << QStringLiteral("..%2F..%2Fx");
        QTest::addRow("colon and star") << QStringLiteral("c:*") << QStringLiteral("c%3A%2A");
        QTest::addRow("all reserved") << QStringLiteral("\\\"<>|") << QStringLiteral("%5C%22%3C%3E%7C");
        QTest::addRow("percent escaped") << QStringLiteral("100% off") << QStringLiteral("100%25 off");
        QTest::addRow("an escape typed") << QStringLiteral("a%2Fb") << QStringLiteral("a%252Fb");
        QTest::addRow("dot") << QStringLiteral(".") << QStringLiteral("%2E");
        QTest::addRow("dots") << QStringLiteral("..") << QStringLiteral("%2E%2E");
        QTest::addRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a%09b");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("200 bytes") << QString(200, QLatin1Char('k')) << QString(200, QLatin1Char('k'));
        // The 200-byte limit applies to the keyword, not the result: 201 'k's give an empty name,
        // while 199 'k's plus '?' give 199 + 3 = 202 bytes and are kept.
        QTest::addRow("201 bytes") << QString(201, QLatin1Char('k')) << QString();
        QTest::addRow("escapes past 200") << QString(199, QLatin1Char('k')) + QLatin1Char('?')
                                          << QString(199, QLatin1Char('k')) + QStringLiteral("%3F");
    }
    void keywordFileComponent()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, file);
        QCOMPARE(::keywordFileComponent(keyword), file);
        // A non-empty result must pass safeFileComponent unless escaping took it past 200 bytes,
        // as in the "escapes past 200" row.
        if (!file.isEmpty())
            QVERIFY(::safeFileComponent(file) || file.toUtf8().size() > 200);
    }

    // Two keywords never share a result or cache file.
    void keywordFilesAreOneToOne_data()
    {
        // Each row pairs a keyword with the literal text of its own escaped form; only escaping
        // '%' keeps the two apart.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::addRow("question") << QStringLiteral("why?") << QStringLiteral("why%3F");
        QTest::addRow("dots") << QStringLiteral("..") << QStringLiteral("%2E%2E");
        QTest::addRow("percent") << QStringLiteral("50%") << QStringLiteral("50%25");
    }
    void keywordFilesAreOneToOne()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The first keyword must get a name at all, and it must differ from the second's.
        QVERIFY(!::keywordFileComponent(first).isEmpty());
        QVERIFY(::keywordFileComponent(first) != ::keywordFileComponent(second));
    }
};

// Checked before QCoreApplication and QTest start, so the child runs only the killed save; the
// variable is set only by leftoversOfAKilledSaveGo.
static int textFilesMain(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kKilledSaveTarget))
        return saveKilledMidWrite();
    QCoreApplication app(argc, argv);
    tst_textfiles test;
    return QTest::qExec(&test, argc, argv);
}
// Registers textFilesMain under this file's base name, "tst_textfiles", which SuiteRunner runs
// when that name is given.
CORVANE_SUITE_MAIN(textFilesMain)

#include "tst_textfiles.moc"
