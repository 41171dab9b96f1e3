// The roll sound where there is no sound server to play it, or one that
// never answers: the roll goes on at once, the game ends at once, and
// nothing is printed. The limits below are for a hang, not for speed: the
// player's own connection timeout is 2 s.
#include "PulseSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto AtOnce = std::chrono::milliseconds(500);
// The game's end, the sound's thread stuck or not.
constexpr auto EndsWithin = std::chrono::seconds(1);

Clock::duration Timed(const std::function<void()>& f)
{
    const auto start = Clock::now();
    f();
    return Clock::now() - start;
}

// A folder of the test's own, gone afterwards.
struct TempDir {
    std::string path;
    TempDir()
    {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/nosound.XXXXXX";
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Whatever the code under test writes to stderr meanwhile.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& file)
        : file_(file), saved_(dup(STDERR_FILENO)), fd_(open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600))
    {
        std::fflush(stderr);
        dup2(fd_, STDERR_FILENO);
    }
    std::string Take()
    {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        std::string text;
        char buffer[512];
        lseek(fd_, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    ~StderrCapture()
    {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(fd_);
    }

private:
    std::string file_;
    int saved_, fd_;
};

// Where the client library would look for a server: an empty runtime folder
// of our own, no server named, no X display to read one from.
class NoSoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.path.empty());
        for (const char* name : {"PULSE_SERVER", "DISPLAY", "WAYLAND_DISPLAY", "PULSE_RUNTIME_PATH"})
            Keep(name), unsetenv(name);
        Keep("XDG_RUNTIME_DIR"), setenv("XDG_RUNTIME_DIR", dir_.path.c_str(), 1);
        Keep("HOME"), setenv("HOME", dir_.path.c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? (void)setenv(name.c_str(), value->c_str(), 1) : (void)unsetenv(name.c_str());
    }
    void Keep(const char* name)
    {
        const char* v = std::getenv(name);
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }

    TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The sound's threads in this process (the client library names its loop's
// thread): one left behind at the end must not linger once whatever held it
// lets go. Other threads (a sanitizer's) come and go as they will.
int SoundThreads()
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        count += std::getline(comm, name) && name == "threaded-ml";
    }
    return count;
}
bool SoundThreadsGone()
{
    for (int i = 0; i < 100; ++i, usleep(50000))
        if (SoundThreads() == 0)
            return true;
    return false;
}

// A reader that stalls, as a file on a disk that hangs does, until let go;
// it counts its reads.
struct StallingReader {
    std::atomic<bool> stall{true};
    std::atomic<int> reads{0};
    PulseSound::Reader Reader()
    {
        return [this](const std::string& path) {
            ++reads;
            while (stall)
                usleep(1000);
            return ReadWav(path);
        };
    }
};

} // namespace

TEST_F(NoSoundServer, RollsGoOnAndNothingIsSaid)
{
    StderrCapture err(dir_.path + "/stderr");
    std::optional<PulseSound> sound(std::in_place);
    for (int roll = 0; roll < 3; ++roll) {
        EXPECT_LT(Timed([&] { sound->PlayAsync(ROLLSOUND_PATH); }), AtOnce) << "roll " << roll;
        usleep(200000); // the thread meanwhile finds no server
    }
    sound->PlayAsync(ROLLSOUND_PATH);
    EXPECT_LT(Timed([&] { sound.reset(); }), AtOnce) << "the game's end";
    EXPECT_EQ(err.Take(), "");
}

// A socket that takes the connection and never says a word: the game must
// neither wait for it at a roll nor at its end.
TEST_F(NoSoundServer, AServerThatNeverAnswersHoldsNothingUp)
{
    const std::string socketPath = dir_.path + "/mute";
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 8), 0);
    setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);

    StderrCapture err(dir_.path + "/stderr");
    std::optional<PulseSound> sound(std::in_place);
    EXPECT_LT(Timed([&] { sound->PlayAsync(ROLLSOUND_PATH); }), AtOnce);
    usleep(300000); // connected, and waiting for an answer
    EXPECT_LT(Timed([&] { sound->PlayAsync(ROLLSOUND_PATH); }), AtOnce);
    EXPECT_LT(Timed([&] { sound.reset(); }), AtOnce) << "the game's end";
    sound.emplace(); // past the player's timeout it gives up, and a later roll tries again
    sound->PlayAsync(ROLLSOUND_PATH);
    usleep(2500000);
    EXPECT_LT(Timed([&] { sound->PlayAsync(ROLLSOUND_PATH); }), AtOnce);
    EXPECT_LT(Timed([&] { sound.reset(); }), AtOnce) << "the game's end";
    close(server);
    EXPECT_EQ(err.Take(), "");
}

// A roll's wake-up for the sound thread, or the game's end, that comes just
// before the thread goes back to sleep must not be lost: with no server
// nothing else would ever wake it, the sound would stay unplayed and the end
// would wait for ever. Many short lives catch that moment.
TEST_F(NoSoundServer, NoWakeUpIsLostBetweenARollAndTheThreadsSleep)
{
    StderrCapture err(dir_.path + "/stderr");
    for (int life = 0; life < 3000; ++life) {
        PulseSound sound;
        sound.PlayAsync(ROLLSOUND_PATH);
        if (life % 2)
            std::this_thread::yield();
        sound.PlayAsync(ROLLSOUND_PATH);
    }
    EXPECT_EQ(err.Take(), "");
}

// A disk whose reads hang holds up the sound's thread alone: rolls go on, and
// the game ends at once, leaving that thread behind; once the read returns,
// the thread ends by itself and touches nothing that is gone.
TEST_F(NoSoundServer, AStalledReadHoldsUpNeitherRollsNorTheEnd)
{
    StallingReader disk;
    std::optional<PulseSound> sound(std::in_place, disk.Reader());
    sound->PlayAsync(ROLLSOUND_PATH);
    for (int i = 0; i < 100 && disk.reads == 0; ++i)
        usleep(10000);
    ASSERT_EQ(disk.reads, 1) << "the sound's thread never began to read";
    for (int roll = 0; roll < 3; ++roll)
        EXPECT_LT(Timed([&] { sound->PlayAsync(ROLLSOUND_PATH); }), AtOnce) << "roll " << roll;
    EXPECT_LT(Timed([&] { sound.reset(); }), EndsWithin) << "the game's end";
    EXPECT_EQ(SoundThreads(), 1) << "no stuck thread was left behind";
    disk.stall = false;
    EXPECT_TRUE(SoundThreadsGone()) << "the sound's thread lingers after its read returned";
    EXPECT_EQ(disk.reads, 1) << "rolls made after the end were still read";
}

// The roll's file is read once for the game, not at every roll; one that
// could not be read is tried again.
TEST_F(NoSoundServer, TheFileIsReadOnceForAllRolls)
{
    std::atomic<int> reads{0};
    const std::string missing = dir_.path + "/Missing.wav";
    PulseSound sound([&](const std::string& path) {
        ++reads;
        return ReadWav(path);
    });
    const auto settle = [] { usleep(100000); };
    for (int roll = 0; roll < 3; ++roll, settle())
        sound.PlayAsync(ROLLSOUND_PATH);
    EXPECT_EQ(reads, 1);
    for (int roll = 0; roll < 2; ++roll, settle())
        sound.PlayAsync(missing);
    EXPECT_EQ(reads, 3);
}

// A client configuration that is a FIFO holds the client library's read of it
// (on the sound's thread) until someone writes into it.
TEST_F(NoSoundServer, AClientConfigurationThatNeverEndsHoldsUpNeitherRollsNorTheEnd)
{
    const std::string fifo = dir_.path + "/client.conf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Keep("PULSE_CLIENTCONFIG"), setenv("PULSE_CLIENTCONFIG", fifo.c_str(), 1);
    StderrCapture err(dir_.path + "/stderr");
    std::optional<PulseSound> sound(std::in_place);
    sound->PlayAsync(ROLLSOUND_PATH);
    usleep(300000); // reading the configuration by now
    for (int roll = 0; roll < 3; ++roll)
        EXPECT_LT(Timed([&] { sound->PlayAsync(ROLLSOUND_PATH); }), AtOnce) << "roll " << roll;
    EXPECT_LT(Timed([&] { sound.reset(); }), EndsWithin) << "the game's end";
    EXPECT_EQ(SoundThreads(), 1) << "no stuck thread was left behind";
    // Let the read end (an empty configuration), and the thread with it.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(writer, 0) << "nothing was reading the configuration";
    close(writer);
    EXPECT_TRUE(SoundThreadsGone()) << "the sound's thread lingers after its read returned";
    EXPECT_EQ(err.Take(), "");
}

// The client library aborts in its own check on a server name too long for
// its resolver: such a name gives silence, alone or in a list.
TEST_F(NoSoundServer, AServerNameTooLongForTheClientLibraryIsSilence)
{
    for (const std::string& server :
         {std::string(10300, 'x'), "unix:/nonexistent/native " + std::string(100000, 'y')}) {
        setenv("PULSE_SERVER", server.c_str(), 1);
        StderrCapture err(dir_.path + "/stderr");
        std::optional<PulseSound> sound(std::in_place);
        sound->PlayAsync(ROLLSOUND_PATH);
        usleep(300000); // it would have aborted by now
        EXPECT_LT(Timed([&] { sound.reset(); }), AtOnce) << "the game's end";
        EXPECT_EQ(err.Take(), "") << server.size() << " bytes";
    }
}
