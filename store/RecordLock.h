#pragma once
// The lock every save of the record takes: the kernel's flock on a file
// beside the record. The kernel lets go when its holder ends, however it
// ends and in whatever process namespace it runs, so nothing is guessed from
// a process id, a host or an age. The file itself is never removed (a save
// that removed it could leave two holders, each of its own file): it may
// stay beside the record for good.

#include <functional>
#include <optional>
#include <string>

class RecordLock {
public:
    // A save holds the lock for milliseconds; one that has held it this long
    // is stuck (stopped, or on a hung disk), and the player is told rather
    // than kept waiting. 12 s outlasts the slowest sync of a busy disk by far
    // and is still a wait a player sits through.
    static constexpr int WaitLimitMillis = 12000;
    // Between two tries.
    static constexpr int PauseMillis = 50;

    // Waits the given milliseconds. The window's wait keeps it painting.
    using Pause = std::function<void(int millis)>;

    explicit RecordLock(std::string path, int waitLimitMillis = WaitLimitMillis)
        : path_(std::move(path)), waitLimitMillis_(waitLimitMillis)
    {
    }
    ~RecordLock() { Release(); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Nothing once the lock is held; otherwise why not, in words for the player.
    std::optional<std::string> Acquire(const Pause& pause);
    void Release();

    const std::string& Path() const { return path_; }

private:
    enum class Try { Locked, Busy, Moved, Failed };
    Try tryLock(std::string& why);

    std::string path_;
    int waitLimitMillis_;
    int fd_ = -1; // open and locked while held
};
