#include "FileSystemFaults.h"

#include <cerrno>
#include <fcntl.h>

#include <QFile>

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

RefusedRename::RefusedRename(const QString &fileName) : m_found(filesystemcalls::current())
{
    const QByteArray name = QFile::encodeName(QLatin1Char('/') + fileName);
    filesystemcalls::current().rename = [rename = m_found.rename, name](const char *from, const char *to) {
        if (QByteArray(to).endsWith(name)) {
            errno = EACCES;
            return -1;
        }
        return rename(from, to);
    };
}

RefusedRename::~RefusedRename()
{
    filesystemcalls::current() = m_found;
}
