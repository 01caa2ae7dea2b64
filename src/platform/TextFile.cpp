#include "TextFile.h"

#include "Cp1252.h"
#include "FileSystemCalls.h"
#include "RuntimeError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TextReadResult readTextFile(const QString &path)
{
    TextReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.ok = true;
        return result;
    }
    result.exists = true;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.error = info.isFile() ? file.errorString() : QStringLiteral("Not a file");
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.text = cp1252::decode(bytes);
    result.ok = true;
    return result;
}

namespace {
constexpr qint64 kMinuteMs = 60 * 1000;

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// ".corvane." and the base-36 text of a random 64-bit number, and ".xlsx" for the spreadsheet
// report; a name of another kind (a lock file) is never taken for one.
bool isOwnTemporaryName(QStringView name)
{
    const QLatin1StringView prefix(".corvane.");
    if (!name.startsWith(prefix))
        return false;
    QStringView random = name.mid(prefix.size());
    if (random.endsWith(QLatin1StringView(".xlsx")))
        random.chop(5);
    if (random.size() < 8 || random.size() > 13)
        return false;
    return std::all_of(random.begin(), random.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

// Thirteen characters, so that every name is one the sweep takes for its own.
QByteArray randomTemporaryName()
{
    return ".corvane." + QByteArray::number(QRandomGenerator::global()->generate64(), 36).rightJustified(13, '0');
}

QByteArray temporaryName(const QByteArray &folder)
{
    return folder + '/' + randomTemporaryName();
}

// Writes every byte. A write that stops short (the disk filled up, the file-size limit) is called
// again for the rest, which fails with the system's reason in errno.
bool writeAll(int fd, const QByteArray &bytes)
{
    const auto &calls = filesystemcalls::current();
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = calls.write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Gives a nameless temporary file a name of the program's own naming beside its target.
bool nameTemporary(int fd, const QByteArray &folder, QByteArray *name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = temporaryName(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name->clear();
    return false;
}

// Writes the bytes into a new temporary file in the folder, synced to disk unless told otherwise,
// and gives back its name. Where the file system offers it the file stays nameless until it is
// written whole, so a kill leaves nothing behind; elsewhere it is made under the program's own
// temporary naming, which removeStaleTemporaries knows.
bool writeTemporary(const QByteArray &folder, const QByteArray &bytes, mode_t mode, bool setMode, WriteSync sync,
                    bool nameless, QByteArray *name, QString *error)
{
    const auto &calls = filesystemcalls::current();
    name->clear();
    int fd = nameless ? calls.open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
    if (fd < 0) {
        nameless = false;
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            *name = temporaryName(folder);
            fd = calls.open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const int failure = errno;
            name->clear();
            return failWith(error, systemErrorText(failure));
        }
    }
    bool written = (!setMode || ::fchmod(fd, mode) == 0) && writeAll(fd, bytes) &&
                   (sync == WriteSync::None || calls.fsync(fd) == 0);
    int failure = errno;
    if (written && nameless && !nameTemporary(fd, folder, name)) {
        // No way to give it a name here (no /proc): written again under a name from the start.
        ::close(fd);
        return writeTemporary(folder, bytes, mode, setMode, sync, false, name, error);
    }
    // A network file system may tell a failed write only when the file is closed.
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        if (!name->isEmpty())
            ::unlink(name->constData());
        name->clear();
        return failWith(error, systemErrorText(failure));
    }
    return true;
}

// A rename reaches the disk with its folder: until the folder is synced, a power cut may bring
// back the old file even though the save reported success.
bool syncFolder(const QByteArray &folder, QString *error)
{
    const auto &calls = filesystemcalls::current();
    const int fd = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // EINVAL: a file system that keeps no folder of its own to sync.
    const bool synced = fd >= 0 && (calls.fsync(fd) == 0 || errno == EINVAL);
    const int failure = errno;
    if (fd >= 0)
        ::close(fd);
    return synced ||
           failWith(error, QStringLiteral("The file was replaced, but its folder could not be synced to disk: ") +
                               systemErrorText(failure));
}

// Where a save of the path writes: a link is followed, so that the file it points to is replaced
// and the link stays.
QString saveTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}
} // namespace

namespace filesystemcalls {

Calls system()
{
    return {[](const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); },
            [](int fd, const void *data, size_t size) { return ::write(fd, data, size); },
            [](int fd) { return ::fsync(fd); }, [](const char *from, const char *to) { return std::rename(from, to); },
            [](int fd, int operation) { return ::flock(fd, operation); }};
}

Calls &current()
{
    static Calls calls = system();
    return calls;
}

} // namespace filesystemcalls

QString newTemporaryPath(const QString &folder, const QString &suffix)
{
    return folder + QLatin1Char('/') + QString::fromLatin1(randomTemporaryName()) + suffix;
}

void removeStaleTemporaries(const QString &folder)
{
    static QMutex mutex;
    static QHash<QString, qint64> lastSweep;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        const QMutexLocker lock(&mutex);
        const auto last = lastSweep.constFind(folder);
        if (last != lastSweep.constEnd() && now - *last < kMinuteMs)
            return;
        lastSweep.insert(folder, now);
    }
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(now - kMinuteMs);
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral(".corvane.*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found) {
        if (isOwnTemporaryName(info.fileName()) && info.lastModified() < before)
            QFile::remove(info.absoluteFilePath());
    }
}

bool writeBytesAtomic(const QString &path, const QByteArray &bytes, QString *error, bool privateFile, WriteSync sync)
{
    const QString target = saveTarget(path);
    const QString folderPath = QFileInfo(target).absolutePath();
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray targetName = QFile::encodeName(target);
    removeStaleTemporaries(folderPath);

    struct stat existing = {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return failWith(error, systemErrorText(EISDIR));
    // A file the user made read-only is not replaced behind their back.
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return failWith(error, systemErrorText(errno));
    // The new file keeps the old one's permissions; a private file is the owner's alone.
    const mode_t mode = privateFile ? 0600 : exists ? existing.st_mode & 07777 : 0666;
    QByteArray temporary;
    if (!writeTemporary(folder, bytes, mode, privateFile || exists, sync, true, &temporary, error))
        return false;
    if (filesystemcalls::current().rename(temporary.constData(), targetName.constData()) != 0) {
        const int failure = errno;
        ::unlink(temporary.constData());
        return failWith(error, systemErrorText(failure));
    }
    return sync == WriteSync::None || syncFolder(folder, error);
}

bool writeTextFileAtomic(const QString &path, const QString &text, QString *error)
{
    return writeBytesAtomic(path, cp1252::encode(text), error);
}

QStringList splitNonEmptyLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, [&](QStringView line, qsizetype) {
        if (!line.isEmpty())
            lines.append(line.toString());
    });
    return lines;
}
