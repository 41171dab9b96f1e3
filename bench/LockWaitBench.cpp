// A save that meets a stuck lock, through the window's own wait: another
// process takes the record's lock and is stopped while it holds it (SIGSTOP,
// as a debugger or a frozen sandbox leaves it). Measures how long the save
// waits before it gives up, the processor time it uses meanwhile (the whole
// process: the window's event loop included) and what it tells the player.
// Prints key value lines for bench/run.
#include "CpuClock.h"
#include "QtSeams.h"
#include "RecordFilesUnderLock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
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

    const pid_t holder = StopHolding(*store.LockPath());
    if (holder < 0) {
        std::fprintf(stderr, "lock_wait_bench: the stopped holder could not take the lock\n");
        return 1;
    }
    const double wall0 = wallSeconds(), cpu0 = processCpuSeconds();
    const HighScoreSave saved = store.SaveIfHigher("Ann", 400);
    const double wall = wallSeconds() - wall0, cpu = processCpuSeconds() - cpu0;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);

    std::printf("stuck_wait_s %.3f\n", wall);
    std::printf("stuck_cpu_s %.3f\n", cpu);
    std::printf("stuck_outcome %s\n", saved.outcome == HighScoreSave::Outcome::Failed ? "failed" : "NOT-FAILED");
    std::printf("stuck_reason %s\n", saved.reason.c_str());
    return saved.outcome == HighScoreSave::Outcome::Failed ? 0 : 1;
}
