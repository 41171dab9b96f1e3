// A game killed while it saves a new record must leave the old record or the
// new one, whole: never an empty or half-written file.
#include "HighScoreFile.h"
#include "HighScoreFormat.h"
#include "RecordFilesUnderLock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Starts the saver and waits until it is about to write.
pid_t startSaver(const std::string& path)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        execl(SAVE_LOOP_PATH, SAVE_LOOP_PATH, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    char buffer[6] = {};
    ssize_t got = read(ready[0], buffer, sizeof buffer);
    close(ready[0]);
    return got > 0 ? pid : -1;
}

} // namespace

TEST(HighScoreKill, EveryKilledSaveLeavesOneWholeRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("HighScore.txt");
    const QByteArray records[2] = {
        FormatHighScore(std::string(20000, 'a'), 100),
        FormatHighScore(std::string(30000, 'b'), 101),
    };
    HighScoreFile file;
    ASSERT_EQ(file.Save(path.toStdString(), std::string(20000, 'a'), 100), std::nullopt);

    std::mt19937 rng(7);
    // Kills land at random moments up to this delay; it doubles while no save
    // has finished in time, up to a cap that a working save never needs.
    constexpr int firstDelayMicros = 3000, maxDelayCapMicros = 400000, maxRuns = 1000;
    int maxDelayMicros = firstDelayMicros;
    int sawOld = 0, sawNew = 0, runs = 0;
    // At least 150 kills; more, with longer delays, until both outcomes show
    // (a slow build may not finish a single save within the first delays).
    for (; runs < 150 || ((sawOld == 0 || sawNew == 0) && runs < maxRuns); ++runs) {
        if (runs % 50 == 49 && sawNew == 0)
            maxDelayMicros = std::min(maxDelayMicros * 2, maxDelayCapMicros);
        pid_t pid = startSaver(path.toStdString());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMicros)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself";

        QByteArray left = readAll(path);
        ASSERT_TRUE(left == records[0] || left == records[1])
            << "run " << runs << ": " << left.size() << " bytes: " << left.left(40).toStdString();
        (left == records[0] ? sawOld : sawNew)++;
    }
    // Both outcomes happened, so the kills did land while saving.
    EXPECT_GT(sawNew, 0) << "in " << runs << " kills, up to " << maxDelayMicros / 1000
                         << " ms after the saver was ready, no save ever finished: saving is that slow or broken";
    EXPECT_GT(sawOld, 0) << "in " << runs << " kills, every one came after a save had finished: "
                         << "none landed while saving, so this run shows nothing";

    // The temporary files of the killed saves go with the next save of the
    // game, which never waits on them.
    const QStringList leftovers =
        QDir(dir.path()).entryList({"HighScore.txt.*"}, QDir::Files | QDir::Hidden | QDir::System);
    std::printf("%d kills left %lld temporary files\n", runs, static_cast<long long>(leftovers.size()));
    int pauses = 0;
    RecordFilesUnderLock store({path.toStdString(), {}}, HighScoreFile(), [&](int) { ++pauses; });
    HighScoreSave saved = store.SaveIfHigher("Ann", 1000);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{"HighScore.txt", "HighScore.txt.lock"}));
    EXPECT_EQ(readAll(path), FormatHighScore("Ann", 1000));
}

namespace {

// A lock file as a save killed mid-way leaves it: there, and held by no one.
// Its text names a process that has ended, in the words earlier releases
// wrote, so that a lock judged by its text would be taken over too.
void plantDeadHoldersLock(const std::string& lock)
{
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string text = std::to_string(dead) + "\nstore_kill_test\n" + host + "\n";
    unlink(lock.c_str());
    int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << lock;
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    timespec old[2] = {{1, 0}, {1, 0}}; // long ago
    ASSERT_EQ(utimensat(AT_FDCWD, lock.c_str(), old, 0), 0);
}

// One window of the game in a process of its own: saves each score it is
// sent and answers with what it was told (S saved, K kept, F failed).
struct Saver {
    pid_t pid = -1;
    int go = -1, told = -1;
};

Saver startSaver(const std::string& path, int number)
{
    int go[2], told[2];
    if (pipe(go) != 0 || pipe(told) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(go[1]);
        close(told[0]);
        // A short pause between tries keeps the rounds quick; it leaves the
        // lock's exclusion as it is.
        RecordFilesUnderLock store({path, {}}, HighScoreFile(), [](int) { usleep(1000); });
        double score = 0;
        while (read(go[0], &score, sizeof score) == ssize_t(sizeof score)) {
            HighScoreSave saved = store.SaveIfHigher("P" + std::to_string(number), score);
            char answer = saved.outcome == HighScoreSave::Outcome::Saved        ? 'S'
                          : saved.outcome == HighScoreSave::Outcome::Superseded ? 'K'
                                                                                : 'F';
            if (answer == 'F')
                std::fprintf(stderr, "saver %d: %s\n", number, saved.reason.c_str());
            if (write(told[1], &answer, 1) != 1)
                _exit(1);
        }
        _exit(0);
    }
    close(go[0]);
    close(told[1]);
    return {pid, go[1], told[0]};
}

int roundsFromEnvironment(int otherwise)
{
    const char* rounds = std::getenv("PENTARO_RACE_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : otherwise;
}

} // namespace

// Eight windows finish games at the same instant, each time after a killed
// save left its lock behind. The highest score is the one kept, in a whole
// one-line file, and no window is told "saved" for a score the record does
// not hold. 600 rounds take a few seconds; PENTARO_RACE_ROUNDS sets another
// number for a longer soak. (A lock that guessed whether its holder lived
// lost the record in 4 or 5 rounds of 300 here.)
TEST(HighScoreRace, EightSimultaneousSavesOverADeadHoldersLockKeepTheHighest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("HighScore.txt").toStdString(), lock = path + ".lock";
    constexpr int Savers = 8;
    const int rounds = roundsFromEnvironment(600);
    std::vector<Saver> savers;
    for (int i = 0; i < Savers; ++i) {
        savers.push_back(startSaver(path, i));
        ASSERT_GT(savers.back().pid, 0);
    }
    std::mt19937 rng(20);
    int lost = 0, failed = 0, wronglyTold = 0;
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
        plantDeadHoldersLock(lock);
        // Each round beats the last; within it saver order[k] gets base + k.
        const double base = 1000.0 + 10.0 * round;
        std::vector<int> order(Savers);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<double> score(Savers);
        for (int k = 0; k < Savers; ++k)
            score[std::size_t(order[std::size_t(k)])] = base + k;
        for (int i = 0; i < Savers; ++i)
            ASSERT_EQ(write(savers[std::size_t(i)].go, &score[std::size_t(i)], sizeof(double)),
                      ssize_t(sizeof(double)));
        std::vector<char> told(Savers);
        for (int i = 0; i < Savers; ++i)
            ASSERT_EQ(read(savers[std::size_t(i)].told, &told[std::size_t(i)], 1), 1);

        const int best = order[Savers - 1];
        const QByteArray left = readAll(dir.filePath("HighScore.txt"));
        if (left != FormatHighScore("P" + std::to_string(best), base + Savers - 1)) {
            ++lost;
            ADD_FAILURE() << "round " << round << ": the record left is " << left.toStdString();
        }
        const double kept = HighScoreFile().Load(path).Score;
        for (int i = 0; i < Savers; ++i) {
            failed += told[std::size_t(i)] == 'F';
            wronglyTold += told[std::size_t(i)] == 'S' && score[std::size_t(i)] > kept;
        }
    }
    // All at once: each saver holds the ends of those started before it.
    for (Saver& saver : savers) {
        close(saver.go);
        close(saver.told);
    }
    for (Saver& saver : savers)
        waitpid(saver.pid, nullptr, 0);
    std::printf("%d rounds of %d savers: %d records lost, %d saves failed, %d told saved for a score not kept\n",
                rounds, Savers, lost, failed, wronglyTold);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wronglyTold, 0);
}
