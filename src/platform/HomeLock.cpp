#include "HomeLock.h"

#include "AppPaths.h"
#include "FileSystemCalls.h"
#include "RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than any holder's text; a file filled with anything else is read no further.
constexpr qsizetype kMaxOwnerText = 4096;
// An earlier version removes its file as it lets go; a start that locked the removed file tries
// the new one, a few times at most.
constexpr int kLockAttempts = 8;

// The program's file name as QLockFile writes it and compares it with the running processes.
QByteArray ownProgramName()
{
    char target[4096];
    const ssize_t size = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (size <= 0)
        return {};
    QByteArray path(target, size);
    static const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray readOwnerText(int fd)
{
    QByteArray text(kMaxOwnerText, Qt::Uninitialized);
    const ssize_t size = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.resize(size > 0 ? size : 0);
    return text;
}

bool isALink(const QString &path)
{
    struct stat named = {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && S_ISLNK(named.st_mode);
}

bool writeOwnerText(int fd, const QByteArray &text)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t written = ::pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

QString HomeLock::Owner::text() const
{
    QString out = QStringLiteral("process ") + QString::number(pid);
    if (!hostName.isEmpty())
        out += QStringLiteral(" on ") + hostName;
    return out;
}

QString HomeLock::Unguarded::text() const
{
    return QStringLiteral("the lock file ") + lockFile + QLatin1Char(' ') + why;
}

QString HomeLock::Unguarded::folder() const
{
    return QFileInfo(lockFile).absolutePath() + QLatin1Char('/');
}

HomeLock::HomeLock(const AppPaths &paths)
    : HomeLock(QStringList{paths.configFolder() + QStringLiteral("corvane.lock"),
                           paths.programFolder() + QStringLiteral("corvane.lock")})
{}

HomeLock::HomeLock(const QStringList &paths) : m_paths(paths) {}

HomeLock::~HomeLock()
{
    release();
}

void HomeLock::release()
{
    // Closing the last descriptor lets go of the lock; the file and its text stay, and an earlier
    // version finds the process it names gone.
    for (const Held &held : std::as_const(m_held))
        ::close(held.fd);
    m_held.clear();
}

HomeLock::Outcome HomeLock::take()
{
    release();
    m_heldPath.clear();
    m_owner.reset();
    m_notPossible.clear();
    // A link refuses the start before any lock file is made.
    for (const QString &path : std::as_const(m_paths)) {
        if (isALink(path)) {
            m_heldPath = path;
            return Outcome::IsALink;
        }
    }
    for (const QString &path : std::as_const(m_paths)) {
        if (const Outcome refused = takeFile(path); refused != Outcome::Taken) {
            release();
            return refused;
        }
    }
    if (m_held.isEmpty())
        return Outcome::NotPossible;
    // Only once the whole home is held: a refused start writes nothing. The lock stands whether or
    // not the text can be written; an earlier version then takes the file as held.
    const QByteArray text = ownerText();
    for (const Held &held : std::as_const(m_held)) {
        if (held.writable)
            writeOwnerText(held.fd, text);
    }
    return Outcome::Taken;
}

HomeLock::Outcome HomeLock::takeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto notPossible = [&](const QString &what, int error) {
        m_notPossible.append(Unguarded{path, what + QStringLiteral(": ") + systemErrorText(error)});
        return Outcome::Taken;
    };
    filesystemcalls::Calls &calls = filesystemcalls::current();
    // A first start: the folder is not there yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Never through a link, not even to make the file it names; not inherited, so that a browser
    // or help viewer the program starts does not keep the home locked; never waiting on a FIFO.
    constexpr int kOpen = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        bool writable = true;
        int fd = calls.open(name.constData(), O_RDWR | O_CREAT | kOpen, 0600);
        const int openError = fd < 0 ? errno : 0;
        if (openError == ELOOP && isALink(path)) {
            m_heldPath = path;
            return Outcome::IsALink;
        }
        if (openError == EACCES || openError == EROFS) {
            // A file the user may not write (its mode, a read-only mount) still takes a lock.
            fd = calls.open(name.constData(), O_RDONLY | kOpen, 0);
            writable = false;
        }
        if (fd < 0)
            return notPossible(QStringLiteral("cannot be made"), openError);
        struct stat opened = {};
        const bool known = ::fstat(fd, &opened) == 0;
        // Only a regular file is locked for reading; anything else is told by why it could not be written.
        if (!known || (!writable && !S_ISREG(opened.st_mode))) {
            const int error = known ? openError : errno;
            ::close(fd);
            return notPossible(QStringLiteral("cannot be made"), error);
        }
        // Both folders may be one (the same roots, or a link): a second lock of the same file would
        // be refused by this process's own first one.
        const bool heldAlready = std::any_of(m_held.cbegin(), m_held.cend(), [&](const Held &held) {
            return held.device == quint64(opened.st_dev) && held.inode == quint64(opened.st_ino);
        });
        if (heldAlready) {
            ::close(fd);
            return Outcome::Taken;
        }
        if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                m_heldPath = path;
                m_owner = ownerOf(readOwnerText(fd));
                // A text the holder could not rewrite (a lock file it may only read) names an
                // earlier holder: one of this machine that is gone is not named.
                if (m_owner && m_owner->hostName == QSysInfo::machineHostName() &&
                    ::kill(pid_t(m_owner->pid), 0) != 0 && errno == ESRCH)
                    m_owner.reset();
            }
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Outcome::HeldByAnother;
            if (error == EINTR)
                continue;
            // ENOLCK, ENOTSUP: a file system that keeps no locks here (an NFS mount without its lock
            // service, some FUSE mounts).
            return notPossible(QStringLiteral("cannot be locked"), error);
        }
        // Still the file of that name? An earlier version removes its file as it lets go, and a lock
        // on a removed file stops nobody; a link put in its place meanwhile is never followed.
        struct stat named = {};
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            // A file with other names (a hard link) may be one of the user's under another name:
            // it is locked, and its text stays as it is.
            m_held.append(Held{fd, quint64(opened.st_dev), quint64(opened.st_ino), writable && opened.st_nlink == 1});
            return Outcome::Taken;
        }
        ::close(fd);
    }
    m_notPossible.append(Unguarded{path, QStringLiteral("cannot be locked: it is replaced each time it is locked")});
    return Outcome::Taken;
}

QByteArray HomeLock::ownerText()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + ownProgramName() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

std::optional<HomeLock::Owner> HomeLock::ownerOf(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    // Only a whole first line names a process: a text cut off in its first line names none.
    if (!ok || pid <= 0 || lines.size() < 2)
        return std::nullopt;
    return Owner{pid, QString::fromUtf8(lines.value(2).trimmed())};
}
