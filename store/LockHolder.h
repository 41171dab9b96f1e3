#pragma once
// Which process holds the kernel's flock on a file, looked for on a thread
// of its own while a save waits for the lock (fcntl's F_GETLK tells of fcntl
// locks only). The kernel's list of every lock, /proc/locks, costs its reader a walk from the list's start for each
// page it reads, all other locking of the machine stopped meanwhile: with
// 200,000 locks held on the machine one reading took 6 to 11 s. The search
// therefore looks first at the open files of the processes it may see
// (/proc/PID/fd, whose fdinfo names the locks held through each), those with
// the fewest open files first, and reads the kernel's list only when that
// cannot tell. Whoever asks never waits for it: an answer not there in time
// is none.

#include <atomic>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <sys/types.h>

class LockHolderSearch {
public:
    struct Found {
        std::optional<pid_t> holder; // as this process's /proc numbers it
        // Set when nothing could be looked through: the system's reason.
        std::optional<std::string> unreadable;
    };

    // Starts at once, for the file with that device and inode.
    LockHolderSearch(dev_t device, ino_t inode);
    // Stops the search between two of its system calls.
    ~LockHolderSearch() = default;
    LockHolderSearch(const LockHolderSearch&) = delete;
    LockHolderSearch& operator=(const LockHolderSearch&) = delete;

    // The answer once the search is over; nothing while it still looks.
    std::optional<Found> Answer();
    // Where a search that has not ended is, in words for the player.
    std::string Progress() const;

private:
    std::atomic<long> processesSeen_{0}, listLinesRead_{-1}; // -1: the kernel's list not begun
    std::future<Found> answer_;
    std::optional<Found> taken_;
    std::jthread thread_; // last: joined before the rest goes
};
