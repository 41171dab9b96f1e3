#pragma once
// The lock every save of the record takes: a file beside the record made
// with O_EXCL, holding "pid\nprogram\nhost\n". Every way it can fail is
// told by the system's own reason; only a live holder is waited for.

#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

class RecordLock {
public:
    // A save holds the lock for milliseconds. A lock whose holder cannot be
    // checked (another host, unreadable contents) is stale after this long;
    // a lock held by a live process of this host is never taken over.
    static constexpr int StaleMillis = 10000;
    // How long a save waits for a live holder: long enough to outlast a lock
    // that is stale by its age alone.
    static constexpr int WaitLimitMillis = StaleMillis + 2000;
    // An empty lock is one whose holder was killed before it wrote its name;
    // it gets this long to write it.
    static constexpr int EmptyGraceMillis = 1000;
    // Between two tries.
    static constexpr int PauseMillis = 50;

    // Waits the given milliseconds. The window's wait keeps it painting.
    using Pause = std::function<void(int millis)>;

    explicit RecordLock(std::string path) : path_(std::move(path)) {}
    ~RecordLock() { Release(); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Nothing once the lock is held; otherwise why not, in words for the player.
    std::optional<std::string> Acquire(const Pause& pause);
    void Release();

    const std::string& Path() const { return path_; }

private:
    enum class Holder { Gone, Leftover, Waiting, Failed };
    std::optional<std::string> tryCreate(bool& exists);
    Holder inspect(std::string& why, long& pid, struct stat& seen) const;

    std::string path_;
    bool held_ = false;
    unsigned long long device_ = 0, inode_ = 0; // of the lock we made
};
