// A save that meets a stuck lock, through the window's own wait: another
// process takes the record's lock and is stopped while it holds it (SIGSTOP,
// as a debugger or a frozen sandbox leaves it). Measures how long the save
// waits before it gives up, the processor time it uses meanwhile (the whole
// process: the window's event loop included) and what it tells the player.
// With --crowd N, N more flocks are held meanwhile by helper processes on
// files of their own, all taken after the stuck holder's, so that the
// kernel lists its lock last: the window's longest pause in answering (a
// timer's gap) and one reading of /proc/locks show what that list costs.
// Prints key value lines for bench/run.
#include "CpuClock.h"
#include "QtSeams.h"
#include "RecordFilesUnderLock.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes the lock in a child and stops it there; -1 when it could not.
pid_t StopHolding(const std::string& lock)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'x' : '-';
        if (write(ready[1], &byte, 1) != 1)
            _exit(1);
        raise(SIGSTOP);
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    const bool locked = read(ready[0], &byte, 1) == 1 && byte == 'x';
    close(ready[0]);
    int status = 0;
    if (!locked || waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Holders of count flocks in all, each process as many as its limit of
// open files allows; empty when they could not all be taken.
std::vector<pid_t> HoldCrowd(const std::string& folder, long count)
{
    std::vector<pid_t> crowd;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const long each = long(files.rlim_max) - 64;
    for (long first = 0; first < count && each > 0; first += each) {
        const long mine = std::min(each, count - first);
        int ready[2];
        if (pipe(ready) != 0)
            break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
            char byte = 'x';
            for (long i = 0; i < mine && byte == 'x'; ++i) {
                const std::string name = folder + "/" + std::to_string(first + i);
                const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (fd < 0 || flock(fd, LOCK_EX) != 0)
                    byte = '-';
            }
            if (write(ready[1], &byte, 1) == 1 && byte == 'x')
                pause();
            _exit(1);
        }
        close(ready[1]);
        char byte = 0;
        const bool held = pid > 0 && read(ready[0], &byte, 1) == 1 && byte == 'x';
        close(ready[0]);
        if (pid > 0)
            crowd.push_back(pid);
        if (!held) {
            std::fprintf(stderr, "lock_wait_bench: a crowd holder could not take its locks\n");
            break;
        }
    }
    if (crowd.size() * std::size_t(each > 0 ? each : 1) < std::size_t(count)) {
        for (pid_t pid : crowd) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        crowd.clear();
    }
    return crowd;
}

// One whole reading of the kernel's list: its seconds, and its lines.
std::pair<double, long> ReadLockList()
{
    const double start = wallSeconds();
    long lines = 0;
    const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
    std::vector<char> block(1 << 16);
    for (ssize_t got; fd >= 0 && (got = read(fd, block.data(), block.size())) > 0;)
        lines += std::count(block.data(), block.data() + got, '\n');
    if (fd >= 0)
        close(fd);
    return {wallSeconds() - start, lines};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string record = dir.filePath("HighScore.txt").toStdString();
    QWidget window;
    window.resize(200, 100);
    window.show();
    QtSaveWait wait;
    wait.attach(&window, [&] { window.update(); });
    RecordFilesUnderLock store({record, {}}, HighScoreFile(), [&](int millis) { wait.Pause(millis); });

    const long crowdSize = argc == 3 && std::strcmp(argv[1], "--crowd") == 0 ? std::atol(argv[2]) : 0;
    const pid_t holder = StopHolding(*store.LockPath());
    if (holder < 0) {
        std::fprintf(stderr, "lock_wait_bench: the stopped holder could not take the lock\n");
        return 1;
    }
    std::vector<pid_t> crowd;
    if (crowdSize > 0) {
        const QString folder = dir.filePath("crowd");
        QDir().mkpath(folder);
        crowd = HoldCrowd(folder.toStdString(), crowdSize);
        if (crowd.empty()) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
            return 1;
        }
    }
    // The window answers its window manager from its event loop: the longest
    // gap between two ticks of a 10 ms timer is its longest silence.
    double lastTick = wallSeconds(), longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = wallSeconds();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    tick.start(10);
    const double wall0 = wallSeconds(), cpu0 = processCpuSeconds();
    lastTick = wall0;
    const HighScoreSave saved = store.SaveIfHigher("Ann", 400);
    const double wall = wallSeconds() - wall0, cpu = processCpuSeconds() - cpu0;
    longestGap = std::max(longestGap, wallSeconds() - lastTick);
    tick.stop();
    const auto [listSeconds, listLines] = crowdSize > 0 ? ReadLockList() : std::pair<double, long>{0, 0};
    for (pid_t pid : crowd)
        kill(pid, SIGKILL);
    for (pid_t pid : crowd)
        waitpid(pid, nullptr, 0);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);

    std::printf("stuck_wait_s %.3f\n", wall);
    std::printf("stuck_cpu_s %.3f\n", cpu);
    std::printf("stuck_longest_gap_s %.3f\n", longestGap);
    if (crowdSize > 0) {
        std::printf("crowd_locks %ld\n", listLines);
        std::printf("lock_list_read_s %.3f\n", listSeconds);
    }
    std::printf("stuck_outcome %s\n", saved.outcome == HighScoreSave::Outcome::Failed ? "failed" : "NOT-FAILED");
    std::printf("stuck_reason %s\n", saved.reason.c_str());
    return saved.outcome == HighScoreSave::Outcome::Failed ? 0 : 1;
}
