/*
 * Fills the table of calls with the kernel's own and puts failures into words. The lambdas add
 * nothing, so results and errno reach the caller as the kernel left them. WriteAll needs the write
 * member alone, and both functions that explain a refused file fall back on SystemReason where
 * they have no better words.
 */
#include "SystemCalls.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

SystemCalls SystemCalls::Real()
{
    SystemCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.read = [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); };
    calls.write = [](int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); };
    calls.fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
    calls.fdatasync = [](int fd) { return ::fdatasync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.fsyncFolder = [](int fd) { return ::fsync(fd); };
    calls.flock = [](int fd, int operation) { return ::flock(fd, operation); };
    return calls;
}

bool WriteAll(const SystemCalls::Write& write, int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    // With size 0 the loop never runs and the result is true without a call.
    for (size_t done = 0; done < size;) {
        const ssize_t now = write(fd, bytes + done, size - done);
        // An interrupted write took nothing, so done stays and the same bytes are offered again.
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            // A result of 0 is no error to the kernel, so errno could still hold an older value.
            if (now == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(now);
    }
    return true;
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

std::string OpenRefusal(const std::string& path, int error)
{
    struct stat st{};
    // lstat looks at the link itself, where stat would describe its target.
    const bool there = lstat(path.c_str(), &st) == 0;
    if (error == ELOOP || (there && S_ISLNK(st.st_mode)))
        return "it is a symbolic link, which the game does not follow";
    if (error != EISDIR && error != 0 && there && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return "it is not a regular file";
    return SystemReason(error);
}

std::string NotAPlainFile(const struct stat& st, int error)
{
    if (S_ISDIR(st.st_mode))
        return SystemReason(EISDIR);
    // A mode of 0 means fstat filled nothing in, so error is the reason left to give.
    return st.st_mode ? "it is not a regular file" : SystemReason(error);
}
