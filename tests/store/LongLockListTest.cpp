// A save waits for a holder that never lets go while the kernel's list of
// locks takes longer to read than the whole wait, as it does on a machine
// with 200,000 locks held (one reading took 6 to 11 s there). Here a FIFO
// stands in the list's place, in a mount namespace of the test's own: the
// test writes it a line at a time and ends it only once the save is over,
// or after ten times the wait. The wait (the window's, in the game) must end
// on time all the same, whoever it could name by then.
#include "LockIsFree.h"
#include "PrivateMounts.h"
#include "RecordFilesUnderLock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds LongestWait{1000};

// A child that holds the lock until it is killed; -1 when it could not take it.
pid_t HoldLock(const std::string& lock)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(60); // never outlives a test that lost it
        close(ready[0]);
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'x' : '-';
        if (write(ready[1], &byte, 1) == 1)
            pause();
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    const bool locked = read(ready[0], &byte, 1) == 1 && byte == 'x';
    close(ready[0]);
    if (!locked && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return locked ? pid : -1;
}

// Writes other programs' locks into the FIFO, one a millisecond (or, silent,
// none at all), until told to end or for ten times the wait; then the
// holder's own line, and the end.
class SlowLockList {
public:
    SlowLockList(const std::string& fifo, pid_t holder, const struct stat& lock, bool silent)
    {
        // Open for reading too, so that neither the open nor a write waits for a reader.
        fd_ = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        char last[128];
        std::snprintf(last, sizeof last, "9999999: FLOCK  ADVISORY  WRITE %d %02x:%02x:%llu 0 EOF\n", int(holder),
                      major(lock.st_dev), minor(lock.st_dev), static_cast<unsigned long long>(lock.st_ino));
        writer_ = std::thread([this, silent, holderLine = std::string(last)] {
            const auto limit = std::chrono::steady_clock::now() + 10 * LongestWait;
            for (long n = 1; !told_ && std::chrono::steady_clock::now() < limit; ++n) {
                const std::string line = std::to_string(n) +
                                         ": FLOCK  ADVISORY  WRITE 1 00:00:" + std::to_string(1000000 + n) + " 0 EOF\n";
                if (!silent && ::write(fd_, line.data(), line.size()) < 0 && errno != EAGAIN)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ended_ = !told_;
            for (int i = 0; i < 1000 && ::write(fd_, holderLine.data(), holderLine.size()) < 0 && errno == EAGAIN; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            close(fd_);
        });
    }
    ~SlowLockList() { End(); }
    bool Opened() const { return fd_ >= 0; }
    // Whether the list came to its end before it was told to.
    bool End()
    {
        told_ = true;
        if (writer_.joinable())
            writer_.join();
        return ended_;
    }

private:
    int fd_ = -1;
    std::atomic<bool> told_ = false, ended_ = false;
    std::thread writer_;
};

class LongLockListTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (const std::optional<std::string> why = EnterPrivateMounts())
            GTEST_SKIP() << "SKIPPED: nowhere to put a slow list of locks: " << *why;
        ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    }
    void TearDown() override
    {
        if (mounted)
            umount2(mounted, MNT_DETACH); // the sanitizers' run-time reads /proc at exit
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }

    QTemporaryDir dir;
    std::string record = dir.filePath("HighScore.txt").toStdString();
    pid_t holder = -1;
    const char* mounted = nullptr; // what stands over the real /proc
};

TEST_F(LongLockListTest, TheWaitEndsOnTimeWhileTheListIsStillBeingRead)
{
    struct Case {
        const char* what;
        bool wholeProc; // a /proc of the FIFO alone: no process's open files to look through
        bool silent;
        const char* said;
    };
    const char* unnamed = "could not name in time (it was still reading the kernel's list";
    const Case cases[] = {
        {"the holder's open files in sight", false, false, "another window of the game is still saving"},
        {"only the kernel's list could tell", true, false, unnamed},
        {"a list that never says a word", true, true, unnamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordFilesUnderLock store(
            {record, {}}, HighScoreFile(), [](int millis) { usleep(useconds_t(millis) * 1000); }, LongestWait);
        const std::string lock = *store.LockPath();
        holder = HoldLock(lock);
        ASSERT_GT(holder, 0) << "the holder could not take the lock";
        struct stat locked{};
        ASSERT_EQ(stat(lock.c_str(), &locked), 0);

        const std::string fifo = dir.filePath("locks").toStdString();
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        if (c.wholeProc) {
            mounted = "/proc";
            ASSERT_EQ(mount("none", "/proc", "tmpfs", 0, nullptr), 0) << std::strerror(errno);
            ASSERT_EQ(mkfifo("/proc/locks", 0600), 0) << std::strerror(errno);
        } else {
            mounted = "/proc/locks";
            ASSERT_EQ(mount(fifo.c_str(), "/proc/locks", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        }
        SlowLockList list(c.wholeProc ? "/proc/locks" : fifo, holder, locked, c.silent);
        ASSERT_TRUE(list.Opened());

        const HighScoreSave saved = store.SaveIfHigher("Ann", 400);
        EXPECT_FALSE(list.End()) << "the save waited for the whole list of locks";
        umount2(mounted, MNT_DETACH);
        mounted = nullptr;
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        holder = -1;

        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed) << saved.reason;
        EXPECT_NE(saved.reason.find(c.said), std::string::npos) << saved.reason;
        EXPECT_NE(saved.reason.find(lock), std::string::npos) << saved.reason;
        EXPECT_TRUE(LockIsFree(lock));
    }
}

} // namespace
