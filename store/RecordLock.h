#pragma once
// The lock every save of the record takes: the kernel's flock on a file
// beside the record. The kernel lets go when its holder ends, however it
// ends and in whatever process namespace it runs, so nothing is guessed from
// a process id, a host or an age. The file itself is never removed (a save
// that removed it could leave two holders, each of its own file): it may
// stay beside the record for good. Nothing is ever written into it either:
// what stands at its place may be a hard link to the record or to any other
// file, and a lock that wrote nothing cannot spoil one.

#include "Durations.h"
#include "SystemCalls.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class RecordLock {
public:
    // Between two tries.
    static constexpr int PauseMillis = 50;

    // Waits the given milliseconds. The window's wait keeps it painting.
    using Pause = std::function<void(int millis)>;

    // longestWait: how long a save waits for another holder before it gives up.
    explicit RecordLock(std::string path, std::chrono::milliseconds longestWait = Durations::RecordLockLongestWait,
                        SystemCalls calls = SystemCalls::Real())
        : path_(std::move(path)), longestWait_(longestWait), calls_(std::move(calls))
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
    std::chrono::milliseconds longestWait_;
    SystemCalls calls_;
    int fd_ = -1; // open and locked while held
};
