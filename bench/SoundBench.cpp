// Peak memory of each roll-sound candidate, and of the game after one roll
// with its sound, against the silent bare window; each run in turn, so all
// see the same noise. Each run is recorded off the test sink too, so that a
// candidate that stayed silent shows as such.
//   sound_bench BIN_DIR SINK
#include "Percentile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Candidate {
    std::string name, program, argument;
};

// The figures of one run; libraries is -1 when the program printed no such count.
struct Run {
    double peakMiB = 0;
    int libraries = 0;
    bool heard = false;
};

pid_t spawn(const std::vector<std::string>& argv, int out)
{
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached when the program could not be started. _exit leaves alone the stdio buffers
        // inherited from the parent, which would otherwise be written twice.
        _exit(127);
    }
    return pid;
}

std::string slurp(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Joins each pair of bytes, low byte first, into a signed sample and returns the largest magnitude
// as a share of full scale: bytes 00 40 (hex) make 16384, which gives 0.5. Widening to int before
// abs lets -32768 yield 1.0. An empty recording gives 0, and an odd last byte is ignored.
double peakAmplitude(const std::string& s16le)
{
    int peak = 0;
    for (std::size_t i = 0; i + 1 < s16le.size(); i += 2)
        peak = std::max(peak,
                        std::abs(int(static_cast<short>(std::uint8_t(s16le[i]) | std::uint8_t(s16le[i + 1]) << 8))));
    return peak / 32768.0;
}

// Reads the number after the first "key " in the text, so "peak_rss_kib 51200" gives 51200. A
// missing key gives -1, which callers can tell from a real measurement.
long field(const std::string& text, const std::string& key)
{
    const auto at = text.find(key + " ");
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + key.size() + 1);
}

// Starts the recorder on the sink's monitor, runs the candidate to its end with its stdout in a
// file, then reads the figures from that file and the loudness from the recording.
Run runOnce(const Candidate& c, const std::string& sink, const std::string& work)
{
    const std::string recording = work + "/recording", output = work + "/output";
    const int rec = open(recording.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t parec = spawn(
        {"parec", "-d", sink + ".monitor", "--format=s16le", "--rate=22050", "--channels=1", "--latency-msec=20"}, rec);
    // The recorder holds its own copy of the descriptor, so closing this one does not disturb it.
    close(rec);
    usleep(200000); // the recording is live
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv{c.program};
    if (!c.argument.empty())
        argv.push_back(c.argument);
    const pid_t pid = spawn(argv, out);
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    // The recorder is stopped only after the candidate has ended, and waited for before its file
    // is read, so the recording is no longer growing by then.
    kill(parec, SIGTERM);
    waitpid(parec, nullptr, 0);
    const std::string text = slurp(output);
    const long peak = field(text, "peak_rss_kib");
    // A candidate that fails or prints no peak ends the whole benchmark, since its row would have
    // no valid figures.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak < 0) {
        std::fprintf(stderr, "%s did not report its peak memory\n", c.program.c_str());
        std::exit(1);
    }
    // KiB become MiB, and a run counts as heard once a sample exceeds a tenth of full scale, that
    // is, from 3277 upwards.
    return {double(peak) / 1024.0, int(field(text, "libraries")), peakAmplitude(slurp(recording)) > 0.1};
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_bench BIN_DIR SINK\n");
        return 2;
    }
    const std::string bin = argv[1], sink = argv[2];
    char pattern[] = "/tmp/sound_bench.XXXXXX";
    // mkdtemp writes the chosen name into pattern, which is why that is a writable array.
    const std::string work = mkdtemp(pattern) ? pattern : "/tmp";
    // The reference first; a candidate whose library was not there at build time is left out.
    std::vector<Candidate> candidates;
    for (const auto& [name, program, argument] : std::vector<Candidate>{
             {"bare", "sound_none", ""},
             {"qsoundeffect", "sound_qt", ""},
             {"pulse_simple", "sound_pulse_simple", ""},
             {"canberra", "sound_canberra", ""},
             {"module", "sound_module", ""},
             {"game", "game_probe", "--sound-peak"},
         })
        if (access((bin + "/" + program).c_str(), X_OK) == 0)
            candidates.push_back({name, bin + "/" + program, argument});
        else
            std::printf("sound %s not_built\n", name.c_str());
    // The game without its sound module beside it: silent, and so the game's
    // own peak, from which the sound's share of the game's follows.
    const std::string silent = work + "/silent";
    std::error_code error;
    std::filesystem::create_directory(silent, error);
    for (const char* file : {"game_probe", "Rollsound.wav"})
        std::filesystem::copy_file(bin + "/" + file, silent + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        candidates.push_back({"game_silent", silent + "/game_probe", "--sound-peak"});

    // An odd count gives a true middle value: Percentile takes index 5 of the 11 sorted runs, with
    // five on either side.
    const int rounds = 11;
    std::map<std::string, std::vector<double>> peak, ratio;
    std::map<std::string, int> libraries, heard;
    for (const auto& c : candidates)
        runOnce(c, sink, work); // warm the file cache
    for (int round = 0; round < rounds; ++round) {
        // Set by the round's first candidate, before any ratio divides by it, so "bare" must stay
        // at the head of the list. Each ratio compares runs of the same round: 60 MiB against 40
        // MiB gives 1.5.
        double bare = 0;
        for (const auto& c : candidates) {
            const Run r = runOnce(c, sink, work);
            if (c.name == "bare")
                bare = r.peakMiB;
            peak[c.name].push_back(r.peakMiB);
            ratio[c.name].push_back(r.peakMiB / bare);
            libraries[c.name] = r.libraries;
            heard[c.name] += r.heard;
        }
    }
    // The columns are the median peak in MiB, the median ratio to bare, the difference of the
    // median peaks, the library count of the last round, its difference from bare, and the rounds
    // heard. The ratio is the median of the per-round ratios, so it can differ slightly from the
    // ratio of the two medians.
    for (const auto& c : candidates)
        std::printf("sound %s %.1f %.3f %+.1f %d %+d %d/%d\n", c.name.c_str(), Median(peak[c.name]),
                    Median(ratio[c.name]), Median(peak[c.name]) - Median(peak["bare"]), libraries[c.name],
                    libraries[c.name] - libraries["bare"], heard[c.name], rounds);
    std::filesystem::remove_all(work, error);
}
