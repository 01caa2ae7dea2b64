#pragma once

#include <sys/types.h>

#include <functional>

// The system calls through which the atomic save (TextFile.h) makes, writes, syncs and renames its
// temporary file, and the home lock (HomeLock.h) opens and locks its lock files. Tests stand in for
// what the machine's own file system does not show: one that cannot make nameless files, a disk
// that fills up, the order in which a save reaches the disk, a mount whose locks are refused.
namespace filesystemcalls {

struct Calls
{
    std::function<int(const char *path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void *data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char *from, const char *to)> rename;
    std::function<int(int fd, int operation)> flock;
};

// The system's own calls.
Calls system();
// The calls the save makes: the system's own unless a test replaced some.
Calls &current();

} // namespace filesystemcalls
