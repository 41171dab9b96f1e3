// How long a roll takes to hand its sound over to the sound's thread, while
// that thread plays, while it is stuck in a read of the roll's file (a disk
// that hangs: a reader that never returns) and while it is stuck in the
// client library's read of its configuration (a FIFO nobody writes into);
// and how long the game's end takes with the thread stuck: the sound's own
// end, and a whole process's, from its close to its exit.
// Prints key value lines for bench/run.
//   sound_hand_over_bench ROLLSOUND_WAV
// (and, as its own child, sound_hand_over_bench --end ROLLSOUND_WAV FD)
#include "Percentile.h"
#include "PulseSound.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rolls = 20000;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::optional<WavSound> NeverReturns(const std::string&)
{
    for (;;)
        pause();
}

// Each roll's hand-over, timed on its own, after a first roll has set the thread to its work.
std::vector<double> HandOvers(PulseSound& sound, const std::string& wav)
{
    sound.PlayAsync(wav);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> us;
    us.reserve(Rolls);
    for (int i = 0; i < Rolls; ++i) {
        const auto start = Clock::now();
        sound.PlayAsync(wav);
        us.push_back(Us(Clock::now() - start));
    }
    return us;
}

void Report(const char* what, const std::vector<double>& us)
{
    std::printf("handover_%s_us_median %.3f\n", what, Median(us));
    std::printf("handover_%s_us_p99 %.3f\n", what, Percentile(us, 0.99));
    std::printf("handover_%s_us_max %.3f\n", what, Percentile(us, 1.0));
}

// A process that plays with its sound's thread stuck on the FIFO, then ends
// as the game does: started afresh (the client library refuses to work in a
// child forked from a process that has used it); the time from its close to
// its exit, in ms.
double ProcessEnd(const char* self, const std::string& wav)
{
    int closing[2];
    if (pipe(closing) != 0)
        return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(closing[0]);
        const std::string fd = std::to_string(closing[1]);
        execl(self, self, "--end", wav.c_str(), fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(closing[1]);
    char byte;
    const bool closed = read(closing[0], &byte, 1) == 1;
    const auto start = Clock::now();
    int status = 0;
    waitpid(pid, &status, 0);
    close(closing[0]);
    return closed && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ms(Clock::now() - start) : -1;
}

// That process: the sound's end, then the process's, through the usual teardown.
int EndStuck(const std::string& wav, int closing)
{
    {
        PulseSound sound;
        sound.PlayAsync(wav);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (write(closing, "x", 1) != 1)
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--end")
        return EndStuck(argv[2], std::atoi(argv[3]));
    if (argc != 2)
        return 2;
    const std::string wav = argv[1];
    {
        PulseSound sound; // the test desktop's sound server
        Report("playing", HandOvers(sound, wav));
    }
    {
        std::optional<PulseSound> sound(std::in_place, NeverReturns);
        Report("stalled_read", HandOvers(*sound, wav));
        const auto start = Clock::now();
        sound.reset();
        std::printf("end_stalled_read_ms %.3f\n", Ms(Clock::now() - start));
    }

    char folder[] = "/tmp/pentaro-handover.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string fifo = std::string(folder) + "/client.conf";
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return 1;
    setenv("PULSE_CLIENTCONFIG", fifo.c_str(), 1);
    {
        std::optional<PulseSound> sound(std::in_place);
        Report("fifo_config", HandOvers(*sound, wav));
        const auto start = Clock::now();
        sound.reset();
        std::printf("end_fifo_config_ms %.3f\n", Ms(Clock::now() - start));
    }
    std::vector<double> ends;
    for (int i = 0; i < 11; ++i)
        ends.push_back(ProcessEnd(argv[0], wav));
    std::printf("process_end_fifo_config_ms_median %.3f\n", Median(ends));
    std::printf("process_end_fifo_config_ms_max %.3f\n", Percentile(ends, 1.0));
    unlink(fifo.c_str());
    rmdir(folder);
    // The threads left behind are stuck for good: end without waiting for them.
    std::fflush(stdout);
    std::_Exit(0);
}
