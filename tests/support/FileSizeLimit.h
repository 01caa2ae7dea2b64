#pragma once

#include <QtGlobal>

#include <sys/resource.h>

// Lowers the largest file this process may write, so that a save fails for real while the old
// file stays where it is (tests run as root, so file modes would not stop a write). The test
// programs, like the program, take a write past the limit as a failed write (FileSizeSignal.h).
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    rlimit m_old{};
};
