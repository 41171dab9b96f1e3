#include "RecordLock.h"

#include "SystemCalls.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a path cannot be the lock, in the player's words where the system's
// would mislead (a socket gives "No such device or address").
std::string refusal(const std::string& path, int error)
{
    struct stat st{};
    if (error == ELOOP || (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
        return "it is a symbolic link, which the game does not follow";
    if (error != EISDIR && error != 0 && lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return "it is not a regular file";
    return SystemReason(error);
}

// What a build from before the kernel lock reads in the lock: it takes a
// lock naming a live process of the game for held, and leaves it be. The
// kernel's lock is what counts here, so failing to write this is no failure.
void nameHolderForEarlierReleases(int fd)
{
    std::string program;
    std::getline(std::ifstream("/proc/self/comm"), program);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string holder = std::to_string(getpid()) + "\n" + program + "\n" + host + "\n";
    if (ftruncate(fd, 0) == 0)
        (void)WriteAll([](int to, const void* data, size_t size) { return ::pwrite(to, data, size, 0); }, fd,
                       holder.data(), holder.size());
}

} // namespace

RecordLock::Try RecordLock::tryLock(std::string& why)
{
    // O_NONBLOCK only so that a FIFO planted here cannot block the open
    // (it leaves flock as it is), O_NOCTTY so that a terminal cannot become
    // the game's; written to, since an exclusive lock over NFS needs a
    // descriptor open for writing. The player's alone: no one else need open it.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        why = refusal(path_, errno);
        return Try::Failed;
    }
    struct stat held{};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        const int error = errno;
        ::close(fd);
        why = S_ISDIR(held.st_mode) ? SystemReason(EISDIR)
              : held.st_mode        ? "it is not a regular file"
                                    : SystemReason(error);
        return Try::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return Try::Busy;
        why = SystemReason(error);
        return Try::Failed;
    }
    // A build from before the kernel lock removes lock files it takes for left over:
    // the file locked must still be the one the path names.
    struct stat named{};
    if (lstat(path_.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
        ::close(fd);
        return Try::Moved;
    }
    fd_ = fd;
    nameHolderForEarlierReleases(fd_);
    return Try::Locked;
}

std::optional<std::string> RecordLock::Acquire(const Pause& pause)
{
    if (fd_ >= 0)
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    // Every try that does not lock is followed by a pause, so no path through
    // here spins, and the whole wait ends at the limit.
    for (;;) {
        std::string why;
        const Try result = tryLock(why);
        if (result == Try::Locked)
            return std::nullopt;
        if (result == Try::Failed)
            return "the lock " + path_ + " could not be taken: " + why;
        if (std::chrono::steady_clock::now() - start >= longestWait_)
            return result == Try::Busy
                       ? "another window of the game is still saving a record: its lock " + path_ +
                             " stayed held all the " +
                             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(longestWait_).count()) +
                             " seconds this save waited"
                       : "the lock " + path_ + " kept being replaced by another program";
        if (pause)
            pause(PauseMillis);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(PauseMillis));
    }
}

void RecordLock::Release()
{
    if (fd_ < 0)
        return;
    // Empty again, for earlier releases: an empty lock is one they may take
    // over. Left as it is when that fails: the kernel's lock is what counts.
    [[maybe_unused]] const int emptied = ftruncate(fd_, 0);
    ::close(fd_); // lets go of the kernel's lock
    fd_ = -1;
}
