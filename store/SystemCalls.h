#pragma once
// The system calls that reading and saving the record make, one member per
// step, so that a test can make any one of them fail as a sick disk would.

#include <functional>
#include <string>

#include <sys/types.h>

struct SystemCalls {
    using Write = std::function<ssize_t(int fd, const void* buffer, size_t size)>;

    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* buffer, size_t size)> read;
    Write write;
    std::function<int(int fd)> fdatasync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(int fd)> fsyncFolder;

    // The kernel's own.
    static SystemCalls Real();
};

// Writes all size bytes through write, again after an interruption. False
// with errno set when it cannot: a full disk first takes part of them, and
// one that takes none at all gives ENOSPC.
bool WriteAll(const SystemCalls::Write& write, int fd, const void* data, size_t size);

// The system's words for an errno value ("No space left on device").
std::string SystemReason(int error);
