#pragma once
// Whether a save could take the record's lock now: its file is there, a
// plain file, and no one holds the kernel's lock on it.
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

inline bool LockIsFree(const std::string& lock)
{
    const int fd = open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}
