// A game killed while it saves a new record must leave the old record or the
// new one, whole: never an empty or half-written file.
#include "HighScoreFile.h"
#include "HighScoreFormat.h"
#include "RecordStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    RecordStore store({path.toStdString(), {}}, HighScoreFile(), [&](int) { ++pauses; });
    HighScoreSave saved = store.SaveIfHigher("Ann", 1000);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{"HighScore.txt"});
    EXPECT_EQ(readAll(path), FormatHighScore("Ann", 1000));
}
