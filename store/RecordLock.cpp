#include "RecordLock.h"

#include "Durations.h"
#include "SystemCalls.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The program's name as the kernel keeps it (at most 15 bytes).
std::string commandOf(long pid)
{
    std::ifstream comm(pid == 0 ? std::string("/proc/self/comm") : "/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

double ageMillis(const struct stat& st)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec - st.st_mtim.tv_sec) * 1000.0 + double(now.tv_nsec - st.st_mtim.tv_nsec) / 1e6;
}

} // namespace

std::optional<std::string> RecordLock::tryCreate(bool& exists)
{
    exists = false;
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        exists = errno == EEXIST;
        return "the lock " + path_ + " could not be made: " + SystemReason(errno);
    }
    const std::string holder = std::to_string(getpid()) + "\n" + commandOf(0) + "\n" + hostName() + "\n";
    struct stat st {};
    const bool written = WriteAll(::write, fd, holder.data(), holder.size()) && fstat(fd, &st) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        const int why = written ? errno : error;
        unlink(path_.c_str());
        return "the lock " + path_ + " could not be written: " + SystemReason(why);
    }
    held_ = true;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return std::nullopt;
}

RecordLock::Holder RecordLock::inspect(std::string& why, long& pid, struct stat& st) const
{
    pid = 0;
    st = {};
    int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Holder::Gone;
        why = errno == ELOOP ? std::string("it is a symbolic link, which the game does not follow")
                             : SystemReason(errno);
        return Holder::Failed;
    }
    char buffer[512] = {};
    ssize_t got = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = ::read(fd, buffer, sizeof buffer - 1);
    const int error = errno;
    ::close(fd);
    if (S_ISDIR(st.st_mode)) {
        why = SystemReason(EISDIR);
        return Holder::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        return Holder::Failed;
    }
    if (got < 0) {
        why = SystemReason(error);
        return Holder::Failed;
    }
    if (got == 0)
        return ageMillis(st) >= EmptyGraceMillis ? Holder::Leftover : Holder::Waiting;

    // pid, program, host: a holder of this host is checked by its process.
    const std::string text(buffer, std::size_t(got));
    const std::size_t first = text.find('\n'), second = text.find('\n', first + 1);
    const std::size_t third = second == std::string::npos ? second : text.find('\n', second + 1);
    char* end = nullptr;
    const long holder = std::strtol(text.c_str(), &end, 10);
    const bool checkable = third != std::string::npos && end == text.c_str() + first && holder > 0 &&
                           text.substr(second + 1, third - second - 1) == hostName();
    if (checkable) {
        pid = holder;
        if (kill(pid_t(holder), 0) != 0 && errno == ESRCH)
            return Holder::Leftover;
        // A process id used again by another program is no holder.
        const std::string program = text.substr(first + 1, second - first - 1);
        const std::string running = commandOf(holder);
        if (!running.empty() && running != program.substr(0, running.size()))
            return Holder::Leftover;
        return Holder::Waiting;
    }
    return ageMillis(st) > StaleMillis ? Holder::Leftover : Holder::Waiting;
}

std::optional<std::string> RecordLock::Acquire(const Pause& pause)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        bool exists = false;
        std::optional<std::string> failure = tryCreate(exists);
        if (!failure)
            return std::nullopt;
        if (!exists)
            return failure;
        std::string why;
        long pid = 0;
        struct stat seen {};
        switch (inspect(why, pid, seen)) {
        case Holder::Gone: continue;
        case Holder::Leftover: {
            // Only the leftover just looked at: a lock made meanwhile is
            // another file, and is looked at next round.
            struct stat now {};
            if (lstat(path_.c_str(), &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
                now.st_mtim.tv_sec == seen.st_mtim.tv_sec && now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec)
                unlink(path_.c_str());
            continue;
        }
        case Holder::Failed: return "the lock " + path_ + " could not be taken: " + why;
        case Holder::Waiting: break;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= Durations::RecordLockLongestWait)
            return "another window of the game" + (pid ? " (process " + std::to_string(pid) + ")" : std::string()) +
                   " is still saving a record; its lock " + path_ + " stays";
        if (pause)
            pause(PauseMillis);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(PauseMillis));
    }
}

void RecordLock::Release()
{
    if (!held_)
        return;
    held_ = false;
    // Only our own lock: never one that took its place.
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        unlink(path_.c_str());
}
