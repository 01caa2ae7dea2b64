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
    for (const QString &path : std::as_const(m_paths)) {
        if (!takeFile(path)) {
            release();
            return Outcome::HeldByAnother;
        }
    }
    if (m_held.isEmpty())
        return Outcome::NotPossible;
    // Only once the whole home is held: a refused start writes nothing. The lock stands whether or
    // not the text can be written; an earlier version then takes the file as held.
    const QByteArray text = ownerText();
    for (const Held &held : std::as_const(m_held))
        writeOwnerText(held.fd, text);
    return Outcome::Taken;
}

bool HomeLock::takeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto notPossible = [&](const QString &what, const QString &why) {
        m_notPossible.append(QStringLiteral("the lock file ") + path + QLatin1Char(' ') + what + QStringLiteral(": ") +
                             why);
        return true;
    };
    filesystemcalls::Calls &calls = filesystemcalls::current();
    // A first start: the folder is not there yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Not inherited: a browser or help viewer the program starts must not keep the home locked.
        const int fd = calls.open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return notPossible(QStringLiteral("cannot be made"), systemErrorText(errno));
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            return notPossible(QStringLiteral("cannot be made"), systemErrorText(error));
        }
        // Both folders may be one (the same roots, or a link): a second lock of the same file would
        // be refused by this process's own first one.
        const bool heldAlready = std::any_of(m_held.cbegin(), m_held.cend(), [&](const Held &held) {
            return held.device == quint64(opened.st_dev) && held.inode == quint64(opened.st_ino);
        });
        if (heldAlready) {
            ::close(fd);
            return true;
        }
        if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                m_heldPath = path;
                m_owner = ownerOf(readOwnerText(fd));
            }
            ::close(fd);
            if (error == EWOULDBLOCK)
                return false;
            if (error == EINTR)
                continue;
            // ENOLCK, ENOTSUP: a file system that keeps no locks here (an NFS mount without its lock
            // service, some FUSE mounts).
            return notPossible(QStringLiteral("cannot be locked"), systemErrorText(error));
        }
        // Still the file of that name? An earlier version removes its file as it lets go, and a lock
        // on a removed file stops nobody.
        struct stat named = {};
        if (::stat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            m_held.append(Held{fd, quint64(opened.st_dev), quint64(opened.st_ino)});
            return true;
        }
        ::close(fd);
    }
    return notPossible(QStringLiteral("cannot be locked"), QStringLiteral("it is replaced each time it is locked"));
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
