#include "FileSystemFaults.h"

#include <cerrno>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

FullDisk::FullDisk(qint64 room) : m_found(filesystemcalls::current()), m_room(room)
{
    filesystemcalls::current().write = [this, write = m_found.write](int fd, const void *data, size_t size) {
        if (m_room <= 0) {
            errno = ENOSPC;
            return ssize_t(-1);
        }
        const ssize_t written = write(fd, data, size_t(qMin<qint64>(qint64(size), m_room)));
        if (written > 0)
            m_room -= written;
        return written;
    };
}

FullDisk::~FullDisk()
{
    filesystemcalls::current() = m_found;
}

NoNamelessFiles::NoNamelessFiles() : m_found(filesystemcalls::current())
{
    filesystemcalls::current().open = [open = m_found.open](const char *path, int flags, mode_t mode) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return open(path, flags, mode);
    };
}

NoNamelessFiles::~NoNamelessFiles()
{
    filesystemcalls::current() = m_found;
}

RefusedRename::RefusedRename(const QString &fileName, int error) : m_found(filesystemcalls::current())
{
    const QByteArray name = QFile::encodeName(QLatin1Char('/') + fileName);
    filesystemcalls::current().rename = [rename = m_found.rename, name, error](const char *from, const char *to) {
        if (QByteArray(to).endsWith(name)) {
            errno = error;
            return -1;
        }
        return rename(from, to);
    };
}

RefusedRename::~RefusedRename()
{
    filesystemcalls::current() = m_found;
}

ReadOnlyFolder::ReadOnlyFolder(const QString &folder) : m_found(filesystemcalls::current())
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    filesystemcalls::current().open = [open = m_found.open, path](const char *name, int flags, mode_t mode) {
        // A nameless file is opened on its folder, a named one by its own path.
        const bool makes = (flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT) != 0;
        const QByteArray target = (flags & O_TMPFILE) == O_TMPFILE
                                      ? QByteArray(name)
                                      : QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
        if (makes && QFile::encodeName(QDir::cleanPath(QFile::decodeName(target))) == path) {
            errno = EROFS;
            return -1;
        }
        return open(name, flags, mode);
    };
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    filesystemcalls::current() = m_found;
}

RefusedLocks::RefusedLocks(const QString &folder, int error) : m_found(filesystemcalls::current())
{
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    filesystemcalls::current().flock = [flock = m_found.flock, wanted, error](int fd, int operation) {
        // The call names a descriptor: its file is found through the process's table of them.
        const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(fd));
        if (QFileInfo(file).absolutePath() == wanted) {
            errno = error;
            return -1;
        }
        return flock(fd, operation);
    };
}

RefusedLocks::~RefusedLocks()
{
    filesystemcalls::current() = m_found;
}

UnwritableFile::UnwritableFile(const QString &path) : m_found(filesystemcalls::current())
{
    const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    filesystemcalls::current().open = [open = m_found.open, wanted](const char *name, int flags, mode_t mode) {
        if ((flags & O_ACCMODE) != O_RDONLY &&
            QDir::cleanPath(QFileInfo(QFile::decodeName(name)).absoluteFilePath()) == wanted) {
            errno = EACCES;
            return -1;
        }
        return open(name, flags, mode);
    };
}

UnwritableFile::~UnwritableFile()
{
    filesystemcalls::current() = m_found;
}
