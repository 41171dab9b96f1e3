#include "RecordLock.h"

#include "LockHolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A user by name where the password database has one, else by number.
std::string userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name[0])
        return found->pw_name;
    return std::to_string(uid);
}

std::string programOf(const std::string& process)
{
    std::string name;
    std::getline(std::ifstream("/proc/" + process + "/comm"), name);
    return name;
}

// Who holds the lock, as far as this system lets the game know.
// The search's answer is taken as it stands: the wait never waits for it.
std::string whoHolds(const std::string& path, const std::string& waited, LockHolderSearch* search)
{
    struct stat file{};
    if (lstat(path.c_str(), &file) != 0)
        return "the lock " + path + " was held by another process all the " + waited;
    const std::optional<LockHolderSearch::Found> found = search ? search->Answer() : std::nullopt;
    if (!found)
        return "the lock " + path + " is held by another process, which the game could not name in time (" +
               (search ? search->Progress() : std::string("the search for it could not be started")) +
               "): it stayed held all the " + waited;
    const std::optional<pid_t> holder = found->holder;
    const std::optional<std::string>& unlisted = found->unreadable;
    struct stat process{};
    if (holder && stat(("/proc/" + std::to_string(*holder)).c_str(), &process) == 0) {
        const std::string pid = std::to_string(*holder), program = programOf(pid);
        const std::string by = "process " + pid + " (" + program + ")";
        if (process.st_uid != geteuid())
            return "the lock " + path + " is held by " + by + " of user " + userName(process.st_uid) +
                   ", not by a window of yours: it stayed held all the " + waited;
        if (program == programOf("self"))
            return "another window of the game is still saving a record: its lock " + path + ", held by " + by +
                   ", stayed held all the " + waited;
        return "the lock " + path + " is held by " + by + ", another program of yours: it stayed held all the " +
               waited;
    }
    const std::string owner = file.st_uid == geteuid() ? std::string()
                                                       : ", a file of user " + userName(file.st_uid) + "'s,";
    if (unlisted)
        return "the lock " + path + owner + " is held by another process, which the game cannot name: the " +
               "kernel's list of locks /proc/locks cannot be read (" + *unlisted + "); it stayed held all the " +
               waited;
    return "the lock " + path + owner + " is held by a process the game cannot see (another user's, one in another " +
           "process namespace, or one on another machine): it stayed held all the " + waited;
}

} // namespace

RecordLock::Try RecordLock::tryLock(std::string& why)
{
    // O_NONBLOCK only so that a FIFO planted here cannot block the open
    // (it leaves flock as it is), O_NOCTTY so that a terminal cannot become
    // the game's. Open for writing though nothing is written, since an
    // exclusive lock over NFS (which the client makes a lock of the whole
    // file on the server) needs a descriptor open for writing. The player's
    // alone: no one else need open it.
    constexpr int Flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = calls_.open(path_.c_str(), O_RDWR | O_CREAT | Flags, 0600);
    bool readOnly = false;
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        // A lock file the player made read-only: a local disk locks it all the same.
        const int error = errno;
        fd = calls_.open(path_.c_str(), O_RDONLY | Flags, 0);
        struct stat own{};
        if (fd >= 0 && (fstat(fd, &own) != 0 || own.st_uid != geteuid())) {
            ::close(fd);
            fd = -1;
        }
        errno = error;
        readOnly = true;
    }
    if (fd < 0) {
        const int error = errno;
        why = OpenRefusal(path_, error);
        struct stat st{};
        if (error == EACCES && lstat(path_.c_str(), &st) == 0 && st.st_uid != geteuid())
            why += " (it is a file of user " + userName(st.st_uid) + "'s)";
        return Try::Failed;
    }
    struct stat held{};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        const int error = errno;
        ::close(fd);
        why = NotAPlainFile(held, error);
        return Try::Failed;
    }
    if (calls_.flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return Try::Busy;
        why = readOnly && error == EBADF
                  ? "it is read-only, and this disk (a network disk?) locks only a file open for writing (" +
                        SystemReason(error) + ")"
                  : SystemReason(error);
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
    return Try::Locked;
}

std::optional<std::string> RecordLock::Acquire(const Pause& pause)
{
    if (fd_ >= 0)
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    // Who holds the lock is looked for from the first busy try on, beside
    // the wait, so that a long search has the whole wait and delays nothing.
    std::optional<LockHolderSearch> search;
    bool searchTried = false;
    // Every try that does not lock is followed by a pause, so no path through
    // here spins, and the whole wait ends at the limit.
    for (;;) {
        std::string why;
        const Try result = tryLock(why);
        if (result == Try::Locked)
            return std::nullopt;
        if (result == Try::Failed)
            return "the lock " + path_ + " could not be taken: " + why;
        if (result == Try::Busy && !searchTried) {
            searchTried = true;
            struct stat file{};
            try {
                if (lstat(path_.c_str(), &file) == 0)
                    search.emplace(file.st_dev, file.st_ino);
            } catch (const std::system_error&) {
                // No thread to be had: the holder goes unnamed.
            }
        }
        if (std::chrono::steady_clock::now() - start >= longestWait_) {
            const std::string waited = std::to_string(
                                           std::chrono::duration_cast<std::chrono::seconds>(longestWait_).count()) +
                                       " seconds this save waited";
            return result == Try::Busy ? whoHolds(path_, waited, search ? &*search : nullptr)
                                       : "the lock " + path_ + " kept being replaced by another program";
        }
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
    ::close(fd_); // lets go of the kernel's lock
    fd_ = -1;
}
