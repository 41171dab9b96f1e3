#include "LockHolder.h"

#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Found = LockHolderSearch::Found;

// One lock as the kernel lists it, in /proc/locks and in fdinfo alike:
// "1: FLOCK  ADVISORY  WRITE 2283 00:1f:12345 0 EOF"; a waiter's line has
// "->" after the number. The process id of a held flock (0 for a holder this
// /proc cannot number), with the file's device and inode; nothing for any
// other line.
struct Listed {
    long pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
};
std::optional<Listed> heldFlock(std::string_view line)
{
    std::istringstream words{std::string(line)};
    std::string number, type, advisory, access, device;
    Listed listed;
    if (!(words >> number >> type >> advisory >> access >> listed.pid >> device) || type != "FLOCK" ||
        std::sscanf(device.c_str(), "%x:%x:%llu", &listed.major, &listed.minor, &listed.inode) != 3)
        return std::nullopt;
    return listed;
}

// The flock held through descriptor fd of process pid, as its fdinfo lists it.
std::optional<long> flockThrough(const std::string& pid, const char* fd)
{
    std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
    constexpr std::string_view Lock = "lock:";
    for (std::string line; std::getline(info, line);)
        if (line.starts_with(Lock))
            if (const std::optional<Listed> listed = heldFlock(std::string_view(line).substr(Lock.size())))
                return listed->pid;
    return std::nullopt;
}

struct Scan {
    std::optional<pid_t> holder;
    bool everyoneSeen = false; // every process's open files could be looked through
};

// The processes' open files. The holder is the process the kernel names in
// the lock's line, or, when that one is gone (a child kept the lock it took)
// or numbered in another process namespace, the process found holding it.
Scan scanOpenFiles(dev_t device, ino_t inode, const std::stop_token& stop, std::atomic<long>& seen)
{
    Scan scan;
    DIR* proc = opendir("/proc");
    if (!proc)
        return scan;
    struct Candidate {
        long openFiles, pid;
        auto operator<=>(const Candidate&) const = default;
    };
    std::vector<Candidate> candidates;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        // Since Linux 6.2 the size of /proc/PID/fd counts its open files (before, 0):
        // another window has a few dozen, a program holding thousands of locks comes last.
        struct stat fds{};
        const std::string folder = std::string("/proc/") + entry->d_name + "/fd";
        candidates.push_back({stat(folder.c_str(), &fds) == 0 ? long(fds.st_size) : 0, pid});
    }
    closedir(proc);
    std::sort(candidates.begin(), candidates.end());
    // Without this process among them, /proc is not this namespace's own.
    scan.everyoneSeen = std::any_of(candidates.begin(), candidates.end(),
                                    [](const Candidate& c) { return c.pid == getpid(); });
    for (const Candidate& candidate : candidates) {
        if (stop.stop_requested())
            return scan;
        seen.fetch_add(1, std::memory_order_relaxed);
        const std::string pid = std::to_string(candidate.pid);
        const int folder = open(("/proc/" + pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            if (errno == EACCES || errno == EPERM)
                scan.everyoneSeen = false; // another user's: the kernel's list may still tell
            continue;
        }
        DIR* fds = fdopendir(folder);
        if (!fds) {
            close(folder);
            continue;
        }
        long looked = 0;
        while (const dirent* fd = readdir(fds)) {
            if (++looked % 1024 == 0 && stop.stop_requested())
                break;
            // Only the file's identity, from what the kernel has at hand: a file
            // on a network disk that no longer answers is not asked.
            struct statx file{};
            if (fd->d_name[0] == '.' || statx(folder, fd->d_name, AT_STATX_DONT_SYNC, STATX_INO, &file) != 0 ||
                file.stx_ino != inode || makedev(file.stx_dev_major, file.stx_dev_minor) != device)
                continue;
            if (const std::optional<long> listed = flockThrough(pid, fd->d_name)) {
                const bool lockerLives = *listed > 0 && access(("/proc/" + std::to_string(*listed)).c_str(), F_OK) == 0;
                scan.holder = pid_t(lockerLives ? *listed : candidate.pid);
                break;
            }
        }
        closedir(fds);
        if (scan.holder)
            return scan;
    }
    return scan;
}

// The kernel's list of every lock, read in large blocks and scanned for the
// file's inode before a line is taken apart.
Found readLockList(dev_t device, ino_t inode, const std::stop_token& stop, std::atomic<long>& linesRead)
{
    Found found;
    // Non-blocking, so that whatever stands at its place (a pipe a sandbox
    // put there) cannot keep the search from its stop for longer than a poll.
    const int list = open("/proc/locks", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (list < 0) {
        found.unreadable = SystemReason(errno);
        return found;
    }
    linesRead.store(0);
    const std::string mark = ":" + std::to_string(inode) + " ";
    std::vector<char> block(1 << 16);
    std::string lines;
    while (!found.holder && !stop.stop_requested()) {
        const ssize_t got = read(list, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) {
            pollfd ready{list, POLLIN, 0};
            poll(&ready, 1, 50);
            continue;
        }
        if (got < 0)
            found.unreadable = SystemReason(errno);
        if (got <= 0)
            break;
        lines.append(block.data(), std::size_t(got));
        const std::size_t whole = lines.rfind('\n') + 1; // 0 without a whole line
        const std::string_view view(lines.data(), whole);
        for (std::size_t at = view.find(mark); at != std::string_view::npos; at = view.find(mark, at + 1)) {
            const std::size_t begin = view.rfind('\n', at) + 1, end = view.find('\n', at);
            const std::optional<Listed> listed = heldFlock(view.substr(begin, end - begin));
            if (listed && listed->pid > 0 && listed->inode == inode && listed->major == major(device) &&
                listed->minor == minor(device)) {
                found.holder = pid_t(listed->pid);
                break;
            }
        }
        linesRead.fetch_add(long(std::count(view.begin(), view.end(), '\n')), std::memory_order_relaxed);
        lines.erase(0, whole);
    }
    close(list);
    return found;
}

} // namespace

LockHolderSearch::LockHolderSearch(dev_t device, ino_t inode)
{
    std::promise<Found> promise;
    answer_ = promise.get_future();
    thread_ = std::jthread([this, device, inode, promise = std::move(promise)](std::stop_token stop) mutable {
        Found found;
        try {
            const Scan scan = scanOpenFiles(device, inode, stop, processesSeen_);
            found.holder = scan.holder;
            if (!found.holder && !scan.everyoneSeen && !stop.stop_requested())
                found = readLockList(device, inode, stop, listLinesRead_);
        } catch (const std::exception& error) {
            found.unreadable = error.what();
        }
        promise.set_value(std::move(found));
    });
}

std::optional<LockHolderSearch::Found> LockHolderSearch::Answer()
{
    if (!taken_ && answer_.valid() && answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        taken_ = answer_.get();
    return taken_;
}

std::string LockHolderSearch::Progress() const
{
    const long lines = listLinesRead_.load();
    if (lines >= 0)
        return "it was still reading the kernel's list of locks, /proc/locks, " + std::to_string(lines) + " lines in";
    return "it was still looking through the open files of the processes, " + std::to_string(processesSeen_.load()) +
           " of them so far";
}
