#pragma once
// The system calls that reading and saving the record make, one member per
// step, so that a test can make any one of them fail as a sick disk would.

#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

struct SystemCalls {
    using Write = std::function<ssize_t(int fd, const void* buffer, size_t size)>;

    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* buffer, size_t size)> read;
    Write write;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd)> fdatasync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(int fd)> fsyncFolder;
    std::function<int(int fd, int operation)> flock; // the record's lock

    // The kernel's own.
    static SystemCalls Real();
};

// Writes all size bytes through write, again after an interruption. False
// with errno set when it cannot: a full disk first takes part of them, and
// one that takes none at all gives ENOSPC.
bool WriteAll(const SystemCalls::Write& write, int fd, const void* data, size_t size);

// The system's words for an errno value ("No space left on device").
std::string SystemReason(int error);

// Why a path that should be a plain file could not be opened, in the
// player's words where the system's would mislead: a socket gives "No such
// device or address", a link refused by O_NOFOLLOW "Too many levels of
// symbolic links".
std::string OpenRefusal(const std::string& path, int error);

// Why what an open gave is not a plain file (fstat said st, or failed with
// error and left st empty).
std::string NotAPlainFile(const struct stat& st, int error);
