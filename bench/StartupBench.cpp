// Start-up time (process start to first painted frame) and peak memory of
// the game against a bare window, run alternately so both see the same noise.
#include "Percentile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The monotonic clock has one time base for all processes, so a child's reading of it can be
// compared with the parent's.
long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Sample {
    double ms;
    double peakMiB;
};

Sample runOnce(const char* program)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    // Taken before the fork, so process creation and program loading count as start-up time.
    long long start = nowNs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(program, program, static_cast<char*>(nullptr));
        // Reached only when execl fails; the non-zero status makes the parent stop, and _exit
        // leaves the stdio buffers copied from the parent unflushed.
        _exit(127);
    }
    // While the parent held this write end, the read loop below would never see end of file.
    close(out[1]);
    std::string text;
    char buffer[256];
    // Read to the end before waiting: a child blocked on a full pipe could never exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto at = text.find("first_paint_ns ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) {
        std::fprintf(stderr, "%s did not report its first paint\n", program);
        std::exit(1);
    }
    long long painted = std::atoll(text.c_str() + at + std::strlen("first_paint_ns "));
    auto rss = text.find("peak_rss_kib ");
    // The child's own figure is preferred, as it can include helper processes; otherwise the
    // kernel's peak for the child is used, also in KiB.
    long peak = rss == std::string::npos ? usage.ru_maxrss
                                         : std::atol(text.c_str() + rss + std::strlen("peak_rss_kib "));
    // For example, 250000000 ns gives 250 ms and 51200 KiB gives 50 MiB.
    return {double(painted - start) / 1e6, double(peak) / 1024.0};
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_bench GAME_PROBE BARE_WINDOW\n");
        return 2;
    }
    const int runs = 41;
    std::vector<double> gameMs, bareMs, gameMiB, bareMiB, msRatio, mibRatio;
    runOnce(argv[1]); // warm the file cache for both
    runOnce(argv[2]);
    for (int i = 0; i < runs; ++i) {
        Sample g = runOnce(argv[1]);
        Sample b = runOnce(argv[2]);
        gameMs.push_back(g.ms);
        bareMs.push_back(b.ms);
        gameMiB.push_back(g.peakMiB);
        bareMiB.push_back(b.peakMiB);
        // Each pair ran back to back, so its ratio sees the same machine load.
        msRatio.push_back(g.ms / b.ms);
        mibRatio.push_back(g.peakMiB / b.peakMiB);
    }
    // The third figure is the median of the pair ratios, not the ratio of the two medians: pairs
    // 100/100, 200/50 and 300/200 give 1.5, not 2.
    std::printf("startup_ms %.1f %.1f %.3f\n", Median(gameMs), Median(bareMs), Median(msRatio));
    std::printf("startup_peak_mib %.1f %.1f %.3f\n", Median(gameMiB), Median(bareMiB), Median(mibRatio));
}
