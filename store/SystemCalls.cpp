/*
 * Ties each replaceable call to the kernel's own function, and loops over a write call so that a
 * short write is continued instead of being taken for success.
 */
#include "SystemCalls.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

SystemCalls SystemCalls::Real()
{
    SystemCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.read = [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); };
    calls.write = [](int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); };
    calls.fdatasync = [](int fd) { return ::fdatasync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.fsyncFolder = [](int fd) { return ::fsync(fd); };
    return calls;
}

bool WriteAll(const SystemCalls::Write& write, int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t now = write(fd, bytes + done, size - done);
        // An interrupted call took no bytes, so done stands and the same range is offered again.
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            // A zero return leaves errno as it was, so without this the caller would report some
            // earlier error.
            if (now == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(now);
    }
    return true;
}

std::string SystemReason(int error) { return std::generic_category().message(error); }
